/*
 * Runs tweens on live Transform objects frame by frame and checks the positions, scales and
 * rotations they leave behind. The table tests pair a factory, which makes the tween, with a
 * reader or an expected value, and call rt().Reset() before each row so that nothing still running
 * from one row reaches the next. The order within a test matters: build the object, make the
 * tween, let time pass with Step or RunFor, then read the transform. End values are compared
 * exactly where they are stored directly, and with a tolerance where a parent's matrix or rotation
 * maths lies between.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class TransformTweens : public testing_support::TestWorld {
public:
    // An object under a moved, turned and scaled parent, so world and local values differ.
    Transform& MakeChild() {
        // Under this parent a local point is doubled, turned about y and shifted by 5 on x. A turn
        // about y leaves heights alone, so the child's local y of 2 is world y 4, and a tween that
        // mixed up local and world values would miss its end by far more than the tolerances.
        Object* parent = Object::Create("Parent");
        parent->transform().SetPosition({5, 0, 0});
        parent->transform().SetEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        Object* o = Object::Create("Child", &parent->transform());
        // The LocalMoveX and LocalMoveZ rows rely on these numbers for the axes they must leave
        // alone.
        o->transform().SetLocalPosition({1, 2, 3});
        return o->transform();
    }
};

float Distance(const Vector3& a, const Vector3& b) { return Vec3::Distance(a, b); }

}  // namespace

TEST_F(TransformTweens, MovesRotationsAndScalesEndExactlyAtTheDurationAndHold) {
    struct Case {
        const char* name;
        // A factory rather than a ready tween, because the transform it acts on is made anew for
        // each row.
        std::function<Tween(Transform&)> make;
        std::function<float(Transform&)> offEnd;  // how far from the end value (0 = there)
        float tolerance = 1e-4f;                  // world values go through the parent's matrix
    };
    // Angles between rotations come out of rounded trigonometry, so the turning rows allow 0.05
    // degrees.
    constexpr float kDegrees = 0.05f;
    const Vector3 p{4, -1, 2};
    const Quaternion q = Quat::Euler(10, 20, 30);
    // Rows that use == return 0 or 1 because local moves and scales must store the end value
    // exactly; a 1 is also large enough for the half way check. They compare the whole vector, so
    // a change on an axis that should stay put fails as well. The LookAt row works out its target
    // once, when the tween is made: 5 units along negative z, whatever way the parent is turned.
    const std::vector<Case> cases = {
        {"Move", [&](Transform& t) { return Tweens::Move(t, p, 1.f); },
         [&](Transform& t) { return Distance(t.position(), p); }},
        {"MoveY", [](Transform& t) { return Tweens::MoveY(t, 7.f, 1.f); },
         [](Transform& t) { return std::fabs(t.position().y - 7.f); }},
        {"LocalMove", [&](Transform& t) { return Tweens::LocalMove(t, p, 1.f); },
         [&](Transform& t) { return t.localPosition() == p ? 0.f : 1.f; }},
        {"LocalMoveX", [](Transform& t) { return Tweens::LocalMoveX(t, -3.f, 1.f); },
         [](Transform& t) { return t.localPosition() == Vector3(-3, 2, 3) ? 0.f : 1.f; }},
        {"LocalMoveZ", [](Transform& t) { return Tweens::LocalMoveZ(t, 9.f, 1.f); },
         [](Transform& t) { return t.localPosition() == Vector3(1, 2, 9) ? 0.f : 1.f; }},
        {"Scale uniform", [](Transform& t) { return Tweens::Scale(t, 3.f, 1.f); },
         [](Transform& t) { return t.localScale() == Vector3(3.f) ? 0.f : 1.f; }},
        {"Scale vector", [](Transform& t) { return Tweens::Scale(t, Vector3(1, 2, 0), 1.f); },
         [](Transform& t) { return t.localScale() == Vector3(1, 2, 0) ? 0.f : 1.f; }},
        {"Rotate", [](Transform& t) { return Tweens::Rotate(t, {0, 45, 0}, 1.f); },
         [](Transform& t) { return Quat::Angle(t.rotation(), Quat::Euler(0, 45, 0)); }, kDegrees},
        {"LocalRotate", [](Transform& t) { return Tweens::LocalRotate(t, {30, 0, 0}, 1.f); },
         [](Transform& t) { return Quat::Angle(t.localRotation(), Quat::Euler(30, 0, 0)); }, kDegrees},
        {"LocalRotateQuaternion", [&](Transform& t) { return Tweens::LocalRotateQuaternion(t, q, 1.f); },
         [&](Transform& t) { return Quat::Angle(t.localRotation(), q); }, kDegrees},
        {"RotateQuaternion", [&](Transform& t) { return Tweens::RotateQuaternion(t, q, 1.f); },
         [&](Transform& t) { return Quat::Angle(t.rotation(), q); }, kDegrees},
        {"LookAt", [](Transform& t) { return Tweens::LookAt(t, t.position() + Vector3(0, 0, -5), 1.f); },
         [](Transform& t) { return Vec3::Angle(t.forward(), Vec3::back); }, kDegrees},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Transform& t = MakeChild();
        // OutBack runs past the end value and then comes back. The tween must therefore finish by
        // landing on the end itself, since a value left over from the overshoot would fail the
        // checks below.
        Tween tw = c.make(t).SetEase(Ease::OutBack);
        RunFor(0.5);
        // Ten tolerances are 0.001 units, or 0.5 degrees in the turning rows.
        EXPECT_GT(c.offEnd(t), 10.f * c.tolerance) << "half way it is not there yet";
        RunFor(0.5);
        EXPECT_LE(c.offEnd(t), c.tolerance);
        EXPECT_FALSE(tw.IsActive());
        // Half a second more would show a late write from a tween that is no longer active.
        RunFor(0.5);
        EXPECT_LE(c.offEnd(t), c.tolerance) << "and it stays";
    }
}

TEST_F(TransformTweens, RotateModesCanTurnBeyondAFullCircle) {
    struct Case {
        const char* name;
        Vector3 startEuler, value;
        RotateMode mode;
        bool relative;
        // The tweens below last 1 s, so this is also the time in seconds.
        float at;                 // fraction of the tween
        Quaternion expected;      // rotation at that point
    };
    // A full turn ends where it began, so only the rows sampled on the way can tell it from no
    // turn. Fast treats 270 degrees as -90, which is -45 half way. The relative row gives 30 + 720
    // * 0.125 = 120. The two axis rows differ in the order of the product: an added turn on the
    // right is about the object's own axes, one on the left about the world's.
    const std::vector<Case> cases = {
        // One full turn about the screen axis: half way it faces the other way.
        {"beyond 360, half way", {0, 0, 0}, {0, 0, 360}, RotateMode::FastBeyond360, false, 0.5f, Quat::Euler(0, 0, 180)},
        {"beyond 360, a quarter", {0, 0, 0}, {0, 0, 360}, RotateMode::FastBeyond360, false, 0.25f, Quat::Euler(0, 0, 90)},
        {"beyond 360, the end", {0, 0, 0}, {0, 0, 360}, RotateMode::FastBeyond360, false, 1.f, Quat::identity},
        // The shortest way to 360 is not to turn at all.
        {"fast to 360", {0, 0, 0}, {0, 0, 360}, RotateMode::Fast, false, 0.5f, Quat::identity},
        {"fast the short way", {0, 0, 0}, {0, 270, 0}, RotateMode::Fast, false, 0.5f, Quat::Euler(0, -45, 0)},
        {"relative two turns", {0, 30, 0}, {0, 720, 0}, RotateMode::FastBeyond360, true, 0.125f, Quat::Euler(0, 120, 0)},
        {"local axis add", {90, 0, 0}, {0, 90, 0}, RotateMode::LocalAxisAdd, false, 1.f,
         Quat::Euler(90, 0, 0) * Quat::Euler(0, 90, 0)},
        {"world axis add", {90, 0, 0}, {0, 90, 0}, RotateMode::WorldAxisAdd, false, 1.f,
         Quat::Euler(0, 90, 0) * Quat::Euler(90, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Object* o = Object::Create("Spinner");
        // The object has no parent, so localRotation() is its world rotation too and can serve the
        // world axis row.
        Transform& t = o->transform();
        t.SetLocalEulerAngles(c.startEuler);
        // With a linear ease the fraction of the turn equals the fraction of the time, which the
        // expected angles assume.
        Tweens::LocalRotate(t, c.value, 1.f, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
        // Steps of 1/64 s add up exactly in binary: 0.125, 0.25 and 0.5 s are 8, 16 and 32 frames,
        // so no rounding shifts the sampled angle.
        RunFor(c.at, 1.f / 64.f);
        EXPECT_LT(Quat::Angle(t.localRotation(), c.expected), 0.05f);
    }
}

TEST_F(TransformTweens, PunchesSwingPastTheStartAndReturnToIt) {
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        std::function<Vector3(Transform&)> read;  // offset from the start along the punch's axis
        float elasticity;
    };
    // The readers subtract the start by hand: (1, 2, 3) must match the SetLocalPosition call in
    // the loop, and 1 the scale of a new object.
    auto pos = [](Transform& t) { return t.localPosition() - Vector3(1, 2, 3); };
    auto scale = [](Transform& t) { return t.localScale() - Vector3(1.f); };
    // The signed tilt about the forward axis is one number, which the constructor copies into all
    // three components, so the loop may read x for it.
    auto rot = [](Transform& t) { return Vector3(Vec3::SignedAngle(Vec3::up, t.localRotation() * Vec3::up, Vec3::forward)); };
    const std::vector<Case> cases = {
        {"position", [](Transform& t) { return Tweens::PunchPosition(t, {0, 0.5f, 0}, 1.f, 10, 1.f); }, pos, 1.f},
        {"position, no elasticity", [](Transform& t) { return Tweens::PunchPosition(t, {0, 0.5f, 0}, 1.f, 10, 0.f); },
         pos, 0.f},
        {"scale", [](Transform& t) { return Tweens::PunchScale(t, Vector3(0.5f), 0.5f, 10, 1.f); }, scale, 1.f},
        {"rotation", [](Transform& t) { return Tweens::PunchRotation(t, {0, 0, 20}, 1.f, 10, 1.f); }, rot, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Object* o = Object::Create("Punched");
        Transform& t = o->transform();
        t.SetLocalPosition({1, 2, 3});
        const Vector3 startPos = t.localPosition(), startScale = t.localScale();
        const Quaternion startRot = t.localRotation();
        Tween tw = c.make(t);
        // Comparing with a std::string compares the text; two char pointers would compare
        // addresses.
        const float full = c.name == std::string("rotation") ? 20.f : 0.5f;
        float most = -1e9f, least = 1e9f;
        bool firstMoveForward = false;
        // 240 steps of 1/240 s make one second, the longest punch in the table. The cap ends the
        // loop even if a tween never finishes, and the IsActive check after it then fails.
        for (int i = 0; i < 240 && tw.IsActive(); ++i) {
            Step(1.f / 240.f);
            Vector3 off = c.read(t);
            float along = c.name == std::string("rotation") ? off.x : off.y;
            if (i == 0) firstMoveForward = along > 0.f;
            most = std::max(most, along);
            least = std::min(least, along);
        }
        EXPECT_TRUE(firstMoveForward);
        // Within 5 per cent: 0.475 to 0.525 for the 0.5 punches, 19 to 21 degrees for the
        // rotation.
        EXPECT_NEAR(most, full, full * 0.05f) << "the first swing reaches the punch";
        // The swing back must go beyond 30 per cent of the punch: below -0.15, or below -6
        // degrees.
        if (c.elasticity > 0.f) EXPECT_LT(least, -0.3f * full);
        else EXPECT_GE(least, -1e-4f) << "without elasticity it never passes the start";
        EXPECT_FALSE(tw.IsActive());
        // All three properties are checked in every row, so a punch on one must also leave the
        // other two alone.
        EXPECT_EQ(t.localPosition(), startPos);
        EXPECT_EQ(t.localScale(), startScale);
        EXPECT_LT(Quat::Angle(t.localRotation(), startRot), 1e-3f);
    }
}

TEST_F(TransformTweens, ShakesStayWithinStrengthFadeOutAndEndAtTheStart) {
    Object* o = Object::Create("Camera");
    Transform& t = o->transform();
    t.SetLocalPosition({3, 4, 5});
    const Vector3 start = t.localPosition();
    Tween tw = Tweens::ShakePosition(t, 1.f, Vector3(1.f, 0.5f, 0.f), 10, 90.f, true);
    std::vector<Vector3> offsets;
    while (tw.IsActive()) {
        Step(1.f / 100.f);
        offsets.push_back(t.localPosition() - start);
    }
    // One second at 100 steps a second gives about 100 samples. The test stops here if there are
    // too few to compare the first and last fifths.
    ASSERT_GT(offsets.size(), 90u);
    float early = 0.f, late = 0.f;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const Vector3& d = offsets[i];
        EXPECT_LE(std::fabs(d.x), 1.f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 0.5f + 1e-5f);
        EXPECT_EQ(d.z, 0.f) << "no strength on z";
        // With 100 samples these are 0 to 19 and 81 to 99. Peaks are compared because a single
        // sample of a shake may happen to lie close to the start.
        if (i < offsets.size() / 5) early = std::max(early, Vec3::Magnitude(d));
        if (i > offsets.size() * 4 / 5) late = std::max(late, Vec3::Magnitude(d));
    }
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(late, early * 0.5f) << "it fades out";
    EXPECT_EQ(t.localPosition(), start);

    // The same seed shakes the same way.
    auto run = [&](uint64_t seed) {
        // Seeded before the tween is made, so that every random number the shake draws comes from
        // this seed.
        Random::InitState(seed);
        t.SetLocalPosition(start);
        Tween r = Tweens::ShakeRotation(t, 0.35f, Vector3(0, 0, 10), 20, 90.f, true);
        std::vector<Quaternion> seen;
        while (r.IsActive()) {
            Step(1.f / 60.f);
            seen.push_back(t.localRotation());
        }
        EXPECT_LT(Quat::Angle(t.localRotation(), Quat::identity), 1e-3f) << "back to the start";
        return seen;
    };
    // Whole recordings are compared: equal seeds must agree in each frame, different seeds need to
    // differ in just one.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(TransformTweens, JumpHopsTheGivenTimesAndLandsOnTheEnd) {
    Object* o = Object::Create("Jumper");
    Transform& t = o->transform();
    const Vector3 end{4, 0, 0};
    // Three hops in 1.5 s take 0.5 s each, or 60 steps, so each has a sample at or close to its
    // top.
    Tween tw = Tweens::Jump(t, end, 2.f, 3, 1.5f).SetEase(Ease::Linear);
    std::vector<float> heights;
    while (tw.IsActive()) {
        Step(1.f / 120.f);
        heights.push_back(t.position().y);
    }
    int peaks = 0;
    // Rising strictly on the left but allowing a tie on the right counts a flat top once: in 1, 2,
    // 2, 1 only the first 2 is a peak. Writing i + 1 < size() avoids the unsigned wrap of size() -
    // 1 on an empty list.
    for (size_t i = 1; i + 1 < heights.size(); ++i)
        if (heights[i] > heights[i - 1] && heights[i] >= heights[i + 1]) ++peaks;
    EXPECT_EQ(peaks, 3);
    EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), 2.f, 0.01f);
    EXPECT_EQ(t.position(), end);
}

TEST_F(TransformTweens, CatmullRomPathPassesThroughItsWaypointsAtAnEvenSpeed) {
    const std::vector<Vector3> waypoints{{2, 0, 0}, {2, 2, 0}, {0, 2, 2}};
    // The spline itself: each segment starts exactly on its point and ends on the next.
    std::vector<Vector3> all{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 2}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(tween_detail::CatmullRomPoint(all, s, 0.f), all[s]);
        EXPECT_LT(Distance(tween_detail::CatmullRomPoint(all, s, 1.f), all[s + 1]), 1e-5f);
    }

    Object* o = Object::Create("Flyer");
    Transform& t = o->transform();
    // The waypoints leave out the start, which the tween takes from where the object stands, the
    // first point of the list above.
    Tween tw = Tweens::Path(t, waypoints, 2.f, PathType::CatmullRom, 10, 0.05f).SetEase(Ease::Linear);
    std::vector<Vector3> seen;
    std::vector<float> steps;
    Vector3 prev = t.position();
    float worstFacing = 1.f;
    while (tw.IsActive()) {
        Step(1.f / 200.f);
        Vector3 p = t.position();
        steps.push_back(Distance(prev, p));
        // A frame without movement has no direction to compare and is skipped. The limit of 0.8
        // checked below is the cosine of about 37 degrees.
        if (Distance(prev, p) > 1e-6f) worstFacing = std::min(worstFacing, Vec3::Dot(t.forward(), Vec3::Normalized(p - prev)));
        seen.push_back(p);
        prev = p;
    }
    // Straight lines through the points measure 2 + 2 + 2.83, so 400 even steps are about 0.017
    // units or a little more. The sample nearest to a waypoint is about half a step away at most,
    // well inside 0.03.
    for (const Vector3& w : waypoints) {
        float nearest = 1e9f;
        for (const Vector3& p : seen) nearest = std::min(nearest, Distance(p, w));
        EXPECT_LT(nearest, 0.03f);
    }
    EXPECT_EQ(t.position(), waypoints.back());
    // The last step is left out because it stops at the end and may be shorter than the others.
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end() - 1);
    EXPECT_LT(*hi / *lo, 1.3f) << "even speed along the curve";
    EXPECT_GT(worstFacing, 0.8f) << "faces the way it goes";
    // A path without points gives an inactive handle.
    EXPECT_FALSE(Tweens::Path(t, {}, 1.f).IsActive());
}

TEST_F(TransformTweens, LinearLocalPathRunsStraightFromPointToPoint) {
    Transform& t = MakeChild();  // local (1, 2, 3)
    Tween tw = Tweens::LocalPath(t, {{3, 2, 3}, {3, 4, 3}}, 1.f, PathType::Linear).SetEase(Ease::Linear);
    // Both legs are 2 units long, 4 in all. A quarter of the time covers 1 unit, to x = 2; three
    // quarters cover 3, which is the whole first leg and half of the second, to y = 3.
    RunFor(0.25, 1.f / 64.f);
    EXPECT_LT(Distance(t.localPosition(), {2, 2, 3}), 1e-4f);
    RunFor(0.5, 1.f / 64.f);
    EXPECT_LT(Distance(t.localPosition(), {3, 3, 3}), 1e-4f);
    RunFor(0.25, 1.f / 64.f);
    EXPECT_EQ(t.localPosition(), Vector3(3, 4, 3));
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TransformTweens, TheTransformIsTheTargetAndItsObjectTheOwner) {
    Object* o = Object::Create("Text");
    Transform& t = o->transform();
    Tween move = Tweens::LocalMove(t, {0, 40, 0}, 1.f);
    Tween scale = Tweens::Scale(t, 0.f, 1.f);
    Tween other = Tweens::Scale(MakeChild(), 5.f, 1.f);
    RunFor(0.25);
    EXPECT_TRUE(Tweens::IsTweening(&t));
    // No target was set by hand: the shortcuts use the transform's address, so one call finds both
    // the move and the scale and leaves the child's tween running.
    EXPECT_EQ(Tweens::Kill(&t), 2);
    EXPECT_FALSE(move.IsActive() || scale.IsActive());
    EXPECT_TRUE(other.IsActive());

    int calls = 0;
    // Both callbacks raise the same counter, so one of either kind after Destroy would show up
    // against the saved count.
    Tween doomed = Tweens::Move(t, {9, 9, 9}, 1.f).OnUpdate([&] { ++calls; }).OnKill([&] { ++calls; });
    RunFor(0.25);
    const int before = calls;
    Destroy(o);
    RunFor(1.0);
    EXPECT_FALSE(doomed.IsActive());
    EXPECT_EQ(calls, before) << "dropped without callbacks, the dead transform untouched";
}
