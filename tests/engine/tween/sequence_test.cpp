/*
 * Checks when the parts of a sequence run, what loops, kills and dead links do to them, and which
 * changes are refused. Part and Mark build tweens and callbacks that write to the fixture's events
 * list, and RunFor advances the world, so a test can compare values and recorded order with a
 * timeline worked out by hand. The log belongs to the fixture, so tests that loop over cases must
 * clear it between them.
 */
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Sequences : public testing_support::TestWorld {
public:
    std::vector<std::string> events;

    // A linear 0 -> 1 tween of `value` that records its start and completion under `name`.
    Tween Part(float& value, float duration, const std::string& name) {
        // The float is captured by reference and must outlive every frame in which the tween
        // plays. Its start value is read through the getter when the tween begins, not here.
        return Tweens::To([&value] { return value; }, [&value](float x) { value = x; }, 1.f, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { events.push_back(name + " start"); })
            .OnComplete([this, name] { events.push_back(name + " complete"); });
    }
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { events.push_back(name); };
    }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

}  // namespace

TEST_F(Sequences, AppendJoinInsertIntervalsAndCallbacksKeepTheirTimeAndOrder) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = Tweens::NewSequence();
    // Before the shift, A runs from 0 to 1 and B from 0 to 0.5, the interval ends at 1.5, where
    // cb1 fires, and C runs on to 2.5. The prepended half second moves everything, inserted parts
    // included, for a total of 3.
    s.Append(Part(a, 1.f, "A"))
        .Join(Part(b, 0.5f, "B"))
        .AppendInterval(0.5f)
        .AppendCallback(Mark("cb1"))
        .Append(Part(c, 1.f, "C"))
        .Insert(0.25f, Part(d, 0.5f, "D"))
        .InsertCallback(1.2f, Mark("cb2"))
        .PrependInterval(0.5f)
        .OnComplete(Mark("sequence complete"));
    // After the leading half second: A and B at 0.5, D at 0.75, cb2 at 1.7, cb1 and C at 2.0.
    EXPECT_FLOAT_EQ(s.Duration(), 3.f);
    RunFor(0.45, 0.05f);
    EXPECT_TRUE(events.empty());
    RunFor(0.55, 0.05f);  // t = 1.0
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 1.f);
    EXPECT_NEAR(d, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0.f);
    RunFor(2.0, 0.05f);
    // Entries due at the same moment follow the order in which they were added: A before B at 0.5,
    // cb1 before C at 2.0.
    EXPECT_EQ(events, (std::vector<std::string>{"A start", "B start", "D start", "B complete", "D complete",
                                                "A complete", "cb2", "cb1", "C start", "C complete",
                                                "sequence complete"}));
    EXPECT_EQ(a + b + c + d, 4.f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, ToastScalesInHoldsAndOutInUnscaledTime) {
    Object* panel = Object::Create("Panel");
    Transform& t = panel->transform();
    const Vector3 rest{2.f, 2.f, 2.f};
    t.SetLocalScale(Vector3(0.f));
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(t, rest, 0.3f).SetEase(Ease::OutBack))
        .AppendInterval(2.f)
        .Append(Tweens::Scale(t, 0.f, 0.3f).SetEase(Ease::InBack))
        .SetUpdate(true)
        .OnComplete([panel, rest] {
            // The scale-out ends at 0, so the resting scale is put back for the next time the
            // panel is shown.
            panel->SetActive(false);
            panel->transform().SetLocalScale(rest);
        });
    Time::timeScale = 0.f;  // a full-screen menu holds the game
    RunFor(0.3);
    EXPECT_EQ(t.localScale(), rest);
    RunFor(2.0);
    EXPECT_EQ(t.localScale(), rest);
    // Half of the 0.3 second scale-out: 2 + (0 - 2) * -0.0876975 is about 2.175, above the resting
    // size because InBack first backs away.
    RunFor(0.15);
    // The scale-out started from the resting scale (read when it began), half way through InBack.
    EXPECT_NEAR(t.localScale().x, 2.f * (1.f + 0.0876975f), 1e-3f);
    RunFor(0.15);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(t.localScale(), rest);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, LoopsRestartYoyoAndForever) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        double at;
        float value;
        int callbacks;
        bool active;
    };
    // One pass lasts a second, with cb at its end. Restart fires it once per pass, so at 3.5 the
    // endless loop has three calls and is half way through its fourth pass. The way back of a yoyo
    // does not fire it again, so a finished one has a single call and a value of 0.
    const std::vector<Case> cases = {
        {"restart, second loop", 2, LoopType::Restart, 1.5, 0.5f, 1, true},
        {"restart, done", 2, LoopType::Restart, 2.0, 1.f, 2, false},
        {"yoyo, on the way back", 2, LoopType::Yoyo, 1.25, 0.75f, 1, true},
        {"yoyo, done", 2, LoopType::Yoyo, 2.0, 0.f, 1, false},
        {"forever", -1, LoopType::Restart, 3.5, 0.5f, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        events.clear();
        float a = 0.f;
        Sequence s = Tweens::NewSequence();
        s.Append(Part(a, 1.f, "A")).AppendCallback(Mark("cb")).SetLoops(c.loops, c.type);
        s.OnStepComplete(Mark("step")).OnComplete(Mark("complete"));
        RunFor(c.at, 0.05f);
        EXPECT_NEAR(a, c.value, 1e-4f);
        EXPECT_EQ(Count("cb"), c.callbacks);
        EXPECT_EQ(s.IsActive(), c.active);
        EXPECT_EQ(Count("complete"), c.active ? 0 : 1);
        EXPECT_EQ(Count("A start"), 1) << "children start (and read their start) once";
    }
}

