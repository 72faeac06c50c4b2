/*
 * Checks the parts of the engine that objects rest on: transforms and their change stamps, events,
 * scene loading, random numbers, number formatting and dates. The transform tests compare poses
 * worked out by hand, within a small tolerance, and several run a table of changes in which each
 * row builds on the state left by the one before. Random, Clock and SceneManager keep global
 * state, so their tests seed or set it before reading results. A scene listener and source that
 * are tied to a test's locals are taken off again before the test ends.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/RandomState.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class Objects : public testing_support::TestWorld {};

// Compares each axis on its own, with an allowance for float rounding. A failure is reported at
// these lines and not at the caller, which is why the loops add a SCOPED_TRACE.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(Objects, TransformWorldAndLocalPoseAndReparenting) {
    Object* p = Object::Create("P");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    Object* c = Object::Create("C", &p->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0,
    // 0), and moved by the parent's 10 to give 12.
    ExpectNear(c->transform().position(), {12, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    // Keep the world pose.
    c->transform().SetParent(nullptr, true);
    ExpectNear(c->transform().position(), {12, 0, 0});
    // The child's own scale was 1 under a parent of 2, so keeping its world size without a parent
    // makes its local scale 2.
    ExpectNear(c->transform().localScale(), {2, 2, 2});
    // Keep the local pose.
    c->transform().SetParent(&p->transform(), false);
    // The numbers that were its world position are now read as local ones. Scaled they are (24, 0,
    // 0), and the turn takes +x to -z, so the world position becomes (10, 0, -24).
    ExpectNear(c->transform().localPosition(), {12, 0, 0});
    ExpectNear(c->transform().position(), {10 + 0, 0, -24});
    // Goes back the same way: take off the position, turn back, divide by the scale.
    ExpectNear(p->transform().InverseTransformPoint(c->transform().position()), {12, 0, 0});
}

TEST_F(Objects, KeptWorldPoseFollowsEveryChangeUpTheChain) {
    // A grandchild's world pose is asked before and after each change above it: what it kept from
    // the last ask must not outlive a move, turn or re-parenting anywhere on the way to the root.
    Object* g = Object::Create("G");
    Object* p = Object::Create("P", &g->transform());
    Object* c = Object::Create("C", &p->transform());
    p->transform().SetLocalPosition({0, 0, 1});
    c->transform().SetLocalPosition({0, 0, 1});
    // Rows run in order on the same three objects, so each expected pose includes the earlier
    // changes. After both turns the parent sits at (1, 0, 0) facing -z, which puts the child at
    // (1, 0, -1); moving the root by 5 gives (6, 0, -1). Inside this test the name Step means this
    // struct and hides the fixture's frame step.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 position, forward;
    } steps[] = {
        {"nothing moved", [] {}, {0, 0, 2}, {0, 0, 1}},
        {"the root turns", [&] { g->transform().SetEulerAngles({0, 90, 0}); }, {2, 0, 0}, {1, 0, 0}},
        {"the parent turns", [&] { p->transform().SetLocalEulerAngles({0, 90, 0}); }, {1, 0, -1}, {0, 0, -1}},
        {"the root moves", [&] { g->transform().SetPosition({5, 0, 0}); }, {6, 0, -1}, {0, 0, -1}},
        {"the parent leaves", [&] { p->transform().SetParent(nullptr, false); }, {1, 0, 1}, {1, 0, 0}},
        {"the child is turned in world space", [&] { c->transform().SetRotation(Quaternion(1, 0, 0, 0)); },
         {1, 0, 1}, {0, 0, 1}},
        {"the parent returns", [&] { p->transform().SetParent(&g->transform(), false); }, {6, 0, -1}, {1, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The row before has already asked for the pose, so a kept value exists that this change
        // must make void.
        s.change();
        for (int ask = 0; ask < 2; ++ask) {  // worked out, then as kept
            ExpectNear(c->transform().position(), s.position);
            ExpectNear(c->transform().forward(), s.forward);
        }
    }
}

TEST_F(Objects, WatchedStampsFollowEveryChangeAndOutliveNoTransform) {
    // A watcher compares the stamps it reads in the table with the one it kept: a place that lags
    // its transform hides a move, and a place whose transform is gone must read as newer than any.
    // Objects of their own (not in the scene), so that one can be freed at once.
    auto oa = std::make_unique<Object>("A");
    auto ob = std::make_unique<Object>("B");
    Transform* a = &oa->transform();
    Transform* b = &ob->transform();
    a->SetLocalPosition({1, 0, 0});
    // WatchStamp gives the transform's place in the table, not the stamp itself. Asking again
    // gives the same place, and 0 is not handed out to either of them.
    const uint32_t pa = a->WatchStamp(), pb = b->WatchStamp();
    ASSERT_NE(pa, 0u);
    ASSERT_NE(pb, 0u);
    EXPECT_NE(pa, pb);
    EXPECT_EQ(a->WatchStamp(), pa) << "kept";
    EXPECT_EQ(Transform::watchedStamps()[pa], a->changeStamp()) << "taken with the stamp it has";
    // The changes add up: from the row that sets a parent until the last one, a hangs under b, so
    // moving b has to reach a's place as well. Both places are compared after each change,
    // whichever transform was touched.
    struct Change {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"local position", [&] { a->SetLocalPosition({2, 0, 0}); }},
        {"local rotation", [&] { a->SetLocalRotation(Quat::Euler({0, 30, 0})); }},
        {"local scale", [&] { a->SetLocalScale({2, 2, 2}); }},
        {"local euler angles", [&] { a->SetLocalEulerAngles({0, 60, 0}); }},
        {"a parent", [&] { a->SetParent(b); }},
        {"the parent moves", [&] { b->SetPosition({0, 3, 0}); }},
        {"world position", [&] { a->SetPosition({4, 0, 0}); }},
        {"world rotation", [&] { a->SetRotation(Quat::Euler({0, 90, 0})); }},
        {"no parent", [&] { a->SetParent(nullptr); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(Transform::watchedStamps()[pa], a->changeStamp());
        EXPECT_EQ(Transform::watchedStamps()[pb], b->changeStamp());
    }
    oa.reset();
    // The largest 64-bit value, so a watcher comparing it with any stamp it kept sees something
    // newer and looks again instead of trusting a transform that is gone.
    EXPECT_EQ(Transform::watchedStamps()[pa], ~0ull);
    auto oc = std::make_unique<Object>("C");
    Transform* c = &oc->transform();
    // The new watcher gets the place that just held the largest value, so that has to be
    // overwritten with c's current stamp or c would look changed for good.
    const uint32_t pc = c->WatchStamp();
    EXPECT_EQ(pc, pa) << "the freed place serves again";
    EXPECT_EQ(Transform::watchedStamps()[pc], c->changeStamp()) << "starting from its new transform's stamp";
    c->SetLocalPosition({1, 1, 1});
    EXPECT_EQ(Transform::watchedStamps()[pc], c->changeStamp());
}

TEST_F(Objects, EulerAnglesAreReportedInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Negative angles come back a full turn higher, -10 as 350, and whole turns are dropped: 725
    // less 720 is 5. The row with three different angles shows that the axes are taken apart in
    // the order they were put together.
    for (auto [in, out] : std::vector<Case>{{{-10, 0, 0}, {350, 0, 0}},
                                            {{0, -90, 0}, {0, 270, 0}},
                                            {{30, 45, 60}, {30, 45, 60}},
                                            {{0, 725, 0}, {0, 5, 0}}}) {
        // The trip through a quaternion and back costs precision, so the tolerance is wider than
        // the default.
        ExpectNear(Quat::EulerAngles(Quat::Euler(in)), out, 2e-3f);
    }
}

TEST_F(Objects, SiblingOrderAndChildren) {
    Object* p = Object::Create("P");
    Object* a = Object::Create("A", &p->transform());
    Object* b = Object::Create("B", &p->transform());
    Object* c = Object::Create("C", &p->transform());
    // Moving c to the front gives c, a, b, so a is now at index 1. Making b first then gives b, c,
    // a.
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0)->gameObject(), b);
    EXPECT_EQ(p->transform().childCount(), 3);
    a->transform().SetParent(&c->transform());
    EXPECT_EQ(p->transform().childCount(), 2);
    // a is below c, which is below p, so p would become its own ancestor. The call is ignored and
    // p stays without a parent.
    p->transform().SetParent(&a->transform());  // would make a cycle
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(Objects, EventsRaiseInOrderAndTolerateChangesDuringRaise) {
    Event<int> ev;
    std::vector<std::string> seen;
    // Declared ahead of the Add call because the listener captures it by reference: the id is
    // known only once Add returns, and the listener reads it when it is raised.
    int second = 0;
    ev.Add([&](int v) { seen.push_back("a" + std::to_string(v)); });
    second = ev.Add([&](int v) {
        seen.push_back("b" + std::to_string(v));
        // The listener takes itself off while it runs. c must still get its turn in this raise,
        // and the one added next must wait for the following raise.
        ev.Remove(second);
        ev.Add([&](int w) { seen.push_back("late" + std::to_string(w)); });
    });
    int third = ev.Add([&](int v) { seen.push_back("c" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "c1"}));
    seen.clear();
    ev.Remove(third);
    ev.Invoke(2);
    // b took itself off in the first raise and c was removed above, which leaves a and the
    // listener added during that raise.
    EXPECT_EQ(seen, (std::vector<std::string>{"a2", "late2"}));
    // A listener bound to a destroyed owner is skipped.
    Object* o = Object::Create("O");
    struct L : Component {
        int n = 0;
        void On(int) { ++n; }
    };
    auto* l = o->AddComponent<L>();
    Event<int> e2;
    e2.Add(l, &L::On);
    e2.Invoke(0);
    Destroy(o);
    e2.Invoke(0);
    // The entry bound to the destroyed component still counts as a listener; raising the event
    // passes over it without taking it out.
    EXPECT_EQ(e2.Count(), 1u);
}

TEST_F(Objects, SceneLoadDestroysUnkeptObjectsAndNoticeComesBeforeStart) {
    // A scene's build index is its position in this list, so Two has index 1.
    SceneManager::SetBuildList({"One", "Two"});
    SceneManager::LoadScene("One");
    Object* kept = Object::Create("Kept");
    kept->KeepAcrossScenes();
    Object* local = Object::Create("Local");
    Ref<Object> rk(kept), rl(local);
    struct S : Component {
        bool started = false;
        void Start() override { started = true; }
    };
    // Scene source that builds its content in code: any name exists, and Instantiate makes one
    // object and keeps the component so that the test can look at it both during the notice and
    // after the load.
    struct Builder : SceneSource {
        S* made = nullptr;
        bool Exists(const std::string&) const override { return true; }
        std::shared_ptr<void> Prepare(const std::string&, std::string&) override { return std::make_shared<int>(1); }
        bool Instantiate(const std::shared_ptr<void>&, std::string&) override {
            made = Object::Create("New")->AddComponent<S>();
            return true;
        }
    };
    auto src = std::make_shared<Builder>();
    SceneManager::SetSource(src);
    // Starts as true so that the check after the load passes only if the listener really ran and
    // saw the component not yet started.
    bool startedAtNotice = true;
    int id = SceneManager::sceneLoaded.Add([&](const Scene& s, LoadSceneMode) {
        EXPECT_EQ(s.name, "Two");
        startedAtNotice = src->made->started;
    });
    SceneManager::LoadScene("Two");
    // The listener refers to locals of this test while the event is static, so it must be off
    // before they go out of scope.
    SceneManager::sceneLoaded.Remove(id);
    EXPECT_FALSE(startedAtNotice);
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    // Start belongs to the first frame after the load, not to the load itself.
    Step();
    EXPECT_TRUE(src->made->started);
    // The source is static as well; clearing it keeps this builder from serving later loads.
    SceneManager::SetSource(nullptr);
}

TEST_F(Objects, RandomIsSeededWithOwnDistributions) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(42);
    // The same seed must give the same 20 numbers again, in the same order.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
    int hist[3] = {0, 0, 0};
    bool sawMax = false;
    for (int i = 0; i < 30000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer ranges exclude the upper end";
        hist[v]++;
        float f = Random::Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        // A float range may return its upper end, unlike the integer range above, hence LE here
        // and LT there.
        ASSERT_LE(f, 2.f);
        if (f == 2.f) sawMax = true;
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0001f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.f, 1e-4f);
    }
    // 30000 draws over three values give about 10000 each with a standard deviation near 82, so
    // 400 leaves wide room. The fixed seed makes the counts repeat from run to run.
    for (int h : hist) EXPECT_NEAR(h, 10000, 400);
    (void)sawMax;
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST_F(Objects, TheGlobalGeneratorsStateCanBePutBack) {
    Random::InitState(7);
    const RandomState saved = RandomState::Save();
    std::vector<float> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(Random::value());
    // Drawing moves the state on, so a fresh copy must differ from the saved one.
    EXPECT_FALSE(RandomState::Save() == saved);
    Random::InitState(99);  // someone reseeds and draws in between
    (void)Random::Range(0, 100);
    saved.Restore();
    // Compared before drawing again, as the first draw would change the state. The values after it
    // are compared exactly, since equal states must give identical floats.
    EXPECT_TRUE(RandomState::Save() == saved);
    for (float v : drawn) EXPECT_EQ(Random::value(), v);
}

TEST_F(Objects, NumberFormatting) {
    struct Case {
        int64_t v;
        const char* s;
    };
    for (auto [v, s] :
         std::vector<Case>{{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-45000, "-45.000"}})
        EXPECT_EQ(Format::Thousands(v), s);
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, and 0.125 at two places, which is 12.5
    // hundredths, to 0.12.
    EXPECT_EQ(Format::Fixed(2.5, 0), "2");
    EXPECT_EQ(Format::Fixed(3.5, 0), "4");
    EXPECT_EQ(Format::Fixed(0.125, 2), "0.12");
    EXPECT_EQ(Format::Fixed(1.0 / 3, 3), "0.333");
    // Beside printf's own fixed form: halves, long and tiny values, every sign, and a value too
    // long for the short form (printf's text, cut as it cuts it).
    for (double v : {0.0, -0.0, 0.5, -0.5, 1.005, 2.675, -7.25, 123456.789, 1e-9, -1e-9, 9.995, 1e15 + 0.5, 4.35e21,
                     -1e300, 255.5, 0.045})
        for (int d : {0, 1, 2, 3, 6}) {
            SCOPED_TRACE(testing::Message() << v << " at " << d);
            // 1e300 has 301 digits, so snprintf stops after 63 characters and the terminator;
            // Fixed has to cut such a value at the same point.
            char want[64];
            const double scale = std::pow(10.0, d);
            // Rounds the scaled value first, so printf only writes out a result already decided.
            // For 2.675 at two places the product comes to 267.5, which goes to 268 and prints
            // 2.68, where a plain %.2f would print 2.67.
            std::snprintf(want, sizeof want, "%.*f", d, std::nearbyint(v * scale) / scale);
            std::string expected = want;
            // A negative value that rounds to nothing would print as -0 or -0.00. Without a digit
            // other than 0 in the text the sign is dropped, so -0.5 at no places is expected as 0.
            if (expected.find_first_of("123456789") == std::string::npos && expected[0] == '-') expected.erase(0, 1);
            EXPECT_EQ(Format::Fixed(v, d), expected);
        }
    // Halves go to the even integer here as well, for negative numbers too.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(-1.5f), -2);
    // Pieces between neighbouring separators are kept even when nothing is in them: three
    // separators make four pieces, and a trailing separator adds a last one.
    EXPECT_EQ(Format::Split("5|0||-760", '|'), (std::vector<std::string>{"5", "0", "", "-760"}));
    EXPECT_EQ(Format::Split("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(Format::Split("a|", '|'), (std::vector<std::string>{"a", ""}));
}

TEST_F(Objects, ClockCanBeSetAndAdvanced) {
    DateTime t;
    ASSERT_TRUE(DateTime::TryParse("2026-12-27 10:30:00", t));
    // The second argument is the local offset in seconds: 3600 makes 10:30 UTC read as 11:30
    // local, so the hour is 11.
    Clock::Set(t, 3600);
    EXPECT_EQ(Clock::UtcNow().ToString(), "2026-12-27 10:30:00");
    EXPECT_EQ(Clock::Now().Hour(), 11);
    Clock::Advance(600);
    // The exact comparison needs a clock that stands still between calls once it is set, so that
    // only Advance moves it.
    EXPECT_EQ(Clock::UtcNow().SecondsSince(t), 600.0);
    EXPECT_FALSE(DateTime::TryParse("not a date", t));
}

// Stored or typed timestamps outside the ticks' range are not dates (they overflowed the ticks).
TEST_F(Objects, TimestampsOutOfRangeAreNotDates) {
    DateTime t;
    // The first and last second of the accepted years, 1 to 9999, and an offset of 14 hours must
    // still parse.
    for (const char* text : {"0001-01-01 00:00:00", "9999-12-31 23:59:59", "2027-01-01T00:00:00+14:00"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(DateTime::TryParseAsLocal(text, t));
    }
    // The text is read back only if the parse succeeded, so a refused date shows as a mismatch
    // instead of printing a stale t.
    EXPECT_EQ(DateTime::TryParse("9999-12-31 23:59:59", t) ? t.ToString() : "", "9999-12-31 23:59:59");
    // Refused are years above 9999, year 0 and a negative year, and offsets with a second sign
    // after the plus, whatever their size: +-1:00 fails just as the huge one does.
    for (const char* text :
         {"202027-01-01T00:00:00Z", "0000-12-31 00:00:00", "-2027-01-01 00:00:00", "2147483647-01-01 00:00:00",
          "2027-01-01T00:00:00+-1000000:00", "2027-01-01T00:00:00+-1:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::TryParseAsLocal(text, t));
    }
}
