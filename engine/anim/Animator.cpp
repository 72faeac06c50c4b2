/*
 * Runs an object's state machine over a bound controller: parameter values and the current and
 * next states live here, while the controller itself is shared and read-only. Accessors, setters
 * and steps pass through Ensure, which binds lazily by asset name. Advance moves the clocks, fires
 * the events passed, and then either finishes a running blend or looks for one transition to
 * start. Play, CrossFade and transitions overwrite the same two slots and raise generation_, which
 * is how a step notices that an event handler changed the state under it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(Animator) {
    // SetTrigger and ResetTrigger are overloaded on name and hash, so the casts pick the string
    // versions to register.
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("fireEvents", &Animator::fireEvents)
        .Method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger))
        .Method("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger))
        .Method("Rebind", &Animator::Rebind);
}

namespace {
// parameters() and animationClips() return references, so they need objects that outlive the call
// when no controller is bound.
const std::vector<AnimatorControllerParameter> kNoParameters;
const std::vector<AnimationClipInfo> kNoClips;
constexpr double kEps = anim_detail::kEventEpsilon;
}  // namespace

// An info with both hashes 0 is the empty one returned when there is no state, so it matches no
// name, not even one that hashes to 0.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (fullPathHash == 0 && shortNameHash == 0) return false;
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

// The unsigned hash is stored as a signed int, so negative values are ordinary hashes and not an
// error sign.
int Animator::StringToHash(std::string_view name) { return static_cast<int>(anim_detail::Fnv1a(name)); }

// ---- binding ----

bool Animator::Ensure() {
    // Binds on first use and again whenever the controller name has changed since. The name is
    // recorded even if loading yields nothing, so a failed load is not retried on each call; it
    // returns false until the name changes or a controller is set by hand.
    if (bound_ && boundName_ == controller) return ctrl_ != nullptr;
    bound_ = true;
    boundName_ = controller;
    Bind(controller.empty() ? nullptr : AnimatorController::Load(controller));
    return ctrl_ != nullptr;
}

// Resets all play state for the given controller, which may be null. With null, values_ stays
// empty and cur_.state stays -1, so code that indexes either must first get true from Ensure.
void Animator::Bind(std::shared_ptr<const AnimatorController> c) {
    ctrl_ = std::move(c);
    // Tells a step or event loop already running that its state indices belong to the old binding.
    ++generation_;
    values_.clear();
    inTransition_ = false;
    next_ = Slot{};
    cur_ = Slot{};
    warned_.clear();
    if (!ctrl_) return;
    // values_ runs parallel to ctrl_->parameters: the same index serves both, and the parameter's
    // type decides which field of the Value counts.
    values_.resize(ctrl_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = ctrl_->parameters[i];
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
        values_[i].b = p.defaultBool;
    }
    // Marked fresh so that events at time 0 fire on the first step.
    cur_ = Slot{ctrl_->defaultState, 0.0, true};
    due_.reserve(16);
}

const AnimatorController* Animator::runtimeAnimatorController() { return Ensure() ? ctrl_.get() : nullptr; }

// Recording the present controller name makes Ensure accept this pointer instead of loading the
// asset over it. Changing the name later still switches to the named asset.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    bound_ = true;
    boundName_ = controller;
    Bind(std::move(c));
}

// Bind takes its pointer by value, so passing ctrl_ keeps the controller alive while the member is
// reassigned.
void Animator::Rebind() {
    if (Ensure()) Bind(ctrl_);
}

void Animator::Awake() { Ensure(); }  // a bad asset is reported when the object is made
void Animator::OnEnable() { AnimSystem::Get().Add(this); }
void Animator::OnDisable() { AnimSystem::Get().Remove(this); }
void Animator::OnDestroy() { AnimSystem::Get().Remove(this); }

// ---- parameters ----

const std::vector<AnimatorControllerParameter>& Animator::parameters() {
    return Ensure() ? ctrl_->parameters : kNoParameters;
}
const std::vector<AnimationClipInfo>& Animator::animationClips() { return Ensure() ? ctrl_->animationClips : kNoClips; }
bool Animator::HasParameter(std::string_view name) { return HasParameter(StringToHash(name)); }
bool Animator::HasParameter(int hash) { return Ensure() && ctrl_->FindParameter(hash) >= 0; }

// Returns the index into values_, or -1 when there is no controller, the parameter is missing or
// its type differs from `want`. Callers then skip the write or return a zero value. triggerToo
// lets GetBool read triggers, while SetBool on a trigger is refused.
int Animator::Param(int hash, std::string_view name, AnimatorControllerParameterType want, bool triggerToo) {
    if (!Ensure()) return -1;
    int i = ctrl_->FindParameter(hash);
    if (i >= 0) {
        auto type = ctrl_->parameters[static_cast<size_t>(i)].type;
        if (type == want || (triggerToo && type == AnimatorControllerParameterType::Trigger)) return i;
    }
    // Game code sets parameters every frame: say it once per animator and parameter.
    uint32_t key = static_cast<uint32_t>(hash);
    // The key is the hash alone, so access by name and by hash share one warning, as do a missing
    // parameter and a wrong type.
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        std::string what = name.empty() ? "with hash " + std::to_string(hash) : "'" + std::string(name) + "'";
        Log::Warning("[Animator] " + std::string(i < 0 ? "No parameter " : "Wrong type for parameter ") + what +
                     " on '" + gameObject()->name + "'");
    }
    return -1;
}

using PT = AnimatorControllerParameterType;
// Triggers share the bool field with Bool parameters; only the type check in Param keeps their
// setters apart.
void Animator::SetTrigger(const std::string& n) {
    if (int i = Param(StringToHash(n), n, PT::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::SetTrigger(int h) {
    if (int i = Param(h, {}, PT::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (int i = Param(StringToHash(n), n, PT::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = false;
}
void Animator::ResetTrigger(int h) {
    if (int i = Param(h, {}, PT::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (int i = Param(StringToHash(n), n, PT::Bool); i >= 0) values_[static_cast<size_t>(i)].b = v;
}
void Animator::SetBool(int h, bool v) {
    if (int i = Param(h, {}, PT::Bool); i >= 0) values_[static_cast<size_t>(i)].b = v;
}
bool Animator::GetBool(const std::string& n) {
    int i = Param(StringToHash(n), n, PT::Bool, true);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(int h) {
    int i = Param(h, {}, PT::Bool, true);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (int i = Param(StringToHash(n), n, PT::Float); i >= 0) values_[static_cast<size_t>(i)].f = v;
}
void Animator::SetFloat(int h, float v) {
    if (int i = Param(h, {}, PT::Float); i >= 0) values_[static_cast<size_t>(i)].f = v;
}
float Animator::GetFloat(const std::string& n) {
    int i = Param(StringToHash(n), n, PT::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.f;
}
float Animator::GetFloat(int h) {
    int i = Param(h, {}, PT::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.f;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (int i = Param(StringToHash(n), n, PT::Int); i >= 0) values_[static_cast<size_t>(i)].i = v;
}
void Animator::SetInteger(int h, int v) {
    if (int i = Param(h, {}, PT::Int); i >= 0) values_[static_cast<size_t>(i)].i = v;
}
int Animator::GetInteger(const std::string& n) {
    int i = Param(StringToHash(n), n, PT::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
int Animator::GetInteger(int h) {
    int i = Param(h, {}, PT::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

// ---- states ----

int Animator::StateOrWarn(int hash, std::string_view name, const char* op) {
    // A missing controller returns -1 silently, but an unknown state is logged on each call,
    // unlike the parameter warnings.
    if (!Ensure()) return -1;
    int s = ctrl_->FindState(hash);
    if (s < 0) {
        std::string what = name.empty() ? "with hash " + std::to_string(hash) : "'" + std::string(name) + "'";
        Log::Warning(std::string("[Animator] ") + op + ": no state " + what + " on '" + gameObject()->name + "'");
    }
    return s;
}

bool Animator::HasState(int layer, int stateHash) { return layer == 0 && Ensure() && ctrl_->FindState(stateHash) >= 0; }

// Layers 0 and below are accepted. The slots are replaced at once, which also cancels a running
// blend.
void Animator::DoPlay(int hash, std::string_view name, int layer, float normalizedTime) {
    if (layer > 0) {
        Log::Warning("[Animator] Play: '" + gameObject()->name + "' has only layer 0");
        return;
    }
    int s = StateOrWarn(hash, name, "Play");
    if (s < 0) return;
    // Negative infinity is kUnset, meaning no time was given. Only then is playing the current
    // state a no-op, and only outside a blend; during one, the blend is dropped and the state
    // restarts from 0. An explicit time restarts the state in any case.
    if (std::isinf(normalizedTime) && normalizedTime < 0.f) {
        if (!inTransition_ && cur_.state == s) return;
        normalizedTime = 0.f;
    }
    // NaN and positive infinity would poison the clock for good, so they become 0.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
    ++generation_;
    inTransition_ = false;
    next_ = Slot{};
    cur_ = Slot{s, static_cast<double>(normalizedTime), true};
}

void Animator::Play(const std::string& state, int layer, float t) { DoPlay(StringToHash(state), state, layer, t); }
void Animator::Play(int hash, int layer, float t) { DoPlay(hash, {}, layer, t); }

void Animator::DoCrossFade(int hash, std::string_view name, int layer, float duration, bool normalized, float offset) {
    if (layer > 0) {
        Log::Warning("[Animator] CrossFade: '" + gameObject()->name + "' has only layer 0");
        return;
    }
    int s = StateOrWarn(hash, name, "CrossFade");
    if (s < 0) return;
    const AnimatorState& target = ctrl_->states[static_cast<size_t>(s)];
    // A normalized duration is scaled by the current state's length: 0.25 in a 2 second state
    // blends for 0.5 seconds. Mid-blend, that is still the source state.
    float seconds = normalized ? duration * ctrl_->states[static_cast<size_t>(cur_.state)].length : duration;
    // Fixed offsets are seconds and must become a fraction of the target: 0.5 seconds into a 2
    // second state is 0.25. A zero length gives infinity or NaN, which the next check turns into
    // 0.
    float off = normalized ? offset : offset / target.length;
    if (!std::isfinite(off) || off < 0.f) off = 0.f;
    Begin(s, off, std::isfinite(seconds) ? seconds : 0.f, false);
}

void Animator::CrossFade(const std::string& state, float d, int layer, float off) {
    DoCrossFade(StringToHash(state), state, layer, d, true, off);
}
void Animator::CrossFade(int hash, float d, int layer, float off) { DoCrossFade(hash, {}, layer, d, true, off); }
void Animator::CrossFadeInFixedTime(const std::string& state, float s, int layer, float off) {
    DoCrossFade(StringToHash(state), state, layer, s, false, off);
}
void Animator::CrossFadeInFixedTime(int hash, float s, int layer, float off) {
    DoCrossFade(hash, {}, layer, s, false, off);
}

AnimatorStateInfo Animator::Info(const Slot& s) const {
    AnimatorStateInfo info;
    if (!ctrl_ || s.state < 0) return info;
    const AnimatorState& st = ctrl_->states[static_cast<size_t>(s.state)];
    info.fullPathHash = info.nameHash = st.fullPathHash;
    info.shortNameHash = st.shortNameHash;
    info.normalizedTime = static_cast<float>(s.time);
    // A 1 second clip at speed 2 or -2 reports 0.5. Speed 0 would divide by zero, so the plain
    // clip length is reported.
    info.length = st.speed != 0.f ? st.length / std::fabs(st.speed) : st.length;
    info.speed = st.speed;
    info.loop = st.loop;
    return info;
}

// The queries accept only layer 0; the -1 that Play takes as its default yields an empty result
// here.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (layer != 0 || !Ensure()) return {};
    return Info(cur_);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (layer != 0 || !Ensure() || !inTransition_) return {};
    return Info(next_);
}
bool Animator::IsInTransition(int layer) { return layer == 0 && Ensure() && inTransition_; }
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) {
    if (!IsInTransition(layer)) return {};
    AnimatorTransitionInfo t;
    t.duration = transDuration_;
    t.normalizedTime = transDuration_ > 0.f ? std::min(1.f, transElapsed_ / transDuration_) : 1.f;
    t.anyState = transAny_;
    return t;
}

// ---- stepping ----

void Animator::Update(float dt) { Advance(dt); }

// `from`, `to` and `fresh` describe the stretch just played, and `gen` is the generation at the
// start of the step. The due indices are collected first and sent afterwards, in order.
void Animator::FireEvents(int state, double from, double to, bool fresh, uint32_t gen) {
    auto keep = ctrl_;  // an event may rebind the controller
    const AnimatorState& st = keep->states[static_cast<size_t>(state)];
    if (st.events.empty()) return;
    due_.clear();
    anim_detail::CollectEvents(st.events, from, to, st.loop, fresh, due_);
    if (due_.empty()) return;
    // due_ stays ours while we send: a nested step of this animator is refused (advancing_).
    Object* o = gameObject();
    for (size_t k = 0; k < due_.size(); ++k) {
        // Checked again before each event, because the previous handler may have switched state,
        // rebound the controller, or disabled or destroyed the object. The remaining events are
        // then dropped.
        if (generation_ != gen || !alive() || !o->activeInHierarchy() || !enabled()) return;
        anim_detail::SendEvent(*o, st.events[due_[k]], "Animator", warnedEvents_);
    }
}

// True when the exit time, if there is one, is met in this step and all conditions hold. With an
// empty condition list the exit time alone decides.
bool Animator::Check(const AnimatorTransition& t, double from, double to, bool fresh) const {
    if (t.hasExitTime) {
        double e = t.exitTime;
        // Below 1 the exit time is a moment in each pass, not a threshold. If the conditions fail
        // at that moment, the transition has to wait for the next pass, and a step that runs
        // backwards cannot meet it.
        if (e < 1.0) {
            // Met once per pass, when the time crosses the fraction e.
            if (to < from) return false;
            // The window runs from just past `from` to just past `to`, so consecutive steps
            // neither miss nor repeat a crossing on their shared border. A fresh state lowers the
            // start so that a crossing exactly there counts.
            double lo = fresh ? from - kEps : from + kEps, hi = to + kEps;
            // k is the latest pass whose crossing has been reached. With e = 0.75, a step from 1.7
            // to 1.8 gives k = 1, and 1.75 lies in the window. The step from 1.8 to 1.9 also gives
            // k = 1, but 1.75 is now behind it, so the check fails until 2.75.
            double k = std::floor(hi - e);
            if (!(k >= 0.0 && k + e > lo)) return false;
        } else if (to + kEps < e) {
            // From 1 upwards the exit time is a threshold on total passes and stays met: 2.5 opens
            // halfway through the third pass and remains open.
            return false;
        }
    }
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        auto type = ctrl_->parameters[static_cast<size_t>(c.parameter)].type;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = type == PT::Int ? v.i > c.intThreshold : v.f > c.threshold;
                break;
            case ConditionMode::Less:
                ok = type == PT::Int ? v.i < c.intThreshold : v.f < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v.i == c.intThreshold;
                break;
            case ConditionMode::NotEqual:
                ok = v.i != c.intThreshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Common end of CrossFade and of controller transitions; target must be a valid state index.
void Animator::Begin(int target, float offset, float seconds, bool anyState) {
    ++generation_;
    // Written as a negation so that NaN, like zero or a negative duration, jumps straight to the
    // target without a blend.
    if (!(seconds > 0.f)) {
        inTransition_ = false;
        next_ = Slot{};
        cur_ = Slot{target, offset, true};
        return;
    }
    // A blend that starts while another runs keeps the source and replaces the target.
    next_ = Slot{target, offset, true};
    inTransition_ = true;
    transAny_ = anyState;
    transElapsed_ = 0.f;
    transDuration_ = seconds;
}

void Animator::Start(const AnimatorTransition& t, bool anyState) {
    // Consumes the triggers named by the transition taken. Triggers used only by other transitions
    // stay set.
    for (const AnimatorCondition& c : t.conditions)
        if (ctrl_->parameters[static_cast<size_t>(c.parameter)].type == PT::Trigger)
            values_[static_cast<size_t>(c.parameter)].b = false;
    // Has to be worked out before Begin, which may already replace cur_.
    float seconds =
        t.hasFixedDuration ? t.duration : t.duration * ctrl_->states[static_cast<size_t>(cur_.state)].length;
    Begin(t.target, t.offset, seconds, anyState);
}

// One step: move the clocks, fire events, then finish a blend or start at most one transition. A
// new transition first advances on the next step; leftover time is not carried over.
void Animator::Advance(float dt) {
    // An event handler that calls Update on this animator lands here and is refused, which
    // protects due_ and the slots in use.
    if (advancing_ || !Ensure()) return;
    float d = dt * speed;
    // Also rejects NaN and negative products, so a negative animator speed freezes; only a state's
    // own speed can run time backwards.
    if (!(d > 0.f) || !std::isfinite(d)) return;  // frozen
    // Every exit below has to clear this flag, or the animator would never step again.
    advancing_ = true;
    // Holds the controller for the whole step, since `states` refers into it and a handler may
    // bind another one.
    auto keep = ctrl_;
    const auto& states = keep->states;
    uint32_t gen = generation_;

    const AnimatorState& cs = states[static_cast<size_t>(cur_.state)];
    // The old time and fresh flag are saved before the clock moves, as events and exit times both
    // need the stretch covered.
    double curFrom = cur_.time;
    bool curFresh = cur_.fresh;
    // Seconds become passes: 0.1 seconds at state speed 2 in a 0.5 second clip adds 0.4. The time
    // is not wrapped, so its whole part goes on counting passes.
    cur_.time += static_cast<double>(d) * cs.speed / cs.length;
    cur_.fresh = false;

    bool blending = inTransition_;
    double nextFrom = 0.0;
    bool nextFresh = false;
    if (blending) {
        const AnimatorState& ns = states[static_cast<size_t>(next_.state)];
        nextFrom = next_.time;
        nextFresh = next_.fresh;
        next_.time += static_cast<double>(d) * ns.speed / ns.length;
        next_.fresh = false;
        transElapsed_ += d;
    }

    // The clocks have already moved, so handlers read the new time. With fireEvents off, the
    // events passed are skipped for good, not saved up.
    if (fireEvents) {
        // The source keeps firing its events while it blends out.
        FireEvents(cur_.state, curFrom, cur_.time, curFresh, gen);
        if (blending && generation_ == gen && alive()) FireEvents(next_.state, nextFrom, next_.time, nextFresh, gen);
    }
    if (generation_ != gen || !alive()) {  // an event played another state, or destroyed the object
        advancing_ = false;
        return;
    }

    if (blending) {
        // The small tolerance keeps rounding in the summed steps from costing an extra frame. The
        // target keeps the time it gathered during the blend. Transitions are not examined while
        // blending, nor in the step that ends the blend.
        if (transElapsed_ >= transDuration_ - 1e-6f) {
            cur_ = next_;
            next_ = Slot{};
            inTransition_ = false;
        }
        advancing_ = false;
        return;
    }

    // Any-state transitions come before the state's own, and within each list the first match
    // wins, so their order in the controller is their priority.
    for (const AnimatorTransition& t : keep->anyStateTransitions) {
        // Without this, a condition that stays true would restart the state it had just entered.
        if (!t.canTransitionToSelf && t.target == cur_.state) continue;
        if (Check(t, curFrom, cur_.time, curFresh)) {
            Start(t, true);
            advancing_ = false;
            return;
        }
    }
    for (const AnimatorTransition& t : states[static_cast<size_t>(cur_.state)].transitions) {
        if (Check(t, curFrom, cur_.time, curFresh)) {
            Start(t, false);
            break;
        }
    }
    advancing_ = false;
}

}  // namespace engine
