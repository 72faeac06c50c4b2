#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/Paths.h"

namespace engine {
namespace {
struct Index {
    std::string root;
    std::map<std::string, std::string> files;  // name without extension -> relative file
    std::map<std::string, std::string> exact;  // relative file -> relative file
    std::map<std::string, std::shared_ptr<Json>> json;
    std::map<std::string, Sprite> sprites;
    bool spritesRead = false;
};
Index& I() {
    static Index idx;
    std::string root = Paths::Content() + "/Resources";
    if (idx.root != root) {
        idx = Index{};
        idx.root = root;
        std::error_code ec;
        if (std::filesystem::is_directory(root, ec)) {
            for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (!it->is_regular_file()) continue;
                std::string rel = std::filesystem::relative(it->path(), root, ec).generic_string();
                idx.exact[rel] = rel;
                std::string noext = rel.substr(0, rel.rfind('.') == std::string::npos || rel.rfind('.') < rel.rfind('/') + 1
                                                      ? rel.size() : rel.rfind('.'));
                idx.files.emplace(noext, rel);
            }
        }
    }
    return idx;
}
const std::string* Resolve(const std::string& path) {
    auto& idx = I();
    if (auto it = idx.files.find(path); it != idx.files.end()) return &it->second;
    if (auto it = idx.exact.find(path); it != idx.exact.end()) return &it->second;
    return nullptr;
}
}  // namespace

std::map<std::string, std::shared_ptr<const void>>& Resources::AssetCache() {
    static std::map<std::string, std::shared_ptr<const void>> c;
    return c;
}

bool Resources::Exists(const std::string& path) { return Resolve(path) != nullptr; }

std::optional<std::string> Resources::LoadText(const std::string& path) {
    const std::string* rel = Resolve(path);
    if (!rel) return std::nullopt;
    std::ifstream in(I().root + "/" + *rel, std::ios::binary);
    if (!in) {
        Log::Error("[Resources] Cannot read " + *rel);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const Json* Resources::LoadJson(const std::string& path) {
    auto& idx = I();
    if (auto it = idx.json.find(path); it != idx.json.end()) return it->second.get();
    auto text = LoadText(path);
    if (!text) return nullptr;
    try {
        auto j = std::make_shared<Json>(Json::parse(*text));
        idx.json[path] = j;
        return j.get();
    } catch (const std::exception& e) {
        Log::Error("[Resources] '" + path + "' is not valid JSON: " + e.what());
        return nullptr;
    }
}

std::optional<Sprite> Resources::LoadSprite(const std::string& path) {
    auto& idx = I();
    if (!idx.spritesRead) {
        idx.spritesRead = true;
        if (const Json* j = LoadJson("sprites")) {
            for (auto it = j->begin(); it != j->end(); ++it)
                if (it.value().is_array() && it.value().size() == 2)
                    idx.sprites[it.key()] = Sprite{it.key(), {it.value()[0].get<float>(), it.value()[1].get<float>()}};
        }
    }
    if (auto it = idx.sprites.find(path); it != idx.sprites.end()) return it->second;
    const std::string* rel = Resolve(path);
    if (rel && (rel->ends_with(".png") || rel->ends_with(".jpg"))) return Sprite{path, {64.f, 64.f}};
    return std::nullopt;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    std::string prefix = folder.empty() ? "" : (folder.back() == '/' ? folder : folder + "/");
    for (auto& [name, rel] : I().files)
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    return out;
}

void Resources::ClearCache() {
    I() = Index{};
    AssetCache().clear();
}

}  // namespace engine
