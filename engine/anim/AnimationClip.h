#pragma once
// What the state machine and the clip player share: a clip's named events and how a pass over a
// stretch of a clip decides which of them are due.
//
// An event is authored as {"time": 0.5, "function": "OnFootstep"} with an optional argument,
// one of "int": 3, "float": 1.5 or "string": "Meteor". Times are normalized (0 = clip start,
// 1 = clip end).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Registry.h"

namespace engine {

struct AnimationEvent {
    float time = 0.f;  // normalized 0..1
    std::string functionName;
    MethodArg arg;
};

// How a clip of the clip player behaves at its ends.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// An authored clip of the clip player.
struct AnimationClip {
    std::string name;
    float length = 1.f;  // seconds
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationEvent> events;  // kept sorted by time
};

// Reads one event; false with `error` set when it is malformed.
bool ReadAnimationEvent(const Json& j, AnimationEvent& out, std::string& error);
Json WriteAnimationEvent(const AnimationEvent& e);
void SortEvents(std::vector<AnimationEvent>& events);

void from_json(const Json& j, AnimationClip& c);  // throws std::runtime_error naming the fault
void to_json(Json& j, const AnimationClip& c);

namespace anim_detail {

// Tolerance in normalized time, so an event authored at exactly 1.0 is not lost to rounding
// when a pass ends a hair short of it.
inline constexpr double kEventEpsilon = 1e-5;
// At most this many loops are replayed in one step (a huge step over a tiny looping clip).
inline constexpr int kMaxLoopsPerStep = 16;

// Collects the events due while a clip moved from `from` to `to` (normalized, may exceed 1 and,
// for looping clips, go below 0). `inclusive` includes events exactly at `from` (the first step
// after a clip was started). Events of looping clips repeat every pass; others fire only in the
// first pass. Indices are appended in the order they are met.
void CollectEvents(const std::vector<AnimationEvent>& events, double from, double to, bool loop, bool inclusive,
                   std::vector<uint16_t>& out);

// Sends the event to every component of the object. Warns once per function (tracked in `warned`)
// when nothing on the object receives it.
void SendEvent(Object& o, const AnimationEvent& e, const char* who, std::vector<uint32_t>& warned);

uint32_t Fnv1a(std::string_view s);

}  // namespace anim_detail

}  // namespace engine

ENGINE_ENUM_NAMES(engine::WrapMode, "Default", "Once", "Loop", "PingPong", "ClampForever");
