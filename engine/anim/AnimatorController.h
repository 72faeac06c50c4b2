#pragma once
// An animation state machine asset: parameters, states with their clip length, speed, loop flag
// and events, and the transitions between states. Read from content/animators/<name>.json:
//
// {
//   "parameters": [
//     {"name": "triggerToRun", "type": "Trigger"},
//     {"name": "speed", "type": "Float", "default": 0},
//     {"name": "isDead", "type": "Bool", "default": false},
//     {"name": "weapon", "type": "Int", "default": 0}
//   ],
//   "defaultState": "IDLE",                       // optional, else the first state
//   "states": [
//     {"name": "IDLE", "length": 2.0, "speed": 1, "loop": true,      // length in seconds
//      "clip": "Idle_A",                                             // optional, else the name
//      "events": [{"time": 0.5, "function": "OnFootstep"},
//                 {"time": 0.9, "function": "OnHit", "int": 2}],     // or "float" / "string"
//      "transitions": [
//        {"to": "RUN", "conditions": [{"param": "triggerToRun"}], "duration": 0.1},
//        {"to": "WALK", "conditions": [{"param": "speed", "op": ">", "value": 0.05}],
//         "duration": 0.2, "hasFixedDuration": true},
//        {"to": "REST", "exitTime": 3.0}                             // exit time: no condition needed
//      ]}
//   ],
//   "anyState": [
//     {"to": "DEATH", "conditions": [{"param": "isDead", "op": "==", "value": true}],
//      "canTransitionToSelf": false}
//   ]
// }
//
// Conditions, all of which must hold: a trigger is set ({"param": t}); a bool "==" / "!=" a value
// (a bare {"param": b} means == true); a float ">" / "<" a value; an int "==", "!=", ">", "<" a value.
// Transition keys: "to" (required); "conditions" ([]); "hasExitTime" (true when "exitTime" is given);
// "exitTime" (normalized, default 1: below 1 it is met once in every pass, from 1 up once the time
// has reached it); "duration" (default 0; normalized to the source state's length unless
// "hasFixedDuration" is true, then seconds); "offset" (normalized start time in the target, 0);
// "canTransitionToSelf" (Any State only, default true). A transition with neither conditions nor
// an exit time is refused. Triggers named in the conditions of a transition are consumed when it
// starts. Any State transitions are tried first, then the current state's, in file order; none
// is tried while a transition runs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// A clip as the runtime lists it.
struct AnimationClipInfo {
    std::string name;
    float length = 0.f;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.f;
    int intThreshold = 0;
};

struct AnimatorTransition {
    int target = -1;  // index into states
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;
    bool hasFixedDuration = false;
    float offset = 0.f;
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    std::string clip;
    int fullPathHash = 0;  // "Base Layer.<name>"
    int shortNameHash = 0;
    float length = 1.f;  // clip seconds
    float speed = 1.f;
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    static constexpr const char* kLayerName = "Base Layer";

    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;
    std::vector<AnimationClipInfo> animationClips;  // one per distinct clip name

    // Index of the state whose full-path or short-name hash this is; -1 when none.
    int FindState(int hash) const;
    int FindParameter(int hash) const;

    // Parses a controller; null with `error` set (naming `source`) when the text is bad.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, const std::string& source,
                                                           std::string& error);
    static std::shared_ptr<const AnimatorController> FromJson(const Json& j, const std::string& source,
                                                              std::string& error);
    // content/animators/<name>.json, parsed once and cached (a failure is logged once and cached too).
    static std::shared_ptr<const AnimatorController> Load(const std::string& name);
    static void ClearCache();

private:
    struct HashIndex {
        int hash;
        int index;
    };
    std::vector<HashIndex> stateIndex_;  // sorted by hash; full-path and short hashes
    std::vector<HashIndex> paramIndex_;  // sorted by hash
    static int Lookup(const std::vector<HashIndex>& v, int hash);
};

}  // namespace engine
