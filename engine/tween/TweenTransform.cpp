// Tweens of a transform: moves, rotations, scales, punches, shakes, jumps and paths.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using tween_detail::Access;
using tween_detail::Core;
using tween_detail::Plugin;
using tween_detail::ValuePlugin;

namespace {

// Builds the tweens that move, turn, scale, punch, shake, hop or carry a Transform along a path.
// The public functions hand either a getter and setter or one of the plugins below to OnTransform,
// which replaces a negative or non-finite duration with 0 and ties the tween to the transform and
// its object. In the plugins, Begin (or SetFrom for rotations) captures the start and must come
// before Apply. Apply then computes the value afresh from that captured state, so rounding doesn't
// build up from frame to frame. Length gives the distance for speed-based tweens where a plugin
// defines one.
float SafeDuration(float d) { return std::isfinite(d) ? std::max(0.f, d) : 0.f; }

// Every transform tween keys on its transform and dies with its object, so its setters never
// touch a destroyed transform.
Tween OnTransform(Transform& t, std::unique_ptr<Plugin> plugin, float duration) {
    Tween tw = tween_detail::NewTween(std::move(plugin), SafeDuration(duration));
    tw.SetTarget(&t, t.gameObject());
    return tw;
}

// T can't be deduced from a lambda passed as a std::function, so callers name it, as in
// ValueOn<float>.
template <class T>
Tween ValueOn(Transform& t, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return OnTransform(t, std::make_unique<ValuePlugin<T>>(std::move(get), std::move(set), end), duration);
}

// One axis of a position, world or local.
Tween AxisMove(Transform& t, int axis, bool local, float end, float duration) {
    // The lambdas outlive this call, so they carry a copy of the pointer. The owner set in
    // OnTransform is what keeps it from being used after the object is gone.
    Transform* tr = &t;
    if (local)
        return ValueOn<float>(
            t, [tr, axis] { return tr->localPosition()[axis]; },
            [tr, axis](float v) {
                // The whole position is read again on every write and only one axis replaced, so a
                // tween of X and another of Y can run together, and other code may move the
                // remaining axes.
                Vector3 p = tr->localPosition();
                p[axis] = v;
                tr->SetLocalPosition(p);
            },
            end, duration);
    return ValueOn<float>(
        t, [tr, axis] { return tr->position()[axis]; },
        [tr, axis](float v) {
            // Here the kept axes are world axes. Under a rotated parent, one world axis can change
            // several local ones.
            Vector3 p = tr->position();
            p[axis] = v;
            tr->SetPosition(p);
        },
        end, duration);
}

Quaternion GetRotation(const Transform& t, bool local) { return local ? t.localRotation() : t.rotation(); }
void SetRotation(Transform& t, bool local, const Quaternion& q) {
    if (local) t.SetLocalRotation(q);
    else t.SetRotation(q);
}

// Keeps both ends as quaternions and as Euler angles because the modes differ: Fast blends startQ
// and endQ, FastBeyond360 blends startE and endE, and the two add modes use only startQ and input.
struct RotatePlugin : Plugin {
    Transform* tr;
    bool local;
    RotateMode mode;
    Vector3 input;
    // Identity, in glm's w, x, y, z constructor order.
    Quaternion startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};
    Vector3 startE{0.f}, endE{0.f};

    RotatePlugin(Transform* t, bool l, RotateMode m, Vector3 v) : tr(t), local(l), mode(m), input(v) {}

