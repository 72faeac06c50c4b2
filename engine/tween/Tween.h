#pragma once
// Tweens: a value animated from a start to an end over a duration with an ease.
//
// The generic form goes through a getter and a setter, so anything can be animated:
//
//   Tween t = Tweens::To([this] { return alpha; }, [this](float a) { alpha = a; }, 0.f, 0.5f)
//                 .SetEase(Ease::InQuad).SetTarget(this, gameObject()).OnComplete([this] { Hide(); });
//
// Overloads exist for float, Vector2, Vector3, Vector4 (also Color) and Quaternion (slerped).
// Tweens::Virtual animates a plain number into a callback; the transform conveniences below
// (Move, Rotate, Scale, Punch..., Shake..., Jump, Path) are built on the same core.
//
// Time. Tweens advance once per frame, after LateUpdate, by Time::deltaTime (scaled, the
// default) or Time::unscaledDeltaTime (SetUpdate(true), or Tweens::defaults.unscaled). A tween
// advances first in the tween update after its creation: the same frame when it was created in
// Update or LateUpdate, the next one when it was created during the tween update (by a tween's
// callback). At a frame time of 0 (time scale 0 for a scaled tween) nothing happens. After
// SetDelay(d) the tween waits d seconds of its own clock first.
//
// Values. The start value is read through the getter when the tween starts, that is when its
// delay is over, so a tween queued behind another one starts where the first ended. With
// SetRelative the given end is an offset from that start. From() turns the tween around at
// once: the current value becomes the end and the given value is applied immediately. At the end
// of its duration a tween writes its end value exactly and holds it.
//
// Loops. SetLoops(n, type), n = -1 for endless: Restart jumps back to the start, Yoyo plays
// backwards every second loop, Incremental moves start and end on by the change each loop.
//
// Callbacks, in this order: OnStart (once, when the delay is over and the start value read),
// OnUpdate (every advance), OnStepComplete (each loop's end), OnComplete (the last loop's end),
// OnKill (when the tween goes away, after OnComplete when it completes). A callback that throws
// is logged and the others go on; a getter or setter that throws drops its tween (logged). A
// callback may kill, complete or restart any tween, its own included, but should not replace its
// own callback while it runs.
//
// Lifetime. A tween is killed when it completes (unless SetAutoKill(false)), by Kill, by
// Tweens::Kill(target), Tweens::KillAll, and when the runtime resets. A tween whose linked
// object (SetLink) or target owner (SetTarget's second argument) is destroyed is dropped at once
// without any callback: use that whenever a getter or setter touches an object. The transform
// conveniences own their transform's object that way and use the Transform's address as
// target, so Tweens::Kill(&transform) stops all of them; conveniences for other components
// should likewise take the component's transform as target and its object as owner.
//
// Handles (Tween, Sequence) are small values that can be kept freely: once the tween is gone
// they read as inactive and every call on them does nothing.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;

enum class LoopType { Restart, Yoyo, Incremental };

// How a rotation tween reaches its Euler end: Fast takes the shortest way; FastBeyond360 turns
// each angle from the start angles by the difference as given, so (0, 0, 360) makes a full turn;
// WorldAxisAdd and LocalAxisAdd add the given angles about world or local axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

enum class PathType { Linear, CatmullRom };

namespace tween_detail {
struct Core;
struct Access;
}  // namespace tween_detail

// What every tween handle can be asked and told. A default handle refers to nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    // Not killed yet (a completed tween with auto-kill off stays active until killed).
    bool IsActive() const;
    // Active, not paused and not complete (a tween in its delay is playing).
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played since the delay ended, over all loops or within the current one.
    float Elapsed(bool includeLoops = true) const;
    // Length of one loop or of all loops (infinity for endless loops); 0 for a dead tween.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    void Pause() const;
    void Play() const;
    // Back to the start values captured at its first start, playing, the delay again unless told.
    void Restart(bool includeDelay = true) const;
    // Jumps to the end (of the current loop for endless loops) with the callbacks of the way.
    void Complete() const;
    // Kills the tween; with complete it first jumps to the end, so OnComplete runs.
    void Kill(bool complete = false) const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle& o) const { return index_ == o.index_ && generation_ == o.generation_; }

