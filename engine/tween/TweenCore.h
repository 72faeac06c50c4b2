#pragma once
// Internals of the tween facility, shared by its source files. Not for use elsewhere: everything
// outside engine/tween goes through Tween.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::tween_detail {

struct Core;

// What a tween does to its value. Begin reads the start values, Apply writes the value for the
// eased progress of a loop (exactly the end value at eased == 1 where the kind allows it).
struct Plugin {
    virtual ~Plugin() = default;
    virtual void Begin(Core&) {}
    // `linear` is the un-eased progress; `loop` the loop index for Incremental loops (else 0).
    virtual void Apply(Core&, float eased, float linear, int loop) = 0;
    // From(): read the current value as the end and apply the start now. False: not supported.
    virtual bool SetFrom(Core&, bool /*relative*/) { return false; }
    // Distance covered by one loop, for speed-based tweens (valid after Begin).
    virtual float Length() const { return 0.f; }
};

enum class Kind : uint8_t { Value, Sequence, Call };

struct SequenceItem {
    enum class Op : uint8_t { Append, Join, Insert, Interval, Prepend, Callback };
    Op op = Op::Append;
    double at = 0.0;  // Insert/Callback time, or the Interval/Prepend length; < 0: append position
    Core* core = nullptr;
    uint32_t generation = 0;
    std::function<void()> fn;
    double start = 0.0;
    double span = 0.0;
    bool done = false;  // reached (and, for a tween, finished) in the current loop
};

struct SequenceData {
    std::vector<SequenceItem> items;   // in the order they were added
    std::vector<uint32_t> order;       // items with a tween or callback, by start time
    bool laidOut = false;
};

// Each frame's update tests every top-level tween's flags, links and parent before it knows
// whether the tween moves at all, and a tween still in its delay only moves its clock on: all of
// that is on the first cache line of the core. What a playing tween reads as it moves (its
// playhead, loops, ease and update callback) is on the second; what setting up, sweeps and the
// end of a tween use comes after. The callbacks other than OnUpdate are rarely set: they come last,
// past what a freed core is reset to, and `held` tells which were ever given, so that a tween
// without them never reads or writes their cache lines.
enum HeldCallback : uint8_t { kHeldStart = 1, kHeldStepComplete = 2, kHeldComplete = 4, kHeldKill = 8 };

struct CoreState {
    bool inUse = false;
    bool dead = false;
    bool hasOwner = false;
    bool hasLink = false;
    bool playing = true;
    bool complete = false;
    bool unscaled = false;
    Kind kind = Kind::Value;
    Ref<Object> owner;
    Ref<Object> link;
    Core* parent = nullptr;
    double clock = 0.0;    // own time since creation, delay included (top level)
    float delay = 0.f;
    float duration = 0.f;  // the speed until the start, for speed-based tweens
    int loops = 1;
    bool started = false;
    bool autoKill = true;
    bool fromApplied = false;
    bool speedBased = false;
    std::unique_ptr<Plugin> plugin;

    double elapsed = 0.0;  // time since the delay ended, loops included
    int completedLoops = 0;
    uint32_t epoch = 0;  // bumped by Restart and Complete, so a running advance can see it was overtaken
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float easeParam = 0.f;
    float easePeriod = 0.f;
    std::unique_ptr<AnimationCurve> curve;
    std::function<void()> onUpdate;
    bool relative = false;
    uint8_t held = 0;  // HeldCallback bits of the callbacks below ever given since the core was made

    uint32_t index = 0;
    uint32_t generation = 1;
    uint64_t serial = 0;  // creation order, so a sweep can skip tweens its own callbacks made
    std::unique_ptr<SequenceData> seq;
    const void* target = nullptr;
    std::string id;
};

struct alignas(64) Core : CoreState {
    std::function<void()> onStart, onStepComplete, onComplete, onKill;
};

struct Access {
    template <class H>
    static H Make(const Core& c) {
        H h;
        h.index_ = c.index;
        h.generation_ = c.generation;
        return h;
    }
    static Core* Get(const TweenHandle& h);
};

// A new tween of the given kind with the defaults applied, registered for updates.
Core& NewCore(Kind kind);
template <class H = Tween>
H NewTween(std::unique_ptr<Plugin> plugin, float duration) {
    Core& c = NewCore(Kind::Value);
    c.plugin = std::move(plugin);
    c.duration = duration;
    return Access::Make<H>(c);
}

// Getter/setter value tweens (also used by the transform conveniences).
template <class T>
struct ValuePlugin : Plugin {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{}, change{}, input{};

    ValuePlugin(std::function<T()> g, std::function<void(T)> s, T endValue)
        : get(std::move(g)), set(std::move(s)), input(endValue) {}
    void Begin(Core& c) override;
    void Apply(Core& c, float eased, float linear, int loop) override;
    bool SetFrom(Core& c, bool relative) override;
    float Length() const override;
};

extern template struct ValuePlugin<float>;
extern template struct ValuePlugin<Vector2>;
extern template struct ValuePlugin<Vector3>;
extern template struct ValuePlugin<Vector4>;
template <>
void ValuePlugin<Quaternion>::Begin(Core& c);
template <>
void ValuePlugin<Quaternion>::Apply(Core& c, float eased, float linear, int loop);
template <>
bool ValuePlugin<Quaternion>::SetFrom(Core& c, bool relative);
template <>
float ValuePlugin<Quaternion>::Length() const;
extern template struct ValuePlugin<Quaternion>;

// A rotation between two others, going on past them for t outside [0, 1]; the short way round.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
// q applied k times.
Quaternion QuatPow(const Quaternion& q, int k);

// Eased progress of a tween for its linear progress.
float EvaluateEase(const Core& c, float linear);

// Uniform Catmull-Rom through `points`, the ends extended by reflection; segment 0 .. size-2.
Vector3 CatmullRomPoint(const std::vector<Vector3>& points, int segment, float u);

}  // namespace engine::tween_detail