    void Begin(Core& c) override {
        startQ = GetRotation(*tr, local);
        startE = Quat::EulerAngles(startQ);
        // A relative end is added angle by angle, before conversion to a quaternion. In Fast mode
        // the size of the turn is then lost: from yaw 90 with a relative 270 the end is 360, the
        // same as 0, and the tween turns back 90 degrees.
        endE = c.relative ? startE + input : input;
        endQ = Quat::Euler(endE);
    }
    void Apply(Core&, float e, float, int loop) override {
        // Finished Incremental loops count as whole turns on top of the eased part. With input (0,
        // 90, 0), loop 2 and e = 0.5, an add mode turns by 90 * 2.5 = 225 degrees.
        const float k = static_cast<float>(loop);
        switch (mode) {
            case RotateMode::Fast: {
                // At e == 1 endQ itself is written, so the end carries no slerp rounding.
                Quaternion q = e == 1.f ? endQ : tween_detail::SlerpUnclamped(startQ, endQ, e);
                // endQ * inverse(startQ) is the turn one loop makes. It multiplies from the left,
                // so applying it `loop` times continues from where the last loop ended. From yaw 0
                // to 90, loop 2 at e = 0.5 gives 180 + 45 = 225.
                if (loop > 0) q = tween_detail::QuatPow(endQ * glm::inverse(startQ), loop) * q;
                SetRotation(*tr, local, q);
                break;
            }
            case RotateMode::FastBeyond360:
                // Plain interpolation of the angles, with no shortest way: from 0 to 360, e = 0.25
                // gives 90 degrees.
                SetRotation(*tr, local, Quat::Euler(startE + (endE - startE) * (k + e)));
                break;
            // Multiplying on the left turns about the world axes, or the parent's axes for a local
            // rotation. The next case multiplies on the right and so turns about the transform's
            // own axes.
            case RotateMode::WorldAxisAdd: SetRotation(*tr, local, Quat::Euler(input * (k + e)) * startQ); break;
            case RotateMode::LocalAxisAdd: SetRotation(*tr, local, startQ * Quat::Euler(input * (k + e))); break;
        }
    }
    bool SetFrom(Core&, bool relative) override {
        // The add modes are refused before anything is read or written, since their input is an
        // amount to turn, not a rotation to start from.
        if (mode != RotateMode::Fast && mode != RotateMode::FastBeyond360) return false;
        // The current rotation has to be read as the end before SetRotation below overwrites it.
        // With relative, yaw 30 and an input of 60, the tween starts at 90 and returns to 30.
        endQ = GetRotation(*tr, local);
        endE = Quat::EulerAngles(endQ);
        startE = relative ? endE + input : input;
        startQ = Quat::Euler(startE);
        SetRotation(*tr, local, startQ);
        return true;
    }
    // Degrees for one loop. The Euler modes use the length of the angle vector, so a change of
    // (30, 40, 0) counts as 50, while Fast uses the angle of the single turn between the two
    // rotations.
    float Length() const override {
        switch (mode) {
            case RotateMode::Fast: return Quat::Angle(startQ, endQ);
            case RotateMode::FastBeyond360: return glm::length(endE - startE);
            default: return glm::length(input);
        }
    }
};

// Direction and end rotation are fixed in Begin, so moving the transform during the tween doesn't
// change where it ends up facing. Relative mode and the loop index are not used, so an Incremental
// loop replays the same turn.
struct LookAtPlugin : Plugin {
    Transform* tr;
    Vector3 towards, up;
    Quaternion startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};

    LookAtPlugin(Transform* t, Vector3 p, Vector3 u) : tr(t), towards(p), up(u) {}
    void Begin(Core&) override {
        startQ = tr->rotation();
        Vector3 dir = towards - tr->position();
        // A point within about 1e-6 units of the transform gives no usable direction. The end then
        // equals the start and the tween holds the rotation.
        endQ = Vec3::SqrMagnitude(dir) > 1e-12f ? Quat::LookRotation(dir, up) : startQ;
    }
    void Apply(Core&, float e, float, int) override {
        tr->SetRotation(e == 1.f ? endQ : tween_detail::SlerpUnclamped(startQ, endQ, e));
    }
    float Length() const override { return Quat::Angle(startQ, endQ); }
};

enum class Channel { Position, Rotation, Scale };

// Reads and writes the local channel a punch or shake works on.
struct LocalChannel {
    // The plugins initialise this struct as ch{t, c}, so tr and channel must stay the first two
    // members, in this order.
    Transform* tr;
    Channel channel;
    Vector3 startV{0.f};
    Quaternion startQ{1, 0, 0, 0};

    // Must run before Restore or Offset. Only the start value that fits the channel is filled; the
    // other keeps its default.
    void Capture() {
        if (channel == Channel::Rotation) startQ = tr->localRotation();
        else startV = channel == Channel::Position ? tr->localPosition() : tr->localScale();
    }
    void Restore() {
        if (channel == Channel::Rotation) tr->SetLocalRotation(startQ);
        else if (channel == Channel::Position) tr->SetLocalPosition(startV);
        else tr->SetLocalScale(startV);
    }
    // Rotation offsets are Euler degrees about the local axes.
    void Offset(const Vector3& o) {
        // Offsets are measured from the captured start, not from the last written value. Scale is
        // added too, not multiplied: a start of 2 with an offset of 0.5 gives 2.5.
        if (channel == Channel::Rotation) tr->SetLocalRotation(startQ * Quat::Euler(o));
        else if (channel == Channel::Position) tr->SetLocalPosition(startV + o);
        else tr->SetLocalScale(startV + o);
    }
};

