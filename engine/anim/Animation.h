#pragma once
// The clip player: named clips played, cross-faded and stopped by name, each with its own time,
// speed (negative plays backwards, from the clip's end down to 0) and weight. Advances in the
// frame's animation phase in scaled time. A clip started in a frame reads time exactly 0 for the
// rest of that frame's Update; its events at the start time fire in that frame's animation phase.
//
// Authored:
//   "Animation": { "clip": "Idle", "playAutomatically": true, "wrapMode": "Once",
//                  "clips": [ {"name": "Idle", "length": 1.2, "wrapMode": "Loop"},
//                             {"name": "Attack", "length": 0.8,
//                              "events": [{"time": 0.5, "function": "TriggerSkillEffect"}]} ] }
// Clip wrap modes: Once (stops at the end and rewinds), Loop, PingPong, ClampForever (holds the
// end and keeps playing), Default (the component's wrapMode).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationState {
public:
    std::string name;
    float speed = 1.f;
    float time = 0.f;  // seconds; loops keep counting past the length
    float weight = 0.f;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;

    float length() const { return clip_.length; }
    float normalizedTime() const { return clip_.length > 0.f ? time / clip_.length : 0.f; }
    void SetNormalizedTime(float t) { time = t * clip_.length; }
    const AnimationClip& clip() const { return clip_; }

private:
    friend class Animation;
    AnimationClip clip_;
    float fadeRate = 0.f;  // weight per second while a cross-fade runs
    bool fadingOut = false;
    bool fresh = false;
};

class Animation : public Component {
    ENGINE_COMPONENT(Animation)
public:
    std::vector<AnimationClip> clips;  // authored; AddClip adds more at run time
    std::string clip;                  // the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;  // for clips whose own mode is Default

    // Plays the default clip / a named clip with every other clip stopped. A clip already playing
    // keeps its time; a stopped one starts from 0 (from its end at negative speed). False (and a
    // warning, once per clip name) when there is no such clip.
    bool Play();
    bool Play(const std::string& name);
    // Fades the clip in over fadeLength seconds and every other playing clip out (they stop when
    // faded out).
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name);
    bool isPlaying();
    // Poses the object at the current times; nothing to do without a renderer.
    void Sample() {}

    // The runtime state of a clip, or null. Pointers stay valid for the component's life.
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    AnimationState* GetState(const std::string& name);
    const AnimationClip* GetClip(const std::string& name);
    int GetClipCount();
    void AddClip(const AnimationClip& c);  // replaces a clip of the same name
    const std::deque<AnimationState>& states();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimSystem;
    void EnsureStates();
    AnimationState* FindState(const std::string& name);  // GetState's whole search
    void Start(AnimationState& s);
    void Halt(AnimationState& s);
    void Advance(float dt);
    WrapMode ModeOf(const AnimationState& s) const;

    // A state's name is its clip's, set only where the states are built; beside each state, its
    // name's length and first eight bytes, which tell apart nearly every pair of names at once.
    struct NameKey {
        uint64_t head = 0;
        size_t size = 0;
        bool operator==(const NameKey&) const = default;
    };
    static NameKey KeyOf(const std::string& name);

    std::deque<AnimationState> states_;  // stable addresses
    std::vector<NameKey> keys_;          // keys_[i] is states_[i]'s
    std::vector<AnimationState*> ptrs_;  // &states_[i]: one load where a deque index is several
    // An open-addressed index over keys_: slot values are i + 1 (0 is empty), the table at least
    // twice as long as keys_ and a power of two, so a lookup by name tries one or two states
    // rather than walking them all. Rebuilt with keys_.
    std::vector<uint32_t> slots_;
    size_t builtFrom_ = 0;
    uint32_t generation_ = 0;
    bool advancing_ = false;
    std::vector<uint16_t> due_;
    std::vector<uint32_t> warnedEvents_, warnedClips_;
};

}  // namespace engine
