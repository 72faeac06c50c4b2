// Trigger callbacks: order, once per fixed step, and the exits that deactivation, disabling and
// destruction bring.
#include <map>

#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

class TriggersTest : public PhysicsTest {
protected:
    // A trigger volume at x = 5 (x in [4, 6]) and a controller walking through it along +x.
    // (Each case of a table starts over with TearDown and SetUp.)
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
        zone = Box("Zone", {5, 2, 0}, {2, 3, 2}, true);  // clear of the floor
        zoneLog = zone->gameObject()->AddComponent<ContactLog>();
        hero = Controller("Hero", {0, 0.08f, 0});
        heroLog = hero->gameObject()->AddComponent<ContactLog>();
    }
    // Walks until the controller's centre is at x, one frame (and one fixed step) at a time.
    void WalkTo(float x) {
        for (int i = 0; i < 1000 && hero->isActiveAndEnabled() && hero->transform().position().x < x; ++i) {
            Step(Time::fixedDeltaTime);
            hero->Move(Vector3(5, -2, 0) * Time::deltaTime);
        }
        Step(Time::fixedDeltaTime);  // the fixed step that sees the last move
    }

public:  // the cases of a table reach these
    BoxCollider* zone = nullptr;
    ContactLog* zoneLog = nullptr;
    CharacterController* hero = nullptr;
    ContactLog* heroLog = nullptr;
};

TEST_F(TriggersTest, ACrossingGivesEnterThenAStayEveryStepThenExit) {
    WalkTo(10);
    auto zoneSeen = zoneLog->Kinds("Trigger");
    ASSERT_GE(zoneSeen.size(), 3u);
    EXPECT_EQ(zoneSeen.front(), "TriggerEnter Hero");
    EXPECT_EQ(zoneSeen.back(), "TriggerExit Hero");
    for (size_t i = 1; i + 1 < zoneSeen.size(); ++i) EXPECT_EQ(zoneSeen[i], "TriggerStay Hero") << i;
    // One callback per fixed step from enter to exit, none skipped or doubled.
    const auto& e = zoneLog->entries;
    for (size_t i = 1; i < e.size(); ++i)
        EXPECT_NEAR(e[i].fixedTime - e[i - 1].fixedTime, Time::fixedDeltaTime, 1e-6) << i;
    // Inside from x = 3.5 to 6.5 (capsule radius 0.5) at 5 units a second: about 30 steps.
    EXPECT_NEAR(static_cast<double>(zoneLog->Count("TriggerStay")), 3.0 / 5.0 / Time::fixedDeltaTime, 2.0);
    // The controller hears the same story about the zone.
    auto heroSeen = heroLog->Kinds("Trigger");
    ASSERT_EQ(heroSeen.size(), zoneSeen.size());
    EXPECT_EQ(heroSeen.front(), "TriggerEnter Zone");
    EXPECT_EQ(heroSeen.back(), "TriggerExit Zone");
    EXPECT_EQ(zoneLog->Kinds("Collision").size(), 0u) << "a trigger never collides";
}

TEST_F(TriggersTest, LeavingTheWorldInsideAVolumeEndsTheOverlap) {
    struct Case {
        const char* how;
        std::function<void(TriggersTest&)> leave;
        std::function<void(TriggersTest&)> comeBack;  // null: cannot come back
        bool zoneHearsItsOwnExit;
    };
    const Case cases[] = {
        {"controller object deactivated", [](TriggersTest& t) { t.hero->gameObject()->SetActive(false); },
         [](TriggersTest& t) { t.hero->gameObject()->SetActive(true); }, true},
        {"controller disabled", [](TriggersTest& t) { t.hero->SetEnabled(false); },
         [](TriggersTest& t) { t.hero->SetEnabled(true); }, true},
        {"zone collider disabled", [](TriggersTest& t) { t.zone->SetEnabled(false); },
         [](TriggersTest& t) { t.zone->SetEnabled(true); }, true},
        {"controller destroyed", [](TriggersTest& t) { Destroy(t.hero->gameObject()); }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TearDown();
        SetUp();
        WalkTo(5);
        ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
        c.leave(*this);
        Frames(3);
        EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
        EXPECT_EQ(zoneLog->entries.back().what, "TriggerExit") << "and nothing after it";
        if (c.comeBack) {
            int staysBefore = zoneLog->Count("TriggerStay");
            c.comeBack(*this);
            Frames(3);
            EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2) << "back inside: a fresh enter";
            EXPECT_GT(zoneLog->Count("TriggerStay"), staysBefore);
        }
    }
}

TEST_F(TriggersTest, TheOtherSideOfADisabledZoneHearsTheExitToo) {
    WalkTo(5);
    zone->SetEnabled(false);
    EXPECT_EQ(heroLog->Count("TriggerExit"), 1) << "delivered as the collider leaves";
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1) << "the zone's own components are still active";
}

