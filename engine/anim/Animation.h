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
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

// One cache line holds what the frame reads and writes of a state (the name a lookup confirms,
// the times, the weight, whether it plays, its clip's length and whether that has events); the
// clip itself, read only for its events, sits on the next.
class alignas(64) AnimationState {
public:
    std::string name;
    float speed = 1.f;
    float time = 0.f;  // seconds; loops keep counting past the length
    float weight = 0.f;
    bool enabled = false;  // playing

private:
    friend class Animation;
    bool fadingOut = false;
    bool fresh = false;
    bool hasEvents_ = false;  // !clip_.events.empty()

public:
    WrapMode wrapMode = WrapMode::Default;

    float length() const { return length_; }
    float normalizedTime() const { return length_ > 0.f ? time / length_ : 0.f; }
    void SetNormalizedTime(float t) { time = t * length_; }
    const AnimationClip& clip() const { return clip_; }

private:
    float fadeRate = 0.f;  // weight per second while a cross-fade runs
    float length_ = 1.f;   // clip_.length
    uint32_t index_ = 0;   // in the player's states
    AnimationClip clip_;
};

// The first two cache lines hold what a lookup by name and a step read: the authored clip list
// (to see whether it grew), the index, the states in order, which of them are at rest and the
// step's own flags.
class alignas(64) Animation : public Component {
    ENGINE_COMPONENT(Animation)
    bool advancing_ = false;  // fits beside the component's own flags

public:
    std::vector<AnimationClip> clips;  // authored; AddClip adds more at run time

private:
    // A state's name is its clip's, set only where the states are built. The index is an
    // open-addressed table of the states' names (length, first eight bytes and last eight, which
    // for a name of at most sixteen are all of it) beside the state itself, so that a lookup
    // reads one entry rather than a slot, a key and a pointer apart. It is at least twice as long
    // as there are states and a power of two, and rebuilt with the states.
    struct Entry {
        uint64_t head = 0;
        uint64_t tail = 0;  // the last eight bytes of a name longer than eight, else 0
        uint32_t size = 0;
        uint32_t index = 0;               // the state's in states_
        AnimationState* state = nullptr;  // null: empty
    };
    std::unique_ptr<Entry[]> index_;  // null until the states are first built
    uint32_t indexMask_ = 0;          // the table's length - 1
    uint32_t builtFrom_ = 0;
    std::vector<AnimationState*> ptrs_;  // &states_[i]: one load where a deque index is several
    uint32_t generation_ = 0;

public:
    WrapMode wrapMode = WrapMode::Once;  // for clips whose own mode is Default

private:
    // Bit i (for the first 64 states): state i is at rest (stopped, time, weight and fade all 0)
    // and nothing outside has had its address, so nothing can have changed it. Stopping it again
    // or stepping it does nothing, so those passes leave it unread; a lookup that hands out its
    // address marks it handed out for good.
    uint64_t quiet_ = 0;
    uint64_t handedOut_ = 0;

public:
    std::string clip;  // the default clip
    bool playAutomatically = true;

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
    const Entry* Lookup(const std::string& name);     // the entry of the named state, or null
    const Entry* FindEntry(const std::string& name);  // Lookup's whole search
    AnimationState* Peek(const std::string& name) {   // GetState without handing the state out
        const Entry* e = Lookup(name);
        return e ? e->state : nullptr;
    }
    static uint64_t BitOf(uint32_t i) { return i < 64 ? uint64_t(1) << i : 0; }
    void Start(AnimationState& s);
    void Halt(AnimationState& s);
    void Advance(float dt);
    WrapMode ModeOf(const AnimationState& s) const;

    std::deque<AnimationState> states_;  // stable addresses
    std::vector<uint16_t> due_;
    std::vector<uint32_t> warnedEvents_, warnedClips_;
};

}  // namespace engine
