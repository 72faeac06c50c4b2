/*
 * Turns short resource names into files by walking two root folders once and keeping the result in
 * a static index. Every lookup goes through I(), which builds the index on first use and again
 * when either root path changes. Text is read from disk on each call, while parsed JSON and the
 * sprite table are kept inside the index and vanish with it. Typed assets sit in a separate cache
 * that ClearCache empties together with the index.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/Paths.h"

namespace engine {
namespace {
// The pointers that Resolve and LoadJson hand out point into these maps, so they hold only until
// the index is rebuilt or cleared.
struct Index {
    std::string roots;
    std::map<std::string, std::string> files;  // name without extension -> file path
    std::map<std::string, std::string> exact;  // relative file -> file path
    std::map<std::string, std::shared_ptr<Json>> json;
    std::map<std::string, Sprite> sprites;
    bool spritesRead = false;
};
void AddRoot(Index& idx, const std::string& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string rel = std::filesystem::relative(it->path(), root, ec).generic_string();
        std::string full = root + "/" + rel;
        // emplace keeps an entry that is already there, so the root added first wins for the same
        // name.
        idx.exact.emplace(rel, full);
        // Only a dot after the last slash starts an extension: "Localization/ENGLISH.txt" has its
        // slash at 12 and its dot at 20 and is cut to 20 characters, while "a.b/c" stays whole.
        std::string noext =
            rel.substr(0, rel.rfind('.') == std::string::npos || rel.rfind('.') < rel.rfind('/') + 1 ? rel.size()
                                                                                                     : rel.rfind('.'));
        idx.files.emplace(noext, full);
    }
}
// The authored resources, then the ones the build generates into the packaged assets (an authored
// file of the same name wins).
Index& I() {
    static Index idx;
    std::string content = Paths::Content() + "/Resources";
    std::string built = Paths::PackagedAssets() + "/Resources";
    std::string roots = content + "\n" + built;
    // A cleared index has an empty roots string, which never equals the joined paths because they
    // contain at least the newline, so clearing forces a new walk.
    if (idx.roots != roots) {
        idx = Index{};
        idx.roots = roots;
        AddRoot(idx, content);
        AddRoot(idx, built);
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
    const std::string* file = Resolve(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("[Resources] Cannot read " + *file);
        return std::nullopt;
    }
    std::stringstream ss;
    // An empty file gives an empty string, not nullopt, which is kept for a name that does not
    // resolve or a file that does not open.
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
        // Only a successful parse is stored; broken JSON is read and logged again on the next
        // call.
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
        // Set before the load, so an absent sprite table is not looked for again until the index
        // is reset.
        idx.spritesRead = true;
        if (const Json* j = LoadJson("sprites")) {
            for (auto it = j->begin(); it != j->end(); ++it)
                if (it.value().is_array() && it.value().size() == 2)
                    idx.sprites[it.key()] = Sprite{it.key(), {it.value()[0].get<float>(), it.value()[1].get<float>()}};
        }
    }
    if (auto it = idx.sprites.find(path); it != idx.sprites.end()) return it->second;
    const std::string* rel = Resolve(path);
    // An image without an entry in the table gets 64 by 64. The test is on the resolved file, so
    // the name may omit the extension.
    if (rel && (rel->ends_with(".png") || rel->ends_with(".jpg"))) return Sprite{path, {64.f, 64.f}};
    return std::nullopt;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    // The closing slash keeps "quests" from also matching "quests2/a"; an empty folder gives an
    // empty prefix, which matches every name.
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