TEST_F(Sequences, RestartingLoopRewindsToTheStartValues) {
    float a = 0.f;
    Sequence s = Tweens::NewSequence();
    // Each loop lasts two seconds. At 2.5 the turn of A in the second loop has not come, yet its
    // value already reads 0, so the rewind does not wait for the child to play.
    s.AppendInterval(1.f).Append(Part(a, 1.f, "A")).SetLoops(2);
    RunFor(1.9, 0.05f);
    EXPECT_NEAR(a, 0.9f, 1e-4f);
    RunFor(0.6, 0.05f);  // in the second loop's interval
    EXPECT_EQ(a, 0.f);
    RunFor(1.5, 0.05f);
    EXPECT_EQ(a, 1.f);
}

TEST_F(Sequences, KillingASequenceKillsItsChildren) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        rt().Reset();
        events.clear();
        float a = 0, b = 0;
        Tween ta = Part(a, 1.f, "A"), tb = Part(b, 1.f, "B");
        Sequence s = Tweens::NewSequence();
        s.Append(ta).AppendCallback(Mark("cb")).Append(tb).OnComplete(Mark("complete")).OnKill(Mark("kill"));
        RunFor(0.5);
        // Kill(true) first plays out the rest: A completes, cb fires, B starts and completes
        // although its turn had not come, and then the sequence completes. Kill(false) leaves the
        // values where they are. OnKill runs once either way.
        s.Kill(complete);
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(ta.IsActive());
        EXPECT_FALSE(tb.IsActive());
        EXPECT_EQ(Count("kill"), 1);
        if (complete) {
            EXPECT_EQ(a, 1.f);
            EXPECT_EQ(b, 1.f);
            EXPECT_EQ(events, (std::vector<std::string>{"A start", "A complete", "cb", "B start", "B complete",
                                                        "complete", "kill"}));
        } else {
            EXPECT_NEAR(a, 0.5f, 1e-3f);
            EXPECT_EQ(Count("A complete") + Count("cb") + Count("complete"), 0);
        }
        const float at = a;
        RunFor(2.0);
        EXPECT_EQ(a, at);
    }
}