protected:
    tween_detail::Core* core() const;
    void SetDelayImpl(float seconds) const;
    void SetEaseImpl(Ease ease, float param, float period) const;
    void SetEaseCurveImpl(const AnimationCurve& curve) const;
    void SetLoopsImpl(int loops, LoopType type) const;
    void SetUpdateImpl(bool unscaled) const;
    void SetIdImpl(std::string id) const;
    void SetTargetImpl(const void* target, Object* owner) const;
    void SetLinkImpl(Object* object) const;
    void SetAutoKillImpl(bool autoKill) const;
    void SetRelativeImpl(bool relative) const;
    void SetSpeedBasedImpl(bool speedBased) const;
    void FromImpl(bool relative) const;
    enum class Callback { Start, Update, StepComplete, Complete, Kill };
    void SetCallbackImpl(Callback which, std::function<void()> fn) const;

private:
    friend struct tween_detail::Access;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// The settings, as a chain: Tweens::Scale(t, 1.f, 0.3f).SetEase(Ease::OutBack).SetDelay(1.f).
// Settings that shape timing (delay, loops, speed) only count before the tween starts.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    Self& SetDelay(float seconds) { SetDelayImpl(seconds); return self(); }
    // Default: Tweens::defaults.ease (OutQuad).
    Self& SetEase(Ease ease) { SetEaseImpl(ease, std::numeric_limits<float>::quiet_NaN(), 0.f); return self(); }
    // Back: overshoot; Elastic: amplitude and period (see Ease.h).
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.f) {
        SetEaseImpl(ease, overshootOrAmplitude, period);
        return self();
    }
    // A custom ease: the curve is read over its own key range (normally 0 to 1).
    Self& SetEase(const AnimationCurve& curve) { SetEaseCurveImpl(curve); return self(); }
    // loops = -1 plays forever; 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { SetLoopsImpl(loops, type); return self(); }
    // true: real time, independent of Time::timeScale.
    Self& SetUpdate(bool unscaled) { SetUpdateImpl(unscaled); return self(); }
    Self& SetId(std::string id) { SetIdImpl(std::move(id)); return self(); }
    // The key Tweens::Kill(target) and IsTweening find it by and, when given, the object whose
    // destruction drops it (an owner set before, as by the transform conveniences, stays).
    Self& SetTarget(const void* target, Object* owner = nullptr) { SetTargetImpl(target, owner); return self(); }
    // Drops the tween, without callbacks, when the object is destroyed.
    Self& SetLink(Object* object) { SetLinkImpl(object); return self(); }
    // false keeps a completed tween (it can Restart) until it is killed.
    Self& SetAutoKill(bool autoKill) { SetAutoKillImpl(autoKill); return self(); }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) { SetRelativeImpl(relative); return self(); }
    // The duration given at creation is a speed in units (degrees for rotations) per second.
    Self& SetSpeedBased(bool speedBased = true) { SetSpeedBasedImpl(speedBased); return self(); }
    // From the given value to the current one (read now); the given value is applied at once.
    // With relative, the given value is an offset from the current one.
    Self& From(bool relative = false) { FromImpl(relative); return self(); }

    Self& OnStart(std::function<void()> fn) { SetCallbackImpl(Callback::Start, std::move(fn)); return self(); }
    Self& OnUpdate(std::function<void()> fn) { SetCallbackImpl(Callback::Update, std::move(fn)); return self(); }
    Self& OnStepComplete(std::function<void()> fn) {
        SetCallbackImpl(Callback::StepComplete, std::move(fn));
        return self();
    }
    Self& OnComplete(std::function<void()> fn) { SetCallbackImpl(Callback::Complete, std::move(fn)); return self(); }
    Self& OnKill(std::function<void()> fn) { SetCallbackImpl(Callback::Kill, std::move(fn)); return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {};

// A timeline of tweens, intervals and callbacks. Its children are placed when it starts: Append
// puts a tween after everything so far, Join beside the last appended one, Insert at a time.
// Children belong to the sequence from then on (their own update mode is ignored, endless loops
// count as one) and die with it. A sequence plays with a linear ease; Yoyo loops play it
// backwards (values only: callbacks and the children's callbacks run on forward play),
// Incremental ones restart it. Nothing can be added once it has started.
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence& Append(const TweenHandle& tween);
    Sequence& Join(const TweenHandle& tween);
    Sequence& Insert(float atSeconds, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

struct TweenDefaults {
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool autoKill = true;
};

class Tweens {
public:
    // Settings new tweens start with; back to these values when the runtime resets.
    static inline TweenDefaults defaults;

    // ---- the generic core ----
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 endValue,
                    float duration);
    static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion endValue,
                    float duration);
    // A number from `from` to `to` handed to onUpdate every advance; no target of its own.
    static Tween Virtual(float from, float to, float duration, std::function<void(float)> onUpdate);
    // Calls fn after the given seconds (scaled unless told), as the OnComplete of a tween.
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);
    static Sequence NewSequence();

    // ---- transforms (world or local position, rotation and scale) ----
    static Tween Move(Transform& t, Vector3 endValue, float duration);
    static Tween MoveX(Transform& t, float endValue, float duration);
    static Tween MoveY(Transform& t, float endValue, float duration);
    static Tween MoveZ(Transform& t, float endValue, float duration);
    static Tween LocalMove(Transform& t, Vector3 endValue, float duration);
    static Tween LocalMoveX(Transform& t, float endValue, float duration);
    static Tween LocalMoveY(Transform& t, float endValue, float duration);
    static Tween LocalMoveZ(Transform& t, float endValue, float duration);
    // Euler angles in degrees.
    static Tween Rotate(Transform& t, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
    static Tween RotateQuaternion(Transform& t, Quaternion endValue, float duration);
    static Tween LocalRotateQuaternion(Transform& t, Quaternion endValue, float duration);
    // Turns the forward axis towards a world point (the rotation is worked out at the start).
    static Tween LookAt(Transform& t, Vector3 towards, float duration, Vector3 up = Vec3::up);
    // Local scale.
    static Tween Scale(Transform& t, float endValue, float duration);
    static Tween Scale(Transform& t, Vector3 endValue, float duration);

    // Punches swing the local value towards start + punch and back, `vibrato` swings a second,
    // each one smaller; elasticity (0..1) is how far the swings go past the start. They end
    // exactly at the start. Linear ease unless set.
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
    // Euler degrees.
    static Tween PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);

    // Shakes jump the local value about the start: `vibrato` moves a second, each in a random
    // direction (engine::Random) that turns up to `randomness` degrees away from straight back;
    // strength is per axis; with fadeOut the moves shrink to nothing. They end at the start.
    static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    // Euler degrees.
    static Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, float strength = 90.f, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.f,
                            bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true);

    // Moves to endValue while hopping numJumps times up to jumpPower (along world or parent up).
    static Tween Jump(Transform& t, Vector3 endValue, float jumpPower, int numJumps, float duration);
    static Tween LocalJump(Transform& t, Vector3 endValue, float jumpPower, int numJumps, float duration);

    // From the position at the start through every waypoint, at an even speed (lengths measured
    // with `resolution` samples per segment). With lookAhead > 0 the transform faces the point
    // that far ahead along the path (as a fraction of the whole path).
    static Tween Path(Transform& t, std::vector<Vector3> waypoints, float duration,
                      PathType type = PathType::CatmullRom, int resolution = 10, float lookAhead = 0.f);
    static Tween LocalPath(Transform& t, std::vector<Vector3> waypoints, float duration,
                           PathType type = PathType::CatmullRom, int resolution = 10, float lookAhead = 0.f);

    // ---- control by target, id or all ----
    // Each returns how many tweens it touched. Kill and KillById find tweens inside sequences
    // too (killing one leaves a gap in its sequence, and it is not completed); Complete, Pause,
    // Play and KillAll act on whole tweens and sequences.
    static int Kill(const void* target, bool complete = false);
    static int KillById(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const void* target);
    static int Pause(const void* target);
    static int Play(const void* target);
    // A live tween on the target that has not completed (paused ones count).
    static bool IsTweening(const void* target);
    // Live tweens, those inside sequences included.
    static int ActiveCount();
};

}  // namespace engine
