/*
 * Runs the clocks of sound sources and records what they play; no samples are produced. A source
 * is tracked from being enabled until it is disabled or destroyed, and Play or UnPause also puts
 * it on a second, shorter list that the pass after LateUpdate walks to move clip times on. Pause,
 * Stop and a clip's end merely clear the playing flag, and the next pass then drops the entry.
 * One-shots and point sounds join neither list and exist here only as log entries. A single
 * AudioSystem holds the lists and the listeners, and its reset also empties the log and the clip
 * catalog.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER(AudioSource) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .Field("priority", &AudioSource::priority)
        .Field("panStereo", &AudioSource::panStereo)
        .Field("reverbZoneMix", &AudioSource::reverbZoneMix)
        .Field("bypassEffects", &AudioSource::bypassEffects)
        .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
        .Field("bypassReverbZones", &AudioSource::bypassReverbZones)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}
ENGINE_REGISTER(AudioListener) {}

// ---- the frame: sources run after LateUpdate ----

class AudioSystem : public System {
public:
    static AudioSystem& Get() {
        static AudioSystem s;
        return s;
    }
    // Adding twice is harmless, which lets both OnEnable and Begin call this without checking
    // first.
    void Add(AudioSource* s) {
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
    }
    void Remove(AudioSource* s) {
        auto it = std::find(sources_.begin(), sources_.end(), s);
        if (it == sources_.end()) return;
        if (s->sounding_) Unlist(s);
        // While the frame pass runs, the slot is nulled and swept up afterwards; erasing would
        // shift entries under the pass's index.
        if (iterating_) {
            *it = nullptr;
            dirty_ = true;
        } else {
            sources_.erase(it);
        }
    }
    // A tracked source has begun to play (or plays again after a pause): it joins the sources the
    // frame advances. Only a tracked one, so every listed source is one the tracking list holds.
    void Sounds(AudioSource* s) {
        if (s->sounding_) return;
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) return;
        s->sounding_ = true;
        sounding_.push_back(s);
    }
    void OnAfterLateUpdate() override {
        // Most tracked sources are silent: only the ones that began to play are looked at, and each
        // advances by itself alone, so the order they are listed in does not matter. One found
        // silent leaves the list; Play or UnPause puts it back.
        iterating_ = true;
        // The count is taken up front, so a source appended during the pass waits for the next
        // frame.
        const size_t n = sounding_.size();
        for (size_t i = 0; i < n; ++i) {
            AudioSource* s = sounding_[i];
            if (!s) continue;
            if (s->alive() && s->playing_) s->Advance(Time::deltaTime, Time::unscaledDeltaTime);
            // Tested again because Advance clears playing_ when a clip ends or is missing.
            if (!s->alive() || !s->playing_) {
                s->sounding_ = false;
                sounding_[i] = nullptr;
                dirty_ = true;
            }
        }
        iterating_ = false;
        if (dirty_) {
            std::erase(sources_, nullptr);
            std::erase(sounding_, nullptr);
            dirty_ = false;
        }
    }
    const std::vector<AudioSource*>& Sources() const { return sources_; }
    std::vector<AudioListener*> listeners;
    void OnReset() override {
        // The flags must go down along with the list: a source left marked as sounding would be
        // turned away by Sounds and never advance again.
        for (AudioSource* s : sounding_)
            if (s) s->sounding_ = false;
        sounding_.clear();
        sources_.clear();
        listeners.clear();
        iterating_ = dirty_ = false;
        AudioListener::volume = 1.f;
        AudioListener::pause = false;
        AudioLog::Clear();
        AudioClips::Reset();
    }

private:
    // Registered at start-up, so a reset always restores the listener and drops the log.
    AudioSystem() { Runtime::Get().AddSystem(this); }
    void Unlist(AudioSource* s) {
        s->sounding_ = false;
        auto it = std::find(sounding_.begin(), sounding_.end(), s);
        if (it == sounding_.end()) return;
        if (iterating_) {
            *it = nullptr;
            dirty_ = true;
        } else {
            sounding_.erase(it);
        }
    }
    std::vector<AudioSource*> sources_;
    // Holds exactly the sources whose sounding_ flag is set; Sounds, Unlist, the frame pass and
    // OnReset change both together.
    std::vector<AudioSource*> sounding_;  // the tracked sources that may be playing
    bool iterating_ = false, dirty_ = false;
};
// Forces the singleton to be built during static initialization, which is what registers it with
// the Runtime.
[[maybe_unused]] static AudioSystem& g_audioSystem = AudioSystem::Get();

// ---- the log ----

namespace {
std::deque<AudioPlay>& Plays() {
    static std::deque<AudioPlay> d;
    return d;
}
}  // namespace

const std::deque<AudioPlay>& AudioLog::Recent() { return Plays(); }
int AudioLog::Count(const std::string& clipName) {
    return static_cast<int>(
        std::count_if(Plays().begin(), Plays().end(), [&](const AudioPlay& p) { return p.clip == clipName; }));
}
void AudioLog::Clear() { Plays().clear(); }
void AudioLog::Add(AudioPlay p) {
    // Clear leaves the serial running, so a number is not reused after a reset and a reader can
    // tell new entries from ones already seen. The first entry gets 1.
    static uint64_t serial = 0;
    auto& d = Plays();
    if (d.size() >= kCapacity) d.pop_front();
    p.serial = ++serial;
    p.frame = Time::frameCount;
    p.time = Time::time;
    d.push_back(std::move(p));
}

// ---- the source ----

bool AudioSource::CanPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    if (!warnedDisabled_) {
        warnedDisabled_ = true;
        Log::Warning(std::string("[AudioSource] ") + what + " on a disabled source on '" +
                     (gameObject() ? gameObject()->name : std::string("?")) + "'");
    }
    return false;
}

void AudioSource::Play() { Begin(0.f); }

// A negative delay becomes 0 and is then logged as a plain Play.
void AudioSource::PlayDelayed(float delaySeconds) { Begin(std::max(0.f, delaySeconds)); }

void AudioSource::Begin(float delay) {
    if (!CanPlay(delay > 0.f ? "PlayDelayed" : "Play")) return;
    // Without a clip the source falls silent and nothing is logged, even if it was playing before.
    if (!clip) {
        playing_ = paused_ = false;
        return;
    }
    // With a negative pitch the clip runs backwards, so it starts from its end.
    time = pitch < 0.f ? clip->length : 0.f;
    // An infinite delay would never count down, so it is treated as none.
    delay_ = std::isfinite(delay) ? delay : 0.f;
    playing_ = true;
    paused_ = false;
    // Marks a fresh start of the clip; UnPause leaves the number alone because it resumes the same
    // one.
    ++starts_;
    // Add has to come before Sounds, which ignores a source that is not tracked.
    AudioSystem::Get().Add(this);
    AudioSystem::Get().Sounds(this);
    AudioPlay p;
    p.kind = delay_ > 0.f ? AudioPlay::Kind::Delayed : AudioPlay::Kind::Play;
    p.clip = clip->name;
    p.source = gameObject()->name;
    p.volume = volume;
    p.pitch = pitch;
    p.spatialBlend = spatialBlend;
    p.mute = mute;
    p.delay = delay_;
    p.position = transform().position();
    p.length = clip->length;
    AudioLog::Add(std::move(p));
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    time = 0.f;
    delay_ = 0.f;
}

// Clip time and any delay still to run are kept, so UnPause resumes from the same point.
void AudioSource::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    // The frame pass may have dropped the source while it was paused, so it has to be listed
    // again.
    AudioSystem::Get().Sounds(this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Error("[AudioSource] PlayOneShot without a clip on '" + gameObject()->name + "'");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioPlay p;
    p.kind = AudioPlay::Kind::OneShot;
    p.clip = oneShot->name;
    p.source = gameObject()->name;
    // The volume is fixed at this moment: a source at 0.5 with a scale of 0.4 logs 0.2. The
    // source's own clip, time and playing state are untouched.
    p.volume = volume * volumeScale;
    p.pitch = pitch;
    p.spatialBlend = spatialBlend;
    p.mute = mute;
    p.position = transform().position();
    p.length = oneShot->length;
    AudioLog::Add(std::move(p));
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& c, const Vector3& point, float volume) {
    if (!c) {
        Log::Error("[AudioSource] PlayClipAtPoint without a clip");
        return;
    }
    AudioPlay p;
    p.kind = AudioPlay::Kind::AtPoint;
    p.clip = c->name;
    p.volume = volume;
    p.spatialBlend = 1.f;
    p.position = point;
    p.length = c->length;
    AudioLog::Add(std::move(p));
}

void AudioSource::Advance(float scaledDt, float unscaledDt) {
    // Ignoring the listener's pause also means running on unscaled time, so such a source plays on
    // at time scale 0.
    float dt = ignoreListenerPause ? unscaledDt : (AudioListener::pause ? 0.f : scaledDt);
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0.f) || !clip) {
        if (!clip) playing_ = false;
        return;
    }
    if (delay_ > 0.f) {
        delay_ -= dt;
        if (delay_ > 0.f) return;
        // The part of the step left after the delay goes to the clip: with 0.05 s of delay
        // remaining and a 0.1 s step, 0.05 s is played.
        dt = -delay_;
        delay_ = 0.f;
    }
    const float len = clip->length;
    time += dt * pitch;
    // Handled apart because fmod by a zero length gives NaN; a looping clip of no length stays
    // playing at time 0.
    if (len <= 0.f) {
        playing_ = loop;
        time = 0.f;
        return;
    }
    if (time >= len || time < 0.f) {
        if (loop) {
            // fmod keeps the sign of the time, hence the correction below. For a 2 s clip, 2.3
            // wraps to 0.3, while -0.3 stays -0.3 and becomes 1.7.
            time = std::fmod(time, len);
            if (time < 0.f) time += len;
        } else {
            playing_ = false;
            time = 0.f;
        }
    }
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A source switched off (or on an object switched off) falls silent.
    Stop();
    AudioSystem::Get().Remove(this);
}

// Does nothing if OnDisable has already removed the source.
void AudioSource::OnDestroy() { AudioSystem::Get().Remove(this); }

const std::vector<AudioSource*>& AudioSource::Tracked() { return AudioSystem::Get().Sources(); }

// ---- the listener ----

AudioListener* AudioListener::Current() {
    // With several listeners enabled, the one enabled earliest wins; null means there is none.
    for (AudioListener* l : AudioSystem::Get().listeners)
        if (l->alive() && l->isActiveAndEnabled()) return l;
    return nullptr;
}
void AudioListener::OnEnable() {
    auto& all = AudioSystem::Get().listeners;
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}
void AudioListener::OnDisable() { std::erase(AudioSystem::Get().listeners, this); }
void AudioListener::OnDestroy() { std::erase(AudioSystem::Get().listeners, this); }

}  // namespace engine
