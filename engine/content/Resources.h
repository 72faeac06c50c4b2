#pragma once
// Loading by path under content/Resources/ and, for what the build generates (the quest defaults),
// under Resources/ of the packaged assets; an authored file wins over a built one. Only names
// present in the index resolve: a name read from a save or a cloud restore can never reach outside
// those folders.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

using Json = nlohmann::ordered_json;

struct Sprite {
    std::string name;
    Vector2 size{0.f};
};

class Resources {
public:
    // "Localization/ENGLISH" finds Localization/ENGLISH.txt (or .json, or the exact name).
    static bool Exists(const std::string& path);
    static std::optional<std::string> LoadText(const std::string& path);
    static const Json* LoadJson(const std::string& path);
    // Definition assets: a JSON record {"kind": "<T::kKind>", ...} read with T's from_json and cached.
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path) {
        auto key = std::string(T::kKind) + ":" + path;
        auto& cache = AssetCache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<const T>(it->second);
        const Json* j = LoadJson(path);
        if (!j) return nullptr;
        if (j->contains("kind") && (*j)["kind"] != T::kKind) {
            Log::Error("[Resources] '" + path + "' is a " + (*j)["kind"].dump() + ", not a " + T::kKind);
            return nullptr;
        }
        try {
            auto v = std::make_shared<T>(j->get<T>());
            cache[key] = v;
            return v;
        } catch (const std::exception& e) {
            Log::Error("[Resources] '" + path + "' is not a valid " + std::string(T::kKind) + ": " + e.what());
            return nullptr;
        }
    }
    // Every asset of the kind under a folder ("" for all), sorted by path.
    template <class T>
    static std::vector<std::shared_ptr<const T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<const T>> out;
        for (auto& p : List(folder)) {
            const Json* j = LoadJson(p);
            if (j && j->contains("kind") && (*j)["kind"] == T::kKind)
                if (auto v = Load<T>(p)) out.push_back(v);
        }
        return out;
    }
    static std::optional<Sprite> LoadSprite(const std::string& path);
    // Index paths (without extension) under a folder, sorted.
    static std::vector<std::string> List(const std::string& folder);
    static void ClearCache();

private:
    static std::map<std::string, std::shared_ptr<const void>>& AssetCache();
};

}  // namespace engine