// Swings about the start, each swing smaller, the first one reaching the full punch.
struct PunchPlugin : Plugin {
    LocalChannel ch;
    Vector3 punch;
    int vibrato;
    float elasticity;
    // Number of half sine waves over the tween, a whole number of at least 1 once Begin has run.
    float swings = 1.f;

    // std::clamp lets NaN through, so a non-finite elasticity is caught first and becomes 1.
    PunchPlugin(Transform* t, Channel c, Vector3 p, int v, float el)
        : ch{t, c}, punch(p), vibrato(v), elasticity(std::isfinite(el) ? std::clamp(el, 0.f, 1.f) : 1.f) {}
    void Begin(Core& c) override {
        ch.Capture();
        // Rounding to a whole number brings the sine back to zero at e = 1, so the motion meets
        // the start without a jump. A vibrato of 10 over 0.5 s gives 5 swings; over 0.04 s, 0.4
        // rounds to 0 and is raised to 1.
        swings = std::max(1.f, std::round(static_cast<float>(std::max(0, vibrato)) * c.duration));
    }
    void Apply(Core&, float e, float, int) override {
        // The captured value is written back at both ends, as the sine is not exactly zero there
        // in floats. An ease that leaves the range 0 to 1 holds the start value meanwhile.
        if (e >= 1.f || e <= 0.f) {
            ch.Restore();
            return;
        }
        // Half a sine per swing; swings back past the start are shortened by the elasticity.
        float wave = std::sin(Mathf::PI * swings * e);
        // With elasticity 0 every second swing is flattened, and the value rests at the start for
        // its length.
        if (wave < 0.f) wave *= elasticity;
        // The sine first reaches 1 at this progress. The envelope stays at 1 until then and falls
        // in a straight line to 0 at e = 1. With 5 swings the peak is at 0.1, and the opposite one
        // at e = 0.3 is scaled by 0.7 / 0.9, about 0.78. As swings is at least 1, peak is at most
        // 0.5 and the divisor can't be zero.
        const float peak = 1.f / (2.f * swings);
        const float envelope = std::min(1.f, (1.f - e) / (1.f - peak));
        ch.Offset(punch * (wave * envelope));
    }
};

// Jumps between random points about the start, then back to it.
struct ShakePlugin : Plugin {
    LocalChannel ch;
    Vector3 strength;
    int vibrato;
    float randomness;
    bool fadeOut;
    std::vector<Vector3> points;  // offset at the end of each move; the last is zero

    ShakePlugin(Transform* t, Channel c, Vector3 s, int v, float r, bool f)
        : ch{t, c}, strength(s), vibrato(v), randomness(std::isfinite(r) ? std::clamp(r, 0.f, 180.f) : 90.f),
          fadeOut(f) {}

    void Begin(Core& c) override {
        ch.Capture();
        const float perSecond = static_cast<float>(std::max(0, vibrato));
        // At least one move, even for a zero duration or vibrato. 10 a second over 1 s makes 10
        // random points, plus the zero point that leads back.
        const int moves = std::max(1, static_cast<int>(std::round(perSecond * c.duration)));
        points.clear();
        points.reserve(static_cast<size_t>(moves) + 1);
        Vector3 dir = Random::onUnitSphere();
        for (int i = 0; i < moves; ++i) {
            if (i > 0) {
                // Roughly back the other way, turned by up to `randomness` degrees.
                Vector3 back = -dir;
                // The axis is perpendicular to `back`, so the rotation below turns the direction
                // by the full random angle. With randomness 0 the shake stays on one line.
                Vector3 axis = Vec3::Cross(back, Random::onUnitSphere());
                // A random vector nearly parallel to `back` gives an axis too short to normalise.
                // Up replaces it unless `back` is itself close to vertical, where right is used.
                if (Vec3::SqrMagnitude(axis) < 1e-8f)
                    axis = Vec3::Cross(back, std::fabs(back.y) < 0.9f ? Vec3::up : Vec3::right);
                dir = Quat::AngleAxis(Random::Range(-randomness, randomness), Vec3::Normalized(axis)) * back;
            }
            // Falls from 1 for the first point to 1 / moves for the last random one: with 10
            // moves, 1.0 down to 0.1.
            const float fade = fadeOut ? static_cast<float>(moves - i) / static_cast<float>(moves) : 1.f;
            // The product is per axis, so a strength of 0 keeps that axis still. `dir` itself
            // stays at unit length, as the next move is derived from it.
            points.push_back(dir * strength * fade);
        }
        points.push_back(Vector3(0.f));
    }
    void Apply(Core&, float e, float, int) override {
        if (e >= 1.f || e <= 0.f || points.empty()) {
            ch.Restore();
            return;
        }
        // Every move takes an equal share of the progress. With 11 points, e = 0.5 gives f = 5.5:
        // halfway from points[4] to points[5].
        const float f = e * static_cast<float>(points.size());
        // For e just below 1 the product can round up to points.size(), so the index is capped.
        const size_t i = std::min(points.size() - 1, static_cast<size_t>(f));
        const float u = f - static_cast<float>(i);
        const Vector3 from = i == 0 ? Vector3(0.f) : points[i - 1];
        ch.Offset(from + (points[i] - from) * u);
    }
};