TEST_F(TriggersTest, DeactivatingTheOtherObjectFromACallbackIsSafe) {
    class Vanisher : public Component {
    public:
        void OnTriggerEnter(Collider& other) override { other.gameObject()->SetActive(false); }
    };
    zone->gameObject()->AddComponent<Vanisher>();
    WalkTo(5);
    EXPECT_FALSE(hero->gameObject()->activeSelf());
    EXPECT_EQ(zoneLog->Kinds("Trigger"), (std::vector<std::string>{"TriggerEnter Hero", "TriggerExit Hero"}));
    Frames(3);
    EXPECT_EQ(zoneLog->entries.size(), 2u);
}

// Components hear a callback when their type or a base of it overrides it, in their order on the
// object, whether Component is their first base or not; the others are passed over.
TEST_F(TriggersTest, EveryComponentWhoseTypeOverridesACallbackHearsIt) {
    static std::vector<std::string>* heard;
    std::vector<std::string> log;
    heard = &log;
    struct Silent : Component {};
    struct Stays : Component {
        void OnTriggerStay(Collider&) override { heard->push_back("Stays"); }
    };
    struct InheritsStays : Stays {};
    struct Enters : Component {
        void OnTriggerEnter(Collider&) override { heard->push_back("Enters"); }
    };
    struct Other {
        virtual ~Other() = default;
        int unused = 0;
    };
    struct SecondBase : Other, Component {
        void OnTriggerStay(Collider&) override { heard->push_back("SecondBase"); }
    };
    Object* z = zone->gameObject();
    z->AddComponent<Silent>();
    z->AddComponent<InheritsStays>();
    z->AddComponent<Enters>();
    z->AddComponent<SecondBase>();
    z->AddComponent<Stays>();
    WalkTo(5);
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "Enters");
    // The first stay: the inherited override, the one on a second base, then the plain one.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 4),
              (std::vector<std::string>{"Stays", "SecondBase", "Stays"}));
    const auto stays = zoneLog->Count("TriggerStay");
    ASSERT_GT(stays, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Stays"), 2 * stays);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SecondBase"), stays);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Enters"), 1);
    heard = nullptr;
}

// A stay reaches the components its object holds at that step, in their order, however the list
// changed since the last one: on the collider's own object and on its body's object, and when a
// callback adds a listener in the middle of a send (reached from the next step on).
TEST_F(TriggersTest, AStayReachesTheListenersTheObjectHoldsNow) {
    static std::vector<std::string>* heard;
    std::vector<std::string> log;
    heard = &log;
    struct Silent : Component {};
    struct Tagged : Component {
        std::string tag;
        std::function<void(Tagged&)> onStay;
        void OnTriggerStay(Collider&) override {
            heard->push_back(tag);
            if (auto f = std::exchange(onStay, nullptr)) f(*this);
        }
    };
    using Listeners = std::map<std::string, Component*>;
    struct Case {
        const char* change;
        std::function<void(Object*, Listeners&)> apply;  // a frame before the two steps heard
        std::function<void(Listeners&)> arm;             // just before them (null: nothing)
        std::vector<std::string> firstStay, secondStay;
    };
    auto add = [](Object* o, const std::string& tag) {
        auto* t = o->AddComponent<Tagged>();
        t->tag = tag;
        return t;
    };
    const Case cases[] = {
        {"nothing", [](Object*, Listeners&) {}, nullptr, {"a", "b"}, {"a", "b"}},
        {"a listener added", [&](Object* o, Listeners&) { add(o, "c"); }, nullptr, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a listener destroyed", [](Object*, Listeners& m) { Destroy(m["a"]); }, nullptr, {"b"}, {"b"}},
        {"a listener disabled", [](Object*, Listeners& m) { m["a"]->SetEnabled(false); }, nullptr, {"b"}, {"b"}},
        // The list keeps its length, and its listeners move down a place each.
        {"a silent one destroyed and a listener added",
         [&](Object* o, Listeners& m) {
             Destroy(m["silent"]);
             add(o, "c");
         },
         nullptr,
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a listener that adds one as it hears",
         [](Object*, Listeners&) {},
         [&](Listeners& m) { static_cast<Tagged*>(m["a"])->onStay = [&](Tagged& t) { add(t.gameObject(), "c"); }; },
         {"a", "b"},
         {"a", "b", "c"}},
        {"a listener that destroys the next one as it hears",
         [](Object*, Listeners&) {},
         [](Listeners& m) {
             Component* b = m["b"];
             static_cast<Tagged*>(m["a"])->onStay = [b](Tagged&) { Destroy(b); };
         },
         {"a"},
         {"a"}},
    };
    for (bool onBody : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (onBody ? " on the body's object" : " on the collider's object"));
            TearDown();
            SetUp();
            Object* o = zone->gameObject();
            if (onBody) {
                Object* holder = Make("Holder", {5, 2, 0});
                holder->AddComponent<Rigidbody>()->isKinematic = true;
                zone->transform().SetParent(&holder->transform(), true);
                o = holder;
                Destroy(zoneLog);  // the body's object is the only one that listens
            }
            Listeners m;
            m["silent"] = o->AddComponent<Silent>();
            m["a"] = add(o, "a");
            m["b"] = add(o, "b");
            WalkTo(5);
            ASSERT_GE(log.size(), 2u);
            c.apply(o, m);
            Frames(1);  // what was destroyed is gone
            if (c.arm) c.arm(m);
            for (const auto* expected : {&c.firstStay, &c.secondStay}) {
                log.clear();
                Step(Time::fixedDeltaTime);
                EXPECT_EQ(log, *expected);
            }
        }
    heard = nullptr;
}