TEST_F(Sequences, AChildKilledByTargetOrDroppedByItsLinkLeavesTheRestPlaying) {
    for (bool byLink : {false, true}) {
        SCOPED_TRACE(byLink);
        rt().Reset();
        events.clear();
        float a = 0, b = 0;
        int key = 0;
        Object* holder = Object::Create("Holder");
        // The integer serves only as an address that identifies the tween. A child is found by its
        // target even inside a sequence.
        Tween ta = Part(a, 1.f, "A").SetTarget(&key).SetLink(holder);
        Sequence s = Tweens::NewSequence();
        s.Append(ta).Join(Part(b, 1.f, "B")).OnComplete(Mark("complete"));
        EXPECT_TRUE(Tweens::IsTweening(&key));
        RunFor(0.5);
        // Only the first child carries the key and the link, so Kill reports 1 and B plays on. The
        // lost child does not keep the sequence from completing.
        if (byLink) Destroy(holder);
        else EXPECT_EQ(Tweens::Kill(&key), 1);
        RunFor(1.0);
        EXPECT_NEAR(a, 0.5f, 1e-3f);
        EXPECT_EQ(b, 1.f);
        EXPECT_EQ(Count("A complete"), 0);
        EXPECT_EQ(Count("complete"), 1);
    }
}

TEST_F(Sequences, SequenceWhoseLinkDiesIsDroppedWholeAndSilently) {
    float a = 0.f;
    Object* holder = Object::Create("Holder");
    Tween ta = Part(a, 1.f, "A").OnKill(Mark("A kill"));
    Sequence s = Tweens::NewSequence();
    s.Append(ta).AppendCallback(Mark("cb")).SetLink(holder).OnKill(Mark("kill"));
    RunFor(0.5);
    Destroy(holder);
    RunFor(1.0);
    EXPECT_FALSE(ta.IsActive());
    // Unlike Kill, losing the link runs neither OnKill callback, for the sequence or for its
    // child.
    EXPECT_EQ(events, (std::vector<std::string>{"A start"}));
}

TEST_F(Sequences, RefusesChangesThatWouldBreakIt) {
    float a = 0, b = 0, c = 0;
    Sequence s = Tweens::NewSequence();
    Tween ta = Part(a, 1.f, "A");
    s.Append(ta);
    Sequence other = Tweens::NewSequence();
    // The refused append leaves the tween with its first sequence, which still carries it to 1 at
    // the end.
    other.Append(ta);
    EXPECT_TRUE(Log::Contains("[Tweens] a tween can belong to one sequence only"));
    s.Append(s);
    EXPECT_TRUE(Log::Contains("[Tweens] a sequence cannot contain itself"));
    Tween playing = Part(b, 1.f, "B");
    // One frame starts both the sequence and the loose tween; the refusals that follow depend on
    // it.
    Step();
    s.Append(Part(c, 1.f, "C"));
    EXPECT_TRUE(Log::Contains("[Tweens] a sequence cannot change once it has started"));
    Sequence late = Tweens::NewSequence();
    late.Append(playing);
    EXPECT_TRUE(Log::Contains("[Tweens] a tween that already plays cannot join a sequence"));
    late.Append(Tween{});
    EXPECT_TRUE(Log::Contains("[Tweens] cannot add an inactive tween to a sequence"));
    // Neither the sequence itself nor C was added, so the length is still the one second of A.
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    RunFor(1.0);
    EXPECT_EQ(a, 1.f);
}

TEST_F(Sequences, NestedSequencesChildDelaysAndTheParentsClock) {
    float x = 0, y = 0, z = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Part(x, 1.f, "X")).OnComplete(Mark("inner complete"));
    Sequence outer = Tweens::NewSequence();
    // Y's own delay and update mode: the delay counts in its span, the update mode is the parent's.
    outer.Append(Part(y, 0.5f, "Y").SetDelay(0.25f)).Append(inner).Join(Part(z, 0.5f, "Z")).SetUpdate(true);
    // Y takes 0.25 + 0.5 = 0.75 and inner adds 1. Z joins at the start of inner, 0.75, and ends at
    // 1.25, so it adds nothing to the length.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.75f);
    Time::timeScale = 0.f;
    RunFor(0.5);
    // Y has played 0.25 of its 0.5 seconds. It moves at all with timeScale at 0 only because the
    // outer sequence runs in unscaled time.
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    RunFor(0.75);  // t = 1.25
    EXPECT_EQ(y, 1.f);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_EQ(z, 1.f);
    RunFor(0.5);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(Count("inner complete"), 1);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}
