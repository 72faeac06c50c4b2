/*
 * Looks up sound clips by name in a catalog that is read from JSON on first use and then shared by
 * the lookups. Exists, Get and Names load it when needed, and Reset makes the next of them read it
 * again. SoundFile does not use the catalog: it only checks which built file is on disk. The field
 * codec turns authored names into shared clip objects and reports bad ones to the load context.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

// `loaded` is separate from the map because a catalog that failed to load is empty yet must not be
// read again on every call. The transparent comparator lets a string_view be looked up without
// building a string.
struct Catalog {
    bool loaded = false;
    std::map<std::string, AudioClipPtr, std::less<>> clips;
};
Catalog& Cat() {
    static Catalog c;
    return c;
}

// Removes one prefix only: "audio/audio/x" becomes "audio/x".
std::string_view Strip(std::string_view n) {
    if (n.substr(0, 6) == "audio/") n.remove_prefix(6);
    return n;
}

void LoadCatalog(Catalog& c) {
    // Set before the file is opened, so a missing or bad catalog is logged once and stays empty
    // until Reset.
    c.loaded = true;
    c.clips.clear();
    std::string path = Paths::Content() + "/audio/clips.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("[Audio] Cannot read the clip catalog " + path);
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("[Audio] The clip catalog " + path + " is not a JSON object of names and lengths");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Json& v = it.value();
        // Accepts both a bare number and an object with a "length"; anything else leaves a null
        // pointer that the next check reports.
        const Json* len = v.is_number() ? &v : (v.is_object() && v.contains("length") ? &v["length"] : nullptr);
        // Zero is allowed. A bad entry is skipped alone and the rest still load.
        if (!len || !len->is_number() || !(len->get<float>() >= 0.f)) {
            Log::Error("[Audio] " + path + ": clip '" + it.key() + "' needs a length in seconds");
            continue;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name = it.key();
        clip->length = len->get<float>();
        c.clips[it.key()] = clip;
    }
}

}  // namespace

AudioClipPtr AudioClip::Create(const std::string& name, float lengthSeconds, int channels, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // Negative lengths and NaN both end up as 0.
    c->length = lengthSeconds > 0.f ? lengthSeconds : 0.f;
    c->channels = channels;
    c->frequency = frequency;
    return c;
}

bool AudioClips::Exists(const std::string& nameOrPath) {
    Catalog& c = Cat();
    if (!c.loaded) LoadCatalog(c);
    return c.clips.find(Strip(nameOrPath)) != c.clips.end();
}

AudioClipPtr AudioClips::Get(const std::string& nameOrPath) {
    Catalog& c = Cat();
    if (!c.loaded) LoadCatalog(c);
    auto it = c.clips.find(Strip(nameOrPath));
    if (it == c.clips.end()) {
        Log::Error("[Audio] Unknown audio clip '" + nameOrPath + "'");
        return nullptr;
    }
    return it->second;
}

std::vector<std::string> AudioClips::Names() {
    Catalog& c = Cat();
    if (!c.loaded) LoadCatalog(c);
    std::vector<std::string> out;
    out.reserve(c.clips.size());
    for (const auto& [name, clip] : c.clips) out.push_back(name);
    return out;
}

std::string AudioClips::SoundFile(const std::string& nameOrPath) {
    std::string_view name = Strip(nameOrPath);
    // Names come from content; one that could leave the folder is no clip.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.front() == '.')
        return "";
    const std::string base = Paths::PackagedAssets() + "/audio/" + std::string(name);
    // The .ogg file wins when both exist. The error code overload makes a file system error count
    // as "not found" instead of throwing.
    for (const char* ext : {".ogg", ".wav"}) {
        std::error_code ec;
        std::string path = base + ext;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return "";
}

// Clips already handed out live on through their shared pointers, but a later Get returns a new
// object for the same name.
void AudioClips::Reset() {
    Cat().loaded = false;
    Cat().clips.clear();
}

void FieldCodec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) {
        ctx.Error("expected an audio clip name");
        return;
    }
    std::string n = j.get<std::string>();
    if (n.empty()) {
        v.reset();
        return;
    }
    // Asking Exists first sends the error to the load context; Get alone would write its own log
    // line.
    if (!AudioClips::Exists(n)) {
        v.reset();
        ctx.Error("unknown audio clip '" + n + "'");
        return;
    }
    v = AudioClips::Get(n);
}

}  // namespace engine