Vector3 GetPosition(const Transform& t, bool local) { return local ? t.localPosition() : t.position(); }
void SetPosition(Transform& t, bool local, const Vector3& p) {
    if (local) t.SetLocalPosition(p);
    else t.SetPosition(p);
}

// The eased progress drives the straight way from start to end, the linear progress the hops. The
// loop index is not used, so an Incremental loop repeats the same jump.
struct JumpPlugin : Plugin {
    Transform* tr;
    bool local;
    Vector3 input;
    float power;
    int jumps;
    Vector3 start{0.f}, end{0.f};

    JumpPlugin(Transform* t, bool l, Vector3 e, float p, int n)
        : tr(t), local(l), input(e), power(p), jumps(std::max(1, n)) {}
    void Begin(Core& c) override {
        start = GetPosition(*tr, local);
        end = c.relative ? start + input : input;
    }
    void Apply(Core&, float e, float linear, int) override {
        Vector3 p = e == 1.f ? end : start + (end - start) * e;
        // No hop is added at the very start or end, so the landing writes exactly `end`.
        if (linear > 0.f && linear < 1.f) {
            // One parabola per jump, over linear time so every hop takes as long.
            float f = linear * static_cast<float>(jumps);
            // The fraction is the progress within the current hop, and 4f(1 - f) peaks at 1 for f
            // = 0.5. With 2 jumps and a power of 3, linear 0.25 is the top of the first hop, 3
            // units up; linear 0.5 is back on the line.
            f -= std::floor(f);
            p.y += power * 4.f * f * (1.f - f);
        }
        SetPosition(*tr, local, p);
    }
    // The straight distance only; the height of the hops doesn't count towards a speed.
    float Length() const override { return Vec3::Distance(start, end); }
};

struct PathPlugin : Plugin {
    Transform* tr;
    bool local;
    std::vector<Vector3> waypoints;
    // Must stay declared before `resolution`, whose initialiser reads it: members are initialised
    // in declaration order. A straight segment needs only one sample.
    PathType type;
    int resolution;
    float lookAhead;
    std::vector<Vector3> points;  // start, then the waypoints
    std::vector<float> lengths;   // path length at each sample, resolution samples per segment
    float total = 0.f;

    PathPlugin(Transform* t, bool l, std::vector<Vector3> w, PathType ty, int res, float look)
        : tr(t), local(l), waypoints(std::move(w)), type(ty),
          resolution(type == PathType::Linear ? 1 : std::clamp(res, 1, 100)),
          lookAhead(std::isfinite(look) ? std::max(0.f, look) : 0.f) {}