TEST_F(TriggersTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    zoneLog->throwOnEnter = true;
    auto* second = zone->gameObject()->AddComponent<ContactLog>();
    WalkTo(6);
    EXPECT_TRUE(Log::Contains("trigger failure"));
    EXPECT_EQ(second->Count("TriggerEnter"), 1);
    EXPECT_GT(zoneLog->Count("TriggerStay"), 0);
}

TEST_F(TriggersTest, APairReportsWhenOneSideMoves) {
    // Still level pieces (a static trigger over static solids and triggers) stay silent; a body's
    // trigger reports them all, and a body's object hears what its child colliders touch.
    auto* still = Sphere("Still", {20, 1, 0}, 1.f, true);
    auto* stillLog = still->gameObject()->AddComponent<ContactLog>();
    Box("Rock", {21, 1, 0}, {1, 1, 1});
    Sphere("Other", {19, 1, 0}, 0.5f, true);
    Object* body = Make("Body", {20, 2.2f, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* bodyLog = body->AddComponent<ContactLog>();
    Object* part = Object::Create("Part", &body->transform());
    part->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* sensor = Make("Sensor", {20, 1, 0})->AddComponent<SphereCollider>();
    sensor->radius = 1.f;
    sensor->isTrigger = true;
    sensor->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    auto* sensorLog = sensor->gameObject()->AddComponent<ContactLog>();
    Frames(2);
    auto enters = [](ContactLog* log) {
        std::vector<std::string> out;
        for (auto& e : log->entries)
            if (e.what == "TriggerEnter") out.push_back(e.other);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(enters(stillLog), (std::vector<std::string>{"Part", "Sensor"}));
    EXPECT_EQ(enters(sensorLog), (std::vector<std::string>{"Floor", "Other", "Part", "Rock", "Still"}));
    EXPECT_EQ(enters(bodyLog), (std::vector<std::string>{"Sensor", "Still"}));
}

TEST_F(TriggersTest, AMovingSensorTouchesWhatItsSurfaceReachesAndNoFurther) {
    // A kinematic sphere sensor of radius 1 beside still shapes whose nearest surface lies just
    // inside or just outside its reach (spheres and capsules are round, boxes are not).
    struct Case {
        const char* what;
        std::function<void(Vector3)> place;  // at the given centre
        float reach;                          // centre distance at which the surfaces meet
    };
    const Case cases[] = {
        {"sphere r 0.5", [](Vector3 at) { Sphere("Thing", at, 0.5f); }, 1.5f},
        {"box 1 x 1 x 1", [](Vector3 at) { Box("Thing", at, {1, 1, 1}); }, 1.5f},
        {"capsule r 0.3 on its side", [](Vector3 at) {
             auto* c = Make("Thing", at)->AddComponent<CapsuleCollider>();
             c->radius = 0.3f;
             c->height = 2.f;
             c->direction = 2;  // along z, so its side faces the sensor
         }, 1.3f},
    };
    for (const Case& c : cases) {
        for (float gap : {-0.05f, 0.05f}) {
            SCOPED_TRACE(testing::Message() << c.what << ", gap " << gap);
            TearDown();
            SetUp();
            auto* sensor = Make("Sensor", {40, 5, 0})->AddComponent<SphereCollider>();
            sensor->radius = 1.f;
            sensor->isTrigger = true;
            sensor->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
            auto* log = sensor->gameObject()->AddComponent<ContactLog>();
            c.place({40.f + c.reach + gap, 5, 0});
            Frames(2);
            EXPECT_EQ(log->Count("TriggerEnter") > 0, gap < 0.f);
        }
    }
}
