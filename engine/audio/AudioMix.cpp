/*
 * Works out which sounds are audible now and how loud, how far to the side and how fast each one
 * plays. Collect rebuilds the list on every call, first from the tracked sources and then from
 * recent one-shots in the play log. Both kinds go through Place, which blends flat and positional
 * sound as heard from a single ear found once per call.
 */
#include "engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct Ear {
    bool present = false;
    Vector3 position{0.f};
    Vector3 right{1.f, 0.f, 0.f};
};

// The listener takes precedence over the main camera. With neither, `present` stays false and
// sounds play without distance or direction.
Ear FindEar() {
    Ear e;
    const Transform* t = nullptr;
    if (AudioListener* l = AudioListener::Current())
        t = &l->transform();
    else if (Camera* c = Camera::main())
        t = &c->transform();
    if (!t) return e;
    e.present = true;
    e.position = t->position();
    e.right = t->right();
    return e;
}

// Gain and pan of a sound at `at`, before its own volume.
void Place(const Ear& ear, const Vector3& at, float blend, float minD, float maxD, float flatPan, float& gain,
           float& pan) {
    blend = Mathf::Clamp01(blend);
    float att = 1.f, side = 0.f;
    if (ear.present && blend > 0.f) {
        Vector3 d = at - ear.position;
        float dist = glm::length(d);
        att = AudioMix::Attenuation(dist, minD, maxD);
        // A sound almost at the ear has no usable direction and dividing by its distance could
        // fail, so it goes to the centre.
        side = dist > 1e-4f ? Mathf::Clamp(glm::dot(d / dist, ear.right), -1.f, 1.f) : 0.f;
    }
    // Blend 0 is fully flat and 1 fully positional. With attenuation 0.2 and blend 0.5 the gain is
    // 0.6.
    gain = Mathf::Lerp(1.f, att, blend);
    pan = Mathf::Clamp(Mathf::Lerp(Mathf::Clamp(flatPan, -1.f, 1.f), side, blend), -1.f, 1.f);
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

float AudioMix::Attenuation(float distance, float minDistance, float maxDistance) {
    // The lower bound keeps the division away from zero, and `hi` is never below `lo`, as the
    // clamp needs. With limits 1 and 500, distance 4 gives 0.25; past 500 the gain stays at 0.002
    // and does not reach silence.
    const float lo = std::max(Finite(minDistance, 1.f), 1e-3f);
    const float hi = std::max(Finite(maxDistance, lo), lo);
    return lo / Mathf::Clamp(Finite(distance, hi), lo, hi);
}

void AudioMix::Collect(std::vector<AudioVoice>& out) {
    out.clear();
    const Ear ear = FindEar();
    const float listenerVolume = Mathf::Clamp01(Finite(AudioListener::volume, 1.f));
    const float clock = Finite(Time::timeScale, 1.f);
    for (AudioSource* s : AudioSource::Tracked()) {
        if (!s || !s->alive() || !s->isPlaying() || !s->clip || s->delayLeft() > 0.f) continue;
        AudioVoice v;
        // The index goes in the upper 32 bits and the generation below, so a reused slot gets a
        // new key.
        v.key = (static_cast<uint64_t>(s->handleIndex()) << 32) | s->handleGeneration();
        v.start = s->starts();
        v.clip = s->clip;
        v.source = s->gameObject()->name;
        v.time = s->time;
        v.loop = s->loop;
        // A paused source gets rate 0 but stays in the list, so its voice is held rather than
        // ended. Ignoring the pause also ignores the time scale.
        const float held = s->ignoreListenerPause ? 1.f : (AudioListener::pause ? 0.f : clock);
        v.rate = Finite(s->pitch, 1.f) * held;
        float place = 1.f;
        Place(ear, s->transform().position(), s->spatialBlend, s->minDistance, s->maxDistance, s->panStereo, place,
              v.pan);
        const float volume = Mathf::Clamp01(Finite(s->volume, 0.f)) * (s->ignoreListenerVolume ? 1.f : listenerVolume);
        // Muting only zeroes the gain; the voice keeps its place and time.
        v.gain = s->mute ? 0.f : volume * place;
        out.push_back(std::move(v));
    }
    // One-shots play out on their own: those still within their length, by the time they began.
    const std::deque<AudioPlay>& plays = AudioLog::Recent();
    const double now = Time::time;
    size_t first = plays.size();
    // Walks back from the newest entry and stops at the first one that is too old, which relies on
    // the log being in time order.
    while (first > 0) {
        const AudioPlay& p = plays[first - 1];
        // Nothing plays longer than a minute as a one-shot; older entries are not looked at.
        if (now - p.time > 60.0) break;
        --first;
    }
    for (size_t i = first; i < plays.size(); ++i) {
        const AudioPlay& p = plays[i];
        if (p.kind != AudioPlay::Kind::OneShot && p.kind != AudioPlay::Kind::AtPoint) continue;
        // Elapsed time is measured in clip seconds: 2 seconds at pitch 1.5 is 3 seconds in, so a
        // clip of 2.5 has ended. The absolute value lets a negative pitch run out as well.
        const float pitch = std::fabs(Finite(p.pitch, 1.f));
        const float elapsed = static_cast<float>(now - p.time) * pitch;
        if (!(elapsed < p.length)) continue;
        AudioVoice v;
        // The top bit marks one-shots, keeping their serials apart from the source keys above.
        v.key = p.serial | (1ull << 63);
        v.oneShot = true;
        v.source = p.source;
        v.clip = AudioClips::Get(p.clip);
        if (!v.clip) continue;
        v.time = elapsed;
        v.rate = Finite(p.pitch, 1.f) * clock;
        float place = 1.f;
        // One-shots use fixed distance limits of 1 and 500 and no flat pan.
        Place(ear, p.position, p.spatialBlend, 1.f, 500.f, 0.f, place, v.pan);
        // One-shots may be up to four times full volume, while a source's own volume stops at 1.
        v.gain = p.mute ? 0.f : Mathf::Clamp(Finite(p.volume, 0.f), 0.f, 4.f) * listenerVolume * place;
        out.push_back(std::move(v));
    }
}

}  // namespace engine
