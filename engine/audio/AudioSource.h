#pragma once
// Sound state without sound: sources play, pause and end on time by their clip's length, and
// every play is written to a log of recent plays that tests and the desktop front end read.
// A playing source's time runs in scaled time at its pitch (so it stands still at time scale 0
// and while the listener is paused), or in real time with ignoreListenerPause.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    float spatialBlend = 0.f;  // 0 flat, 1 fully positioned
    bool mute = false;
    bool playOnAwake = true;  // plays the clip whenever the source becomes enabled
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    int priority = 128;
    float panStereo = 0.f;
    float reverbZoneMix = 1.f;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    float dopplerLevel = 1.f;
    float minDistance = 1.f;
    float maxDistance = 500.f;
    std::string outputAudioMixerGroup;

    float time = 0.f;  // playback position in the clip, seconds

    bool isPlaying() const { return playing_; }
    // Seconds still to wait before a delayed play is heard.
    float delayLeft() const { return delay_; }
    // How many times the source has started its clip: a change means the sound starts over.
    uint32_t starts() const { return starts_; }
    // The sources that have played since they were enabled, in the order they first did (read
    // outside the frame's audio step).
    static const std::vector<AudioSource*>& Tracked();
    // Starts the clip from its beginning (cutting off what played before).
    void Play();
    void PlayDelayed(float delaySeconds);
    void Stop();
    // Holds the position; isPlaying reads false until UnPause.
    void Pause();
    void UnPause();
    // Plays a clip over whatever this source plays; recorded, with volume × volumeScale.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);
    // A one-off sound at a world point, fully positioned.
    static void PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& point, float volume = 1.f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Advance(float scaledDt, float unscaledDt);
    void Begin(float delay);
    bool CanPlay(const char* what);
    bool playing_ = false;
    bool paused_ = false;
    float delay_ = 0.f;
    bool warnedDisabled_ = false;
    bool sounding_ = false;  // in the audio step's list of sources that may be playing
    uint32_t starts_ = 0;
};

class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    static inline float volume = 1.f;  // master volume 0..1
    static inline bool pause = false;  // holds every source not set to ignore it
    // The enabled listener sounds are heard from (the first enabled), or null.
    static AudioListener* Current();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// The recent plays, oldest first.
struct AudioPlay {
    enum class Kind { Play, Delayed, OneShot, AtPoint } kind = Kind::Play;
    std::string clip;
    std::string source;  // the object's name ("" for a point sound)
    float volume = 1.f;  // the source's volume (× the one-shot scale), before the listener's
    float pitch = 1.f;
    float spatialBlend = 0.f;
    bool mute = false;
    float delay = 0.f;
    Vector3 position{0.f};
    float length = 0.f;  // the clip's, seconds
    int64_t frame = 0;
    double time = 0.0;
    uint64_t serial = 0;  // counts every play since start-up
};

class AudioLog {
public:
    static const std::deque<AudioPlay>& Recent();
    static int Count(const std::string& clipName);
    static void Clear();
    static constexpr size_t kCapacity = 256;
    static void Add(AudioPlay p);
};

}  // namespace engine
