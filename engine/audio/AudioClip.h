#pragma once
// Sound clips by name. Nothing is decoded or played here: a clip is its name and length, read from
// the catalog content/audio/clips.json, which maps names to lengths in seconds:
//   { "Village1": 132.5, "Sword_Hit": {"length": 0.42} }
// Fields holding a clip are authored as the name, with or without the folder: "audio/Village1" or
// "Village1". An unknown name is a logged error and an empty clip. The catalog's entries also say
// how each clip sounds; the build makes their files into the packaged assets' audio folder, where
// only the desktop front end reads them.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Register.h"

namespace engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip {
public:
    std::string name;
    float length = 0.f;  // seconds
    int frequency = 44100;
    int channels = 2;
    AudioDataLoadState loadState = AudioDataLoadState::Loaded;
    bool loadInBackground = false;

    int samples() const { return static_cast<int>(length * static_cast<float>(frequency)); }
    bool LoadAudioData() {
        loadState = AudioDataLoadState::Loaded;
        return true;
    }
    bool UnloadAudioData() {
        loadState = AudioDataLoadState::Unloaded;
        return true;
    }

    // A clip made at run time (not in the catalog).
    static std::shared_ptr<AudioClip> Create(const std::string& name, float lengthSeconds, int channels = 2,
                                             int frequency = 44100);
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClips {
public:
    // The catalog's clip ("audio/" in front is optional); the same object for the same name.
    // Null, with a logged error, when the catalog has no such clip.
    static AudioClipPtr Get(const std::string& nameOrPath);
    static bool Exists(const std::string& nameOrPath);
    // Every clip of the catalog, by name.
    static std::vector<std::string> Names();
    // The sound file the build made for a clip ("<assets>/audio/<name>.ogg" or ".wav"), or "" when
    // there is none.
    static std::string SoundFile(const std::string& nameOrPath);
    // Drops the catalog (read again on next use).
    static void Reset();
};

template <>
struct FieldCodec<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& v, LoadContext& ctx);
    static Json Write(const AudioClipPtr& v) { return v ? Json("audio/" + v->name) : Json(nullptr); }
};

}  // namespace engine