    Vector3 Point(int segment, float u) const {
        if (type == PathType::Linear) return points[segment] + (points[segment + 1] - points[segment]) * u;
        return tween_detail::CatmullRomPoint(points, segment, u);
    }
    Vector3 Sample(int j) const {
        // The last sample would fall in a segment past the end, so it is read as u = 1 of the last
        // one. With 3 waypoints and resolution 10, sample 30 becomes segment 2 at (30 - 20) / 10.
        const int segment = std::min(j / resolution, static_cast<int>(points.size()) - 2);
        return Point(segment, static_cast<float>(j - segment * resolution) / static_cast<float>(resolution));
    }
    // The point a fraction `f` of the path's length along it.
    Vector3 At(float f) const {
        // Progress outside 0 to 1 holds an end point, so an overshooting ease doesn't leave the
        // path. A path of zero length stays at its first point.
        if (f >= 1.f) return points.back();
        if (f <= 0.f || total <= 0.f) return points.front();
        const float d = f * total;
        // Finds the first sample farther along than d; the one before it opens the span that
        // contains d. The clamp keeps both j and j + 1 valid indices if rounding puts d at the
        // very end.
        size_t j = static_cast<size_t>(std::upper_bound(lengths.begin(), lengths.end(), d) - lengths.begin());
        j = std::clamp<size_t>(j, 1, lengths.size() - 1) - 1;
        const float span = lengths[j + 1] - lengths[j];
        const float frac = span > 0.f ? (d - lengths[j]) / span : 0.f;
        // Converts back to segments. For a linear path with lengths 0, 2, 10 and f = 0.6, d is 6,
        // which lies halfway through the second span, so s = 1.5: the middle of segment 1.
        const float s = (static_cast<float>(j) + frac) / static_cast<float>(resolution);
        const int segment = std::min(static_cast<int>(s), static_cast<int>(points.size()) - 2);
        return Point(segment, s - static_cast<float>(segment));
    }

    void Begin(Core& c) override {
        const Vector3 start = GetPosition(*tr, local);
        points.clear();
        points.reserve(waypoints.size() + 1);
        points.push_back(start);
        // Relative waypoints are all offsets from the start position, not from the waypoint
        // before.
        for (const Vector3& w : waypoints) points.push_back(c.relative ? start + w : w);
        const int samples = static_cast<int>(points.size() - 1) * resolution;
        lengths.assign(1, 0.f);
        lengths.reserve(static_cast<size_t>(samples) + 1);
        Vector3 prev = points.front();
        for (int j = 1; j <= samples; ++j) {
            Vector3 p = Sample(j);
            // Lengths are sums of straight chords, so a curve measures slightly short; a higher
            // resolution brings it closer and evens out the speed.
            lengths.push_back(lengths.back() + Vec3::Distance(prev, p));
            prev = p;
        }
        total = lengths.back();
    }
    void Apply(Core&, float e, float, int) override {
        const Vector3 p = At(e);
        SetPosition(*tr, local, p);
        if (lookAhead > 0.f) {
            Vector3 dir = At(std::min(1.f, e + lookAhead)) - p;
            // Near the end the point ahead is capped at the last point and the direction would
            // shrink to nothing. The line from a point behind to the end is used instead: with
            // lookAhead 0.1 and e = 0.95, from 0.85 to the end.
            if (e + lookAhead > 1.f && total > 0.f) dir = points.back() - At(std::max(0.f, e - lookAhead));
            // With almost no direction the rotation is left as it is.
            if (Vec3::SqrMagnitude(dir) > 1e-10f) SetRotation(*tr, local, Quat::LookRotation(dir));
        }
    }
    float Length() const override { return total; }
};

// The linear ease replaces the default, keeping the swings evenly spaced in time. A later SetEase
// by the caller still overrides it.
Tween PunchOn(Transform& t, Channel c, Vector3 punch, float duration, int vibrato, float elasticity) {
    return OnTransform(t, std::make_unique<PunchPlugin>(&t, c, punch, vibrato, elasticity), duration)
        .SetEase(Ease::Linear);
}

Tween ShakeOn(Transform& t, Channel c, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return OnTransform(t, std::make_unique<ShakePlugin>(&t, c, strength, vibrato, randomness, fadeOut), duration)
        .SetEase(Ease::Linear);
}

Tween PathOn(Transform& t, bool local, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
             float lookAhead) {
    // PathPlugin indexes segments up to points.size() - 2 and so needs a waypoint besides the
    // start. The empty handle returned here is inactive, and settings chained onto it do nothing.
    if (waypoints.empty()) {
        Log::Warning("[Tweens] a path needs at least one waypoint");
        return Tween{};
    }
    return OnTransform(t, std::make_unique<PathPlugin>(&t, local, std::move(waypoints), type, resolution, lookAhead),
                       duration);
}

}  // namespace

