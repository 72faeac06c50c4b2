#pragma once
// The animation state machine of one object: one layer ("Base Layer") of states from a controller
// asset (engine/anim/AnimatorController.h), its parameters, and the transitions between states.
// It advances in the frame's animation phase (after Update and due routines), in scaled time
// unless updateMode is UnscaledTime, times its own speed; at speed 0 or time scale 0 nothing
// moves and no event fires. Events of the states passed call the named method on every component
// of the object (engine::TypeRegistry::SendMessage), once per pass.
//
// Play and CrossFade take effect at once: the state info read right after them already names the
// new state. A missing or bad controller leaves the animator inert (logged once per asset).
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

struct AnimatorStateInfo {
    int fullPathHash = 0;  // hash of "Base Layer.<name>"
    int shortNameHash = 0;
    int nameHash = 0;            // same as fullPathHash
    float normalizedTime = 0.f;  // whole part counts the passes: 2.25 is a quarter into the third
    float length = 0.f;          // seconds one pass takes at state speed (clip length / |speed|)
    float speed = 0.f;           // the state's speed
    float speedMultiplier = 1.f;
    bool loop = false;
    // True for the state's short name ("IDLE") or full path ("Base Layer.IDLE").
    bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0.f;  // 0..1 through the blend
    float duration = 0.f;        // seconds
    bool anyState = false;
};

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    // Authored.
    std::string controller;  // asset name: content/animators/<controller>.json
    float speed = 1.f;       // 0 (or below) freezes the state machine, events included
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool applyRootMotion = false;
    bool fireEvents = true;

    // A stable 32-bit hash (FNV-1a) of a parameter or state name.
    static int StringToHash(std::string_view name);

    // The controller in use; binding one resets the state machine to its default state and the
    // parameters to their defaults. SetController(ptr) uses a controller built in code.
    const AnimatorController* runtimeAnimatorController();
    void SetController(std::shared_ptr<const AnimatorController> c);
    bool hasController() { return Ensure(); }
    // Back to the default state and parameter defaults.
    void Rebind();

    const std::vector<AnimatorControllerParameter>& parameters();
    int parameterCount() { return static_cast<int>(parameters().size()); }
    bool HasParameter(std::string_view name);
    bool HasParameter(int hash);
    const std::vector<AnimationClipInfo>& animationClips();

    // Triggers stay set until a transition consumes them or they are reset.
    void SetTrigger(const std::string& name);
    void SetTrigger(int hash);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int hash);
    void SetBool(const std::string& name, bool v);
    void SetBool(int hash, bool v);
    bool GetBool(const std::string& name);  // also reads a trigger
    bool GetBool(int hash);
    void SetFloat(const std::string& name, float v);
    void SetFloat(int hash, float v);
    float GetFloat(const std::string& name);
    float GetFloat(int hash);
    void SetInteger(const std::string& name, int v);
    void SetInteger(int hash, int v);
    int GetInteger(const std::string& name);
    int GetInteger(int hash);

    // Jumps to a state (short name, full path or either hash). Without a normalized time the
    // current state keeps playing; another state starts from 0. Layer -1 or 0.
    static constexpr float kUnset = -std::numeric_limits<float>::infinity();
    void Play(const std::string& state, int layer = -1, float normalizedTime = kUnset);
    void Play(int stateHash, int layer = -1, float normalizedTime = kUnset);
    // Blends to a state over a duration normalized to the current state's length, or in seconds.
    void CrossFade(const std::string& state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.f);
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0.f);
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float fixedTimeOffset = 0.f);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float fixedTimeOffset = 0.f);
    bool HasState(int layer, int stateHash);

    int layerCount() { return Ensure() ? 1 : 0; }
    std::string GetLayerName(int layer) const { return layer == 0 ? AnimatorController::kLayerName : ""; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);  // empty when no transition runs
    bool IsInTransition(int layer);
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer);

    // Advances by hand (the frame does this in its animation phase): dt in seconds before speed.
    void Update(float dt);
    using Component::Update;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Slot {
        int state = -1;
        double time = 0.0;   // normalized
        bool fresh = false;  // started and not yet advanced: events at the start time are due
    };
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };

    bool Ensure();
    void Bind(std::shared_ptr<const AnimatorController> c);
    int Param(int hash, std::string_view name, AnimatorControllerParameterType want, bool triggerToo = false);
    int StateOrWarn(int hash, std::string_view name, const char* op);
    AnimatorStateInfo Info(const Slot& s) const;
    void Advance(float dt);
    void FireEvents(int state, double from, double to, bool fresh, uint32_t gen);
    bool Check(const AnimatorTransition& t, double from, double to, bool fresh) const;
    void Start(const AnimatorTransition& t, bool anyState);
    void Begin(int target, float offset, float seconds, bool anyState);
    void DoPlay(int hash, std::string_view name, int layer, float normalizedTime);
    void DoCrossFade(int hash, std::string_view name, int layer, float seconds, bool normalized, float offset);

    std::shared_ptr<const AnimatorController> ctrl_;
    std::string boundName_;
    bool bound_ = false;
    std::vector<Value> values_;
    Slot cur_, next_;
    bool inTransition_ = false;
    bool transAny_ = false;
    float transElapsed_ = 0.f, transDuration_ = 0.f;
    uint32_t generation_ = 0;
    bool advancing_ = false;
    std::vector<uint16_t> due_;
    std::vector<uint32_t> warnedEvents_, warned_;

    friend class AnimSystem;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, "Normal", "AnimatePhysics", "UnscaledTime");
