/*
 * Runs tweens frame by frame in a test world and checks the values they write, the order of their
 * callbacks and what their handles report. ToV() makes a tween on the fixture's float v, and
 * Record() turns its callbacks into strings in events, so that a whole run can be compared with a
 * list. Time moves on through Step(), Frames() and RunFor(), while calls such as Complete(),
 * Kill() and Restart() act at once, between frames. Tests that loop over cases with rt().Reset()
 * set v back by hand, because the reset drops the tweens but knows nothing of the fixture's own
 * fields.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Holds the value and the event log that the tweens' lambdas reach through a captured this, so
// both live as long as the test that runs the tweens.
class Tweening : public testing_support::TestWorld {
public:
    // Shared by the tweens that ToV() makes: two of them alive together write to the same float,
    // so tests that need two independent values add a local one.
    float v = 0.f;
    std::vector<std::string> events;

    // The start value is not passed in. The tween reads it through the getter when it starts,
    // which is why a test can still change v after this call, during a delay for example.
    Tween ToV(float end, float duration) {
        return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration);
    }
    // Records the callbacks, one "Update" for a run of updates.
    Tween& Record(Tween& t, const std::string& tag = "") {
        // The tag is captured by value because the callbacks run in later frames, when the
        // argument (often a temporary) is gone.
        t.OnStart([this, tag] { events.push_back(tag + "Start"); })
            .OnUpdate([this, tag] {
                // Looks at the last entry only, so the list does not depend on the number of
                // frames: Start, Update, Update, Step is kept as Start, Update, Step. An Update
                // that follows a Step is recorded again, which shows that a new loop has begun.
                if (events.empty() || events.back() != tag + "Update") events.push_back(tag + "Update");
            })
            .OnStepComplete([this, tag] { events.push_back(tag + "Step"); })
            .OnComplete([this, tag] { events.push_back(tag + "Complete"); })
            .OnKill([this, tag] { events.push_back(tag + "Kill"); });
        // Hands back the caller's own handle. A test may set one of these callbacks again
        // afterwards, and its new function then takes the place of the recording one.
        return t;
    }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

}  // namespace

TEST_F(Tweening, ReachesTheEndValueExactlyAtTheDurationAndHoldsIt) {
    // Steps that divide the two seconds evenly and steps whose float sum does not land exactly on
    // 2. None is longer than a third of a second, the limit above which a frame is cut short.
    for (float dt : {1.f / 60.f, 1.f / 30.f, 0.1f, 0.25f, 1.f / 7.f}) {
        SCOPED_TRACE(dt);
        // The Back and Elastic eases swing past the end value before they settle, so a value
        // beyond 0.7 on the way must not be taken for the end.
        for (Ease e : {Ease::Linear, Ease::OutBack, Ease::OutElastic}) {
            v = 0.3f;
            int completes = 0;
            Tween t = ToV(0.7f, 2.f).SetEase(e).OnComplete([&] { ++completes; });
            // The frame in which the tween has to end: 0.25 gives 8 and 1/60 gives 120. The small
            // amount taken off before rounding up keeps a quotient that comes out a hair above a
            // whole number from adding a frame.
            int frames = static_cast<int>(std::ceil(2.f / dt - 1e-4f));
            Frames(frames - 1, dt);
            EXPECT_NE(v, 0.7f);
            EXPECT_TRUE(t.IsPlaying());
            Step(dt);
            // Compared without a tolerance: the last write has to be the end value itself and not
            // an interpolation that comes close to it.
            EXPECT_EQ(v, 0.7f);
            EXPECT_EQ(completes, 1);
            EXPECT_FALSE(t.IsActive()) << "auto-killed at the end";
            // A value the tween would never leave here, so a single late write would show in the
            // check below.
            v = 5.f;
            Frames(5, dt);
            EXPECT_EQ(v, 5.f) << "nothing writes after the end";
        }
    }
}

TEST_F(Tweening, DefaultEaseIsOutQuadAndTweensAdvanceInTheFrameTheyAreMadeIn) {
    ToV(10.f, 1.f);
    Step(0.25f);
    // OutQuad is t * (2 - t). At a quarter of the time that is 0.25 * 1.75 = 0.4375, so v is
    // 4.375; at half the time it is 0.75, so v is 7.5. Had the first frame been skipped, v would
    // still be 0 here.
    EXPECT_NEAR(v, 10.f * (0.25f * (2.f - 0.25f)), 1e-5f);
    Step(0.25f);
    EXPECT_NEAR(v, 7.5f, 1e-5f);
    // Defaults are taken over when a tween is made, so this one runs linearly and reaches 0.25
    // after a quarter of a second, where OutQuad would give 0.4375.
    Tweens::defaults.ease = Ease::Linear;
    float w = 0.f;
    Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 1.f);
    Step(0.25f);
    EXPECT_NEAR(w, 0.25f, 1e-6f);
}

TEST_F(Tweening, DelayWaitsThenReadsTheStartValue) {
    Tween t = ToV(10.f, 1.f).SetDelay(0.5f).SetEase(Ease::Linear);
    Record(t);
    Step(0.25f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(t.IsPlaying());
    // Elapsed time leaves the delay out: a quarter of a second has passed, yet the tween itself is
    // still at 0.
    EXPECT_EQ(t.Elapsed(), 0.f);
    v = 4.f;  // changed during the delay: the tween starts from here
    Step(0.25f);
    // The delay runs out exactly at the end of this frame. The tween starts and updates in it with
    // no time of its own, so it writes back the 4 it has just read.
    EXPECT_EQ(events, (std::vector<std::string>{"Start", "Update"}));
    EXPECT_EQ(v, 4.f);
    Frames(2, 0.25f);  // (frames longer than a third of a second are cut short)
    // Half way from the 4 read after the delay to 10: 4 + 6 * 0.5 = 7. A start value of 0, read
    // when the tween was made, would have given 5.
    EXPECT_NEAR(v, 7.f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-6f);
    Frames(2, 0.25f);
    EXPECT_EQ(v, 10.f);
    EXPECT_EQ(Count("Start"), 1);
}

TEST_F(Tweening, ScaledTweensStandStillAtTimeScaleZeroWhileUnscaledOnesRun) {
    float scaled = 0.f, unscaled = 0.f, byDefault = 0.f;
    Tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.f, 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.f, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    // Set after the first two tweens were made, so only the third takes it over. The first must
    // keep to scaled time for the checks below to hold.
    Tweens::defaults.unscaled = true;
    Tweens::To([&] { return byDefault; }, [&](float x) { byDefault = x; }, 1.f, 1.f).SetEase(Ease::Linear);
    Time::timeScale = 0.f;
    RunFor(0.5);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
    EXPECT_NEAR(byDefault, 0.5f, 1e-5f);
    Time::timeScale = 0.5f;
    RunFor(0.5);
    // Half a second at time scale 0.5 is a quarter of a second for the scaled tween, which stood
    // still before. The unscaled one adds a full half second to its first half and ends.
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    EXPECT_EQ(unscaled, 1.f);
}

TEST_F(Tweening, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        Ease ease;
        std::vector<std::pair<double, float>> samples;  // time, value
    };
    // The value is sampled at times counted from the start over three loops of one second. Restart
    // at 1.5 is half way through the second loop, so 5; Incremental at 1.5 adds that half to the
    // 10 of the first loop, so 15. With an odd number of loops Yoyo ends on a forward one, at 10.
    const std::vector<Case> cases = {
        {LoopType::Restart, Ease::Linear, {{0.25, 2.5f}, {1.5, 5.f}, {2.75, 7.5f}, {3.0, 10.f}}},
        {LoopType::Yoyo, Ease::Linear, {{0.25, 2.5f}, {1.25, 7.5f}, {2.25, 2.5f}, {3.0, 10.f}}},
        // Backwards loops play the ease backwards in time: InQuad at 0.75 on the way back.
        {LoopType::Yoyo, Ease::InQuad, {{0.5, 2.5f}, {1.25, 5.625f}, {2.0, 0.f}, {3.0, 10.f}}},
        {LoopType::Incremental, Ease::Linear, {{0.5, 5.f}, {1.5, 15.f}, {2.5, 25.f}, {3.0, 30.f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Drops what the case before left behind without running its callbacks, so nothing is
        // added to the list cleared below.
        rt().Reset();
        v = 0.f;
        events.clear();
        Tween t = ToV(10.f, 1.f).SetEase(c.ease).SetLoops(3, c.type);
        Record(t);
        double now = 0.0;
        for (auto [time, value] : c.samples) {
            // Sample times are absolute while RunFor() takes a length, so the time already run is
            // taken off. They are multiples of the 0.05 frame, which lets a frame end on each of
            // them.
            RunFor(time - now, 0.05f);
            now = time;
            EXPECT_NEAR(v, value, 1e-4f) << "at " << time;
        }
        // The last loop reports its own Step before Complete, and Kill follows since auto-kill is
        // left on. Start comes once and not once per loop.
        EXPECT_EQ(events, (std::vector<std::string>{"Start", "Update", "Step", "Update", "Step", "Update", "Step",
                                                    "Complete", "Kill"}));
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(Tweening, EndlessLoopsNeverComplete) {
    Tween t = ToV(10.f, 1.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Record(t);
    RunFor(10.25, 0.05f);
    EXPECT_TRUE(t.IsPlaying());
    // Ten loops are done and the eleventh is a quarter through. Yoyo runs loops 1, 3, 5 and so on
    // forwards, so v is 2.5 and not 7.5.
    EXPECT_EQ(t.CompletedLoops(), 10);
    EXPECT_NEAR(v, 2.5f, 1e-3f);
    EXPECT_EQ(Count("Step"), 10);
    EXPECT_EQ(Count("Complete"), 0);
    EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
    // Complete() ends an endless tween at the end of its current loop.
    t.Complete();
    // The current loop runs forwards, so its end is 10.
    EXPECT_EQ(v, 10.f);
    EXPECT_EQ(Count("Complete"), 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, ZeroDurationCompletesAtOnceAndEndlessZeroLoopsStepOncePerFrame) {
    Tween t = ToV(3.f, 0.f);
    // One frame is enough, and the value is still written although there is no time to interpolate
    // over.
    Step();
    EXPECT_EQ(v, 3.f);
    EXPECT_FALSE(t.IsActive());
    int steps = 0;
    Tween endless = ToV(5.f, 0.f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    Frames(4);
    // A loop without length could repeat forever inside one frame. The rule is one loop per frame,
    // so four frames give four steps and the update returns.
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(endless.IsActive());
}

TEST_F(Tweening, KillByTargetCompletesOnlyWhenAsked) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        rt().Reset();
        events.clear();
        v = 0.f;
        int key = 0, otherKey = 0;
        // The target is a bare address used as a key. Two separate ints give two different keys,
        // and their values are not looked at.
        Tween t = ToV(10.f, 1.f).SetEase(Ease::Linear).SetTarget(&key);
        Record(t);
        float w = 0.f;
        Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 1.f).SetTarget(&otherKey);
        RunFor(0.5);
        EXPECT_TRUE(Tweens::IsTweening(&key));
        // The result is the number of tweens reached. With complete set the tween first jumps to
        // its end and reports Complete; otherwise v stays where the last frame left it, near 5.
        EXPECT_EQ(Tweens::Kill(&key, complete), 1);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(Tweens::IsTweening(&key));
        EXPECT_EQ(Count("Complete"), complete ? 1 : 0);
        EXPECT_EQ(Count("Kill"), 1);
        if (complete) EXPECT_EQ(v, 10.f);
        else EXPECT_NEAR(v, 5.f, 0.1f);
        float frozen = v;
        RunFor(1.0);
        EXPECT_EQ(v, frozen);
        EXPECT_EQ(w, 1.f) << "other targets are untouched";
        EXPECT_EQ(Tweens::Kill(&key), 0);
    }
}

TEST_F(Tweening, TargetCallsFollowRetargetingAndFreedTweens) {
    int a = 0, b = 0;
    Tween t = ToV(10.f, 1.f).SetTarget(&a);
    t.SetTarget(&b);
    // Setting a second target replaces the first, so calls for a must no longer find the tween,
    // while b has to reach it.
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Kill(&a), 0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(Tweens::Pause(&b), 1);
    EXPECT_EQ(Tweens::Play(&b), 1);
    RunFor(1.2);  // done, killed and freed: a new tween may take its place in the pool
    EXPECT_FALSE(t.IsActive());
    float w = 0.f;
    Tween u = Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 1.f);
    EXPECT_FALSE(Tweens::IsTweening(&b));
    EXPECT_EQ(Tweens::Kill(&b), 0);
    EXPECT_TRUE(u.IsActive());
    // A place freed and taken again counts for its new tween only.
    std::vector<std::string> kills;
    Tween first = ToV(1.f, 5.f).SetTarget(&a).OnKill([&] { kills.push_back("first"); });
    ToV(1.f, 5.f).SetTarget(&a).OnKill([&] { kills.push_back("second"); });
    first.Kill();
    RunFor(0.1);  // the first one's place is free again
    // Killing the first tween by its handle has already put "first" in the list, which must now
    // hold just what the call on the target adds.
    kills.clear();
    ToV(1.f, 5.f).SetTarget(&a).OnKill([&] { kills.push_back("third"); });
    // The third tween may stand in the place the first one left. It must be counted once, for
    // itself, and the first one's old entry must not bring the count to 3.
    EXPECT_EQ(Tweens::Kill(&a), 2);
    // The order in which one call kills several tweens is not part of what is checked.
    std::sort(kills.begin(), kills.end());
    EXPECT_EQ(kills, (std::vector<std::string>{"second", "third"}));
    EXPECT_FALSE(Tweens::IsTweening(&a));
}

// A pooled object taken again and again in one frame: each time its tweens are killed and new ones
// made, all before the killed ones are freed at the end of the frame.
TEST_F(Tweening, TargetCallsInOneFrameSeeOnlyItsLiveTweens) {
    int a = 0, b = 0;
    std::vector<Tween> made;
    float w = 0.f;
    // Handles are kept in made so that tweens can be looked at after the rounds. What they write
    // to w does not matter here.
    auto make = [&](const void* target) {
        made.push_back(Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 5.f).SetTarget(target));
    };
    make(&b);
    for (int round = 0; round < 40; ++round) {
        make(&a);
        make(&a);
        // No frame runs between the rounds, so killed tweens pile up under the same target: by the
        // last round 78 of them are waiting to be freed. The count must still be the two made in
        // this round.
        ASSERT_EQ(Tweens::Kill(&a), 2) << round;
        EXPECT_FALSE(Tweens::IsTweening(&a));
    }
    make(&a);
    Tween killedByHandle = made.back();
    make(&a);
    killedByHandle.Kill();
    // A tween made by the kill callback is not reached by the call that killed: the next call kills it.
    Tween last = made.back();
    // Set through a copy of the handle, because make() inside the callback appends to the vector
    // and may move its elements.
    last.OnKill([&] { make(&a); });
    // One of the last pair was already killed by its handle, so one is left. Its callback adds a
    // tween for the same target while the call is still running, and that one is not counted.
    EXPECT_EQ(Tweens::Kill(&a), 1);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Pause(&a), 1);
    EXPECT_EQ(Tweens::Kill(&a), 1);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    RunFor(0.1);  // the killed ones are freed and their places may be taken again
    make(&a);
    EXPECT_EQ(Tweens::Kill(&a), 1);
    EXPECT_TRUE(Tweens::IsTweening(&b)) << "another target's tween is untouched";
    EXPECT_TRUE(made.front().IsActive());
}

TEST_F(Tweening, KillByIdAndKillAll) {
    float a = 0.f, b = 0.f;
    int completes = 0;
    Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f).SetId("fade").OnComplete([&] { ++completes; });
    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f).OnComplete([&] { ++completes; });
    Tweens::DelayedCall(5.f, [&] { ++completes; });
    EXPECT_EQ(Tweens::KillById(""), 0);
    EXPECT_EQ(Tweens::KillById("fade"), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    // The tween on b and the delayed call are left. Both are completed before they die, which
    // makes two completes; the one killed by id adds none, and a is still 0 as no frame has run.
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(b, 1.f);
    EXPECT_EQ(a, 0.f);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, LinkedObjectDestroyedMidTweenDropsItWithoutCallbacks) {
    struct Case {
        const char* name;
        bool asOwner;  // SetTarget's owner rather than SetLink
        bool destroyInCallback;
    };
    for (const Case& c : {Case{"link", false, false}, Case{"owner", true, false}, Case{"in OnUpdate", false, true}}) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        events.clear();
        v = 0.f;
        Object* o = Object::Create("Holder");
        Tween t = ToV(10.f, 1.f);
        // Passing the object as the owner has to tie the tween to its life just as a link does.
        if (c.asOwner) t.SetTarget(o, o);
        else t.SetLink(o);
        Record(t);
        RunFor(0.5);
        if (c.destroyInCallback) {
            // Takes the place of the recording callback, so the object is destroyed while the
            // tween's own update is still running. That Update is then the last entry in the list.
            t.OnUpdate([this, o] {
                events.push_back("Update");
                Destroy(o);
            });
            events.clear();
            Step();
            EXPECT_EQ(events, (std::vector<std::string>{"Update"}));
        } else {
            Destroy(o);
            events.clear();
        }
        // Where v stood when the object went. A full second more would carry the tween to 10 if it
        // were still running.
        float at = v;
        RunFor(1.0);
        EXPECT_EQ(v, at);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(events.size(), c.destroyInCallback ? 1u : 0u) << "no OnUpdate, OnComplete or OnKill";
    }
}

TEST_F(Tweening, ObjectDestroyedBeforeTheLastLoopEndsSkipsCompletion) {
    Object* o = Object::Create("Holder");
    Tween t = ToV(1.f, 0.5f).SetLoops(2).SetLink(o);
    Record(t);
    // Replaces the recording Step callback and destroys the object at the end of the first of two
    // loops. The second loop must not run, so there is one Step and no Complete or Kill.
    t.OnStepComplete([&] {
        events.push_back("Step");
        Destroy(o);
    });
    RunFor(2.0);
    EXPECT_EQ(Count("Step"), 1);
    EXPECT_EQ(Count("Complete"), 0);
    EXPECT_EQ(Count("Kill"), 0);
}

TEST_F(Tweening, CallbackThatThrowsIsLoggedAndOthersGoOn) {
    float w = 0.f;
    int otherCompletes = 0, kills = 0;
    // The exception must stop neither this tween's own OnKill nor the other tween that ends in the
    // same frame.
    ToV(1.f, 0.5f).OnComplete([] { throw std::runtime_error("boom"); }).OnKill([&] { ++kills; });
    Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 0.5f).OnComplete([&] { ++otherCompletes; });
    RunFor(1.0);
    EXPECT_TRUE(Log::Contains("[Tweens] OnComplete callback failed: boom"));
    EXPECT_EQ(v, 1.f);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(otherCompletes, 1);
    EXPECT_EQ(w, 1.f);
}

TEST_F(Tweening, SetterThatThrowsDropsItsTween) {
    int calls = 0;
    Tween t = Tweens::To([] { return 0.f; }, [&](float) { ++calls; throw std::runtime_error("bad"); }, 1.f, 1.f);
    Frames(5);
    // Five frames would have called the setter five times. The first exception drops the tween, so
    // a broken setter does not fill the log.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Log::Contains("[Tweens] a tween's setter failed"));
    // Without a getter there is nothing to read a start value from, so the handle that comes back
    // is inactive from the beginning.
    EXPECT_FALSE(Tweens::To(std::function<float()>{}, [](float) {}, 1.f, 1.f).IsActive());
}

TEST_F(Tweening, TweenMadeInACallbackStartsAtTheNextUpdate) {
    float w = 0.f;
    Tween second;
    bool secondStarted = false;
    ToV(1.f, 0.1f).OnComplete([&] {
        second = Tweens::To([&] { return w; }, [&](float x) { w = x; }, 10.f, 1.f)
                     .SetEase(Ease::Linear)
                     .OnStart([&] { secondStarted = true; });
    });
    // Two frames of 0.05 end the first tween, so the second one is made in the last of them,
    // during the update. Unlike a tween made between frames, it does not advance in the frame it
    // is made in.
    RunFor(0.1, 0.05f);
    ASSERT_TRUE(second.IsActive());
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(w, 0.f);
    Step(0.1f);
    EXPECT_TRUE(secondStarted);
    EXPECT_NEAR(w, 1.f, 1e-5f);
}

TEST_F(Tweening, HandlesStaySafeAfterTheTweenEnds) {
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    none.Pause();
    // The setters can be chained on an empty handle and do nothing, so the callback that would
    // fail the test is never kept.
    none.SetEase(Ease::InQuad).SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_EQ(none.Duration(), 0.f);

    Tween first = ToV(1.f, 0.1f);
    RunFor(0.2);
    EXPECT_FALSE(first.IsActive());
    // A new tween may reuse the old one's slot; the old handle must not reach it.
    float w = 0.f;
    Tween second = Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 1.f);
    // The old handle may name a slot that now holds the second tween, so these two calls must have
    // no effect on it.
    first.Kill();
    first.Pause();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FALSE(first == second);
    RunFor(1.0);
    EXPECT_EQ(w, 1.f);
}

// Tweens are made in the cores earlier ones left: none of a finished tween's callbacks may reach
// the next one there, and callbacks given to a tween only after it started still run.
TEST_F(Tweening, ReusedCoresKeepNoOldCallbacksAndLateCallbacksRun) {
    Tween first = ToV(1.f, 0.1f);
    Record(first, "old");
    RunFor(0.2);
    ASSERT_FALSE(first.IsActive());
    // Proves that the recorded callbacks were really attached; otherwise the empty list checked
    // further down would mean nothing.
    ASSERT_EQ(Count("oldKill"), 1);
    events.clear();

    Tween bare = ToV(0.f, 0.1f);
    RunFor(0.2);
    EXPECT_FALSE(bare.IsActive());
    EXPECT_TRUE(events.empty()) << "a callback of the finished tween ran on its successor";

    Tween late = ToV(2.f, 0.1f);
    Step(0.05f);
    Record(late, "late");
    RunFor(0.2);
    // There is no lateStart, since the tween had started in the step before the callbacks were
    // given to it. Those whose moment was still to come do run.
    EXPECT_EQ(events, (std::vector<std::string>{"lateUpdate", "lateStep", "lateComplete", "lateKill"}));

    events.clear();
    Tween killed = ToV(3.f, 1.f).SetTarget(&v);
    killed.OnKill([this] { events.push_back("killed"); });
    Step(0.05f);
    EXPECT_EQ(Tweens::Kill(&v), 1);
    // The tween before this one had a full set of callbacks. Here OnKill alone was set, so it must
    // be the only one heard.
    EXPECT_EQ(events, (std::vector<std::string>{"killed"}));
}

TEST_F(Tweening, PausePlayRestartAndCompleteByHandle) {
    // Without auto-kill the tween outlives its end, which is what lets Restart() bring it back
    // after Complete().
    Tween t = ToV(10.f, 1.f).SetEase(Ease::Linear).SetAutoKill(false);
    Record(t);
    RunFor(0.5);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    RunFor(1.0);
    EXPECT_NEAR(v, 5.f, 1e-4f);
    t.Play();
    RunFor(0.25);
    EXPECT_NEAR(v, 7.5f, 1e-4f);
    t.Complete();
    EXPECT_EQ(v, 10.f);
    EXPECT_TRUE(t.IsActive()) << "auto-kill is off";
    EXPECT_TRUE(t.IsComplete());
    // This tween has no target, and asking for a null one must not match it.
    EXPECT_FALSE(Tweens::IsTweening(nullptr));
    t.Restart();
    // Restart() writes the start value at once, with no frame in between, and uses the 0 read at
    // the first start and not the 10 that v holds now.
    EXPECT_EQ(v, 0.f) << "back to the captured start";
    RunFor(0.5);
    EXPECT_NEAR(v, 5.f, 1e-4f);
    RunFor(0.5);
    // One comes from Complete() and one from the restarted run reaching its end. Start is reported
    // for the first run alone.
    EXPECT_EQ(Count("Complete"), 2);
    EXPECT_EQ(Count("Start"), 1);
    EXPECT_EQ(Count("Kill"), 0);
    t.Kill();
    EXPECT_EQ(Count("Kill"), 1);
}

TEST_F(Tweening, PauseAndPlayByTarget) {
    int key = 0;
    ToV(10.f, 1.f).SetEase(Ease::Linear).SetTarget(&key);
    RunFor(0.5);
    EXPECT_EQ(Tweens::Pause(&key), 1);
    RunFor(0.5);
    // The half second spent paused is not made up later: v stays at 5 and needs another half
    // second after Play() to reach 10.
    EXPECT_NEAR(v, 5.f, 1e-4f);
    EXPECT_TRUE(Tweens::IsTweening(&key)) << "a paused tween still counts";
    EXPECT_EQ(Tweens::Play(&key), 1);
    RunFor(0.5);
    EXPECT_EQ(v, 10.f);
}

TEST_F(Tweening, FromRelativeAndSpeedBased) {
    struct Case {
        const char* name;
        float initial;
        std::function<Tween(Tweening&)> make;
        float immediately, half, end;
    };
    // From() makes the given value the start and the current one the end, and writes it straight
    // away: "from relative" jumps from 10 to 10 + 4 = 14, then runs back to 10 through 12.
    // SetRelative() adds the value to the start instead, 3 + 4 = 7.
    const std::vector<Case> cases = {
        {"from", 10.f, [](Tweening& w) { return w.ToV(0.f, 1.f).SetEase(Ease::Linear).From(); }, 0.f, 5.f, 10.f},
        {"from relative", 10.f, [](Tweening& w) { return w.ToV(4.f, 1.f).SetEase(Ease::Linear).From(true); }, 14.f,
         12.f, 10.f},
        {"relative", 3.f, [](Tweening& w) { return w.ToV(4.f, 1.f).SetEase(Ease::Linear).SetRelative(); }, 3.f, 5.f,
         7.f},
        // 5 units a second over 10 units takes 2 s: at 1 s it is half way.
        {"speed based", 0.f, [](Tweening& w) { return w.ToV(10.f, 5.f).SetEase(Ease::Linear).SetSpeedBased(); }, 0.f,
         5.f, 10.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        v = c.initial;
        Tween t = c.make(*this);
        // Checked before any frame has run, so this is what making the tween alone did to v.
        EXPECT_EQ(v, c.immediately);
        RunFor(c.name == std::string("speed based") ? 1.0 : 0.5);
        EXPECT_NEAR(v, c.half, 1e-4f);
        RunFor(1.0);
        EXPECT_EQ(v, c.end);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(Tweening, VectorColourAndRotationTweensReachTheirEnds) {
    Vector2 a{0.f};
    Vector3 b{1.f, 2.f, 3.f};
    Color c = Colors::white;
    Quaternion q = Quat::identity;
    Tweens::To([&] { return a; }, [&](Vector2 x) { a = x; }, Vector2(2.f, -2.f), 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return b; }, [&](Vector3 x) { b = x; }, Vector3(0.f), 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Colors::clear, 1.f).SetEase(Ease::Linear);
    const Quaternion end = Quat::Euler(0.f, 90.f, 0.f);
    Tweens::To([&] { return q; }, [&](Quaternion x) { q = x; }, end, 1.f).SetEase(Ease::Linear);
    RunFor(0.5);
    EXPECT_NEAR(a.x, 1.f, 1e-5f);
    EXPECT_NEAR(b.z, 1.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0.f, 45.f, 0.f)), 0.f, 0.05f) << "slerped half way";
    RunFor(0.5);
    EXPECT_EQ(a, Vector2(2.f, -2.f));
    EXPECT_EQ(b, Vector3(0.f));
    EXPECT_EQ(c, Colors::clear);
    // The end is stored as a unit quaternion, so the exact comparison needs the normalised value.
    EXPECT_EQ(q, glm::normalize(end));
}

TEST_F(Tweening, CustomCurveEasesOverItsOwnRange) {
    ToV(10.f, 1.f).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
    RunFor(0.25);
    // The curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, so v is 1.5625.
    EXPECT_NEAR(v, 1.5625f, 1e-4f);
    float w = 0.f;
    // Keys over 0..2 are stretched over the whole tween.
    Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.f, 1.f).SetEase(AnimationCurve::Linear(0, 0, 2, 1));
    RunFor(0.25);
    // A quarter of the tween reads the curve at 0.5 on its 0..2 range, where the line has risen to
    // 0.25. Read at 0.25 it would give 0.125.
    EXPECT_NEAR(w, 0.25f, 1e-4f);
    RunFor(0.75);
    EXPECT_EQ(v, 10.f);
    EXPECT_EQ(w, 1.f);
}

TEST_F(Tweening, VirtualTweenFeedsItsCallback) {
    std::vector<float> seen;
    Tweens::Virtual(2.f, 4.f, 1.f, [&](float x) { seen.push_back(x); }).SetEase(Ease::Linear);
    RunFor(1.0, 0.25f);
    // Four frames of 0.25 give 2.5, 3, 3.5 and 4. The start value 2 is not sent on its own.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 2.5f, 1e-5f);
    EXPECT_EQ(seen.back(), 4.f);
}

TEST_F(Tweening, DelayedCallRunsInUnscaledTimeWhilePaused) {
    int unscaled = 0, scaled = 0, killed = 0;
    Tweens::DelayedCall(1.f, [&] { ++unscaled; }, true);
    Tweens::DelayedCall(1.f, [&] { ++scaled; });
    Tween k = Tweens::DelayedCall(0.5f, [&] { ++killed; }, true);
    Time::timeScale = 0.f;
    RunFor(0.4);
    k.Kill();
    // 0.4 + 0.55 = 0.95 seconds, just short of the delay; the next 0.1 passes it.
    RunFor(0.55);
    EXPECT_EQ(unscaled, 0);
    RunFor(0.1);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(killed, 0);
    // The scaled call gained nothing while time stood still, so it needs its whole second from
    // here.
    Time::timeScale = 1.f;
    RunFor(1.0);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(Tweening, KillFromInsideItsOwnCallback) {
    Tween t = ToV(10.f, 1.f);
    Record(t);
    int updates = 0;
    t.OnUpdate([&] {
        // Kills the tween during its own update. No fourth update or Complete may follow, while
        // the OnKill set by Record() is still in place and runs once.
        if (++updates == 3) t.Kill();
    });
    RunFor(1.0);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(Count("Complete"), 0);
    EXPECT_EQ(Count("Kill"), 1);
}

TEST_F(Tweening, CompletionCallbackMayRestartItsTween) {
    int completes = 0;
    // Auto-kill has to be off, or the tween would end with its first completion. Three runs of
    // half a second fit into the two seconds below, and the third is not restarted.
    Tween t = ToV(1.f, 0.5f).SetAutoKill(false);
    t.OnComplete([&] {
        if (++completes < 3) t.Restart();
    });
    RunFor(2.0);
    EXPECT_EQ(completes, 3);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(Tweening, ResetDropsEveryTweenWithoutCallbacks) {
    int kills = 0;
    Tween t = ToV(1.f, 1.f).OnKill([&] { ++kills; });
    Tweens::defaults.ease = Ease::InBounce;
    Step();
    rt().Reset();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(kills, 0);
    // The reset also puts the defaults back, so an ease set by one test or case does not reach the
    // next.
    EXPECT_EQ(Tweens::defaults.ease, Ease::OutQuad);
}