Tween Tweens::Move(Transform& t, Vector3 end, float duration) {
    Transform* tr = &t;
    return ValueOn<Vector3>(t, [tr] { return tr->position(); }, [tr](Vector3 v) { tr->SetPosition(v); }, end, duration);
}
Tween Tweens::MoveX(Transform& t, float end, float duration) { return AxisMove(t, 0, false, end, duration); }
Tween Tweens::MoveY(Transform& t, float end, float duration) { return AxisMove(t, 1, false, end, duration); }
Tween Tweens::MoveZ(Transform& t, float end, float duration) { return AxisMove(t, 2, false, end, duration); }

Tween Tweens::LocalMove(Transform& t, Vector3 end, float duration) {
    Transform* tr = &t;
    return ValueOn<Vector3>(
        t, [tr] { return tr->localPosition(); }, [tr](Vector3 v) { tr->SetLocalPosition(v); }, end, duration);
}
Tween Tweens::LocalMoveX(Transform& t, float end, float duration) { return AxisMove(t, 0, true, end, duration); }
Tween Tweens::LocalMoveY(Transform& t, float end, float duration) { return AxisMove(t, 1, true, end, duration); }
Tween Tweens::LocalMoveZ(Transform& t, float end, float duration) { return AxisMove(t, 2, true, end, duration); }

Tween Tweens::Rotate(Transform& t, Vector3 end, float duration, RotateMode mode) {
    return OnTransform(t, std::make_unique<RotatePlugin>(&t, false, mode, end), duration);
}
Tween Tweens::LocalRotate(Transform& t, Vector3 end, float duration, RotateMode mode) {
    return OnTransform(t, std::make_unique<RotatePlugin>(&t, true, mode, end), duration);
}
// The end is normalised first, as the interpolation expects unit quaternions; the local variant
// does the same.
Tween Tweens::RotateQuaternion(Transform& t, Quaternion end, float duration) {
    Transform* tr = &t;
    return ValueOn<Quaternion>(
        t, [tr] { return tr->rotation(); }, [tr](Quaternion q) { tr->SetRotation(q); }, glm::normalize(end), duration);
}
Tween Tweens::LocalRotateQuaternion(Transform& t, Quaternion end, float duration) {
    Transform* tr = &t;
    return ValueOn<Quaternion>(
        t, [tr] { return tr->localRotation(); }, [tr](Quaternion q) { tr->SetLocalRotation(q); }, glm::normalize(end),
        duration);
}
Tween Tweens::LookAt(Transform& t, Vector3 towards, float duration, Vector3 up) {
    return OnTransform(t, std::make_unique<LookAtPlugin>(&t, towards, up), duration);
}

Tween Tweens::Scale(Transform& t, float end, float duration) { return Scale(t, Vector3(end), duration); }
Tween Tweens::Scale(Transform& t, Vector3 end, float duration) {
    Transform* tr = &t;
    return ValueOn<Vector3>(
        t, [tr] { return tr->localScale(); }, [tr](Vector3 v) { tr->SetLocalScale(v); }, end, duration);
}

Tween Tweens::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchOn(t, Channel::Position, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchOn(t, Channel::Scale, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchOn(t, Channel::Rotation, punch, duration, vibrato, elasticity);
}

Tween Tweens::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeOn(t, Channel::Position, duration, strength, vibrato, randomness, fadeOut);
}
// A single strength is used for all three axes, as in the other float overloads of the shakes.
Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeOn(t, Channel::Position, duration, Vector3(strength), vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeOn(t, Channel::Rotation, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeOn(t, Channel::Rotation, duration, Vector3(strength), vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOn(t, Channel::Scale, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOn(t, Channel::Scale, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween Tweens::Jump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration) {
    return OnTransform(t, std::make_unique<JumpPlugin>(&t, false, end, jumpPower, numJumps), duration);
}
Tween Tweens::LocalJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration) {
    return OnTransform(t, std::make_unique<JumpPlugin>(&t, true, end, jumpPower, numJumps), duration);
}

Tween Tweens::Path(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
                   float lookAhead) {
    return PathOn(t, false, std::move(waypoints), duration, type, resolution, lookAhead);
}
// Waypoints, and the facing direction from lookAhead, are in the parent's space here.
Tween Tweens::LocalPath(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
                        float lookAhead) {
    return PathOn(t, true, std::move(waypoints), duration, type, resolution, lookAhead);
}

}  // namespace engine
