/*
 * Checks when component callbacks run, in what order, and when destroyed objects stop being
 * reachable. Probe components append their callbacks to a shared log under their id, so a test
 * builds a small tree, clears the log, acts or steps frames, and compares the whole list. Updates
 * are counted per probe instead of logged, which keeps those lists short. An id must be set before
 * Awake to show in its entry, so named probes are added between BeginConstruction and
 * EndConstruction; one added outside that pair logs under the default id p.
 */
#include <functional>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// The strings given here are the names by which TypeRegistry::Call and InvokeRepeating find a
// method. A name that is not registered, such as Missing further down, makes Call return false.
ENGINE_REGISTER(Probe) {
    t.Field("id", &Probe::id).Field("value", &Probe::value).Method("Ping", &Probe::Ping).Method("PingInt", &Probe::PingInt);
}

namespace {
class Lifecycle : public testing_support::TestWorld {
protected:
    // The log is global and would carry entries from one test into the next. It is cleared after
    // the base set-up, so anything logged by that step is dropped too.
    void SetUp() override {
        TestWorld::SetUp();
        CallLog::Get().clear();
    }
    std::vector<std::string>& log() { return CallLog::Get(); }
};

// Sets the id while callbacks are held back; EndConstruction then runs Awake and OnEnable, which
// already log under it. Those two entries are in the log when this returns, so callers that
// compare later callbacks clear it first.
Probe* AddProbe(Object* o, const std::string& id) {
    Runtime::Get().BeginConstruction();
    auto* p = o->AddComponent<Probe>();
    p->id = id;
    Runtime::Get().EndConstruction();
    return p;
}

// Single-instance component: Awake claims the static ref and OnDestroy gives it up. The ref
// outlives a test, so a test that uses it has to reset it before adding the first Manager.
struct Manager : Component {
    static inline Ref<Manager> Instance;
    int updates = 0;
    bool started = false;
    void Awake() override { ClaimInstance(Instance, this); }
    void Start() override { started = true; }
    void Update() override { ++updates; }
    void OnDestroy() override { ReleaseInstance(Instance, this); }
};
}  // namespace

TEST_F(Lifecycle, AwakeAtOnceStartBeforeFirstUpdateAfterAllCreations) {
    rt().BeginConstruction();
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    a->AddComponent<Probe>()->id = "a";
    b->AddComponent<Probe>()->id = "b";
    EXPECT_TRUE(log().empty()) << "callbacks are held back while content is built";
    rt().EndConstruction();
    // Each component gets Awake and OnEnable as a pair before the next one gets its Awake, in
    // order of creation.
    EXPECT_EQ(log(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log().clear();
    // One frame runs the Start pass and then Update, so the count is already 1 after the frame
    // that logged the Starts.
    Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"a.Start", "b.Start"}));
    EXPECT_EQ(a->GetComponent<Probe>()->updates, 1);
    Step();
    EXPECT_EQ(a->GetComponent<Probe>()->updates, 2);
    EXPECT_EQ(log().size(), 2u) << "Start runs once";
}

TEST_F(Lifecycle, AddComponentAtRunTimeRunsCreationAtOnce) {
    Object* o = Object::Create("O");
    auto* p = o->AddComponent<Probe>();
    // The id is still the default here, because Awake and OnEnable ran inside AddComponent.
    EXPECT_EQ(log(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Step();
    EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, EnableAndDisableFollowActivationOfAncestor) {
    Object* root = Object::Create("Root");
    Object* child = Object::Create("Child", &root->transform());
    Probe* p = AddProbe(child, "c");
    log().clear();
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Switching off an ancestor leaves the child's own flag alone; only the value worked out
    // through the hierarchy changes. That is what lets the child come back when the root does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log(), (std::vector<std::string>{"c.OnDisable"}));
    Step();
    EXPECT_EQ(p->updates, 0) << "no Start or Update while inactive";
    root->SetActive(true);
    Step();
    // The log was not cleared since the root was switched off, so the list covers both switches.
    // Start comes last, in the first frame the probe is active.
    EXPECT_EQ(log(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Start"}));
    // Disabling the component alone, with its object still active, also runs OnDisable and stops
    // Update: the count stays at 1.
    p->SetEnabled(false);
    Step();
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(log().back(), "c.OnDisable");
}

TEST_F(Lifecycle, ActivationStartedFromACallbackFinishesBeforeTheOuterPassGoesOn) {
    // Root's children a, b, c; a's grandchild g. a's OnDisable (then OnEnable) switches another
    // tree t (children x, y) the same way, which runs a whole pass inside the outer one: afterwards
    // the outer pass still reaches g, b and c, each once and in order.
    struct Switcher : Probe {
        Object* other = nullptr;
        void OnEnable() override {
            Probe::OnEnable();
            other->SetActive(true);
        }
        void OnDisable() override {
            Probe::OnDisable();
            other->SetActive(false);
        }
    };
    Object* root = Object::Create("Root");
    Object* a = Object::Create("A", &root->transform());
    Object* g = Object::Create("G", &a->transform());
    Object* b = Object::Create("B", &root->transform());
    Object* c = Object::Create("C", &root->transform());
    Object* t = Object::Create("T");
    Object* x = Object::Create("X", &t->transform());
    Object* y = Object::Create("Y", &t->transform());
    Runtime::Get().BeginConstruction();
    auto* s = a->AddComponent<Switcher>();
    s->id = "a";
    // Must be set before EndConstruction, since that runs OnEnable, which dereferences other.
    s->other = t;
    Runtime::Get().EndConstruction();
    AddProbe(g, "g");
    AddProbe(b, "b");
    AddProbe(c, "c");
    AddProbe(x, "x");
    AddProbe(y, "y");
    struct Case {
        bool active;
        std::vector<std::string> expected;
    };
    // The order of the cases matters: the tree starts active, so it has to be switched off before
    // switching it on can log anything. The switcher logs itself before it touches t, which puts x
    // and y between a and g; g comes before b because a child is visited before its parent's next
    // sibling.
    const Case cases[] = {
        {false, {"a.OnDisable", "x.OnDisable", "y.OnDisable", "g.OnDisable", "b.OnDisable", "c.OnDisable"}},
        {true, {"a.OnEnable", "x.OnEnable", "y.OnEnable", "g.OnEnable", "b.OnEnable", "c.OnEnable"}},
    };
    for (const Case& k : cases) {
        log().clear();
        root->SetActive(k.active);
        EXPECT_EQ(log(), k.expected) << "root active " << k.active;
        for (Object* o : {a, g, b, c, x, y}) EXPECT_EQ(o->activeInHierarchy(), k.active) << o->name;
    }
}

TEST_F(Lifecycle, StartFollowsTheOrderComponentsWereAdded) {
    // Made in the order x, a, d, e; x and e start disabled. a's Start enables x (added before a,
    // so it waits for the next pass, which runs before the frame's Update), enables e (after a:
    // this pass, after d would have run) and disables d before its turn.
    struct Hook : Probe {
        std::function<void()> onStart;
        void Start() override {
            Probe::Start();
            onStart();
        }
    };
    Object* o = Object::Create("O");
    Probe* x = AddProbe(o, "x");
    x->SetEnabled(false);
    rt().BeginConstruction();
    auto* a = o->AddComponent<Hook>();
    a->id = "a";
    rt().EndConstruction();
    Probe* d = AddProbe(o, "d");
    Probe* e = AddProbe(o, "e");
    e->SetEnabled(false);
    // Assigned after the component's Awake but before any frame, which is early enough because
    // only Start calls it. Calling an empty std::function would throw.
    a->onStart = [&] {
        x->SetEnabled(true);
        e->SetEnabled(true);
        d->SetEnabled(false);
    };
    log().clear();
    Step();
    EXPECT_EQ(log(),
              (std::vector<std::string>{"a.Start", "x.OnEnable", "e.OnEnable", "d.OnDisable", "e.Start", "x.Start"}));
    // x got its Start in the second pass of the same frame, and the frame's Update came after
    // that, so it counts one update just like a component started in the first pass.
    EXPECT_EQ(x->updates, 1);
    EXPECT_EQ(d->updates, 0);
    log().clear();
    // d never had its Start, as it was disabled before its turn, so it gets it now. e has had one,
    // and switching it off and on again must not bring a second.
    d->SetEnabled(true);
    e->SetEnabled(false);
    e->SetEnabled(true);
    Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"d.OnEnable", "e.OnDisable", "e.OnEnable", "d.Start"}))
        << "each starts once";
    // One freed before its first frame leaves the queue with it.
    Object* gone = Object::Create("Gone");
    AddProbe(gone, "g");
    // Destroyed before any frame could start it, so the coming pass must not touch it. The probe
    // added next gives the pass something to do after the removal.
    Destroy(gone);
    AddProbe(Object::Create("Later"), "l");
    log().clear();
    Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"l.Start"}));
}

// Only components that ran OnEnable since they were added are looked at for a Start, so what
// became of one between its OnEnable and the pass must be seen when the pass reaches it.
TEST_F(Lifecycle, StartSkipsOnesDestroyedOrDisabledAfterTheyWereEnabled) {
    struct Hook : Probe {
        std::function<void()> onStart;
        void Start() override {
            Probe::Start();
            onStart();
        }
    };
    rt().BeginConstruction();
    auto* a = Object::Create("A")->AddComponent<Hook>();
    a->id = "a";
    rt().EndConstruction();
    Probe* b = AddProbe(Object::Create("B"), "b");
    Probe* c = AddProbe(Object::Create("C"), "c");
    Probe* d = AddProbe(Object::Create("D"), "d");
    // Enabled, then switched off and on again before any pass: starts once.
    d->gameObject()->SetActive(false);
    d->gameObject()->SetActive(true);
    // During the pass, before their turn: b dies (freed only at the frame's end), c is disabled.
    a->onStart = [&] {
        Destroy(b->gameObject());
        c->SetEnabled(false);
    };
    log().clear();
    Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"a.Start", "c.OnDisable", "d.Start", "b.OnDisable", "b.OnDestroy"}));
    log().clear();
    // Being skipped does not use up c's Start: it comes in the first frame after c is enabled
    // again. Two frames then give one Start and two updates.
    c->SetEnabled(true);
    Step();
    Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"c.OnEnable", "c.Start"}));
    EXPECT_EQ(c->updates, 2);
}

TEST_F(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
    rt().BeginConstruction();
    Object* o = Object::Create("O");
    o->AddComponent<Probe>();
    // Switched off before construction ends, so EndConstruction finds the object inactive and runs
    // neither Awake nor OnEnable. Both run later, inside the SetActive call that first activates
    // it.
    o->SetActive(false);
    rt().EndConstruction();
    EXPECT_TRUE(log().empty());
    o->SetActive(true);
    EXPECT_EQ(log(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsImmediateForRefsAndDeferredForCallbacks) {
    Object* parent = Object::Create("P");
    Object* child = Object::Create("C", &parent->transform());
    Probe* p = AddProbe(child, "c");
    // Refs are taken to the parent, the child and the child's component, since destroying the
    // parent has to empty all three.
    Ref<Object> rp(parent), rc(child);
    Ref<Probe> rprobe(p);
    log().clear();
    // Destroys its victim from inside Update and reads the ref on the very next statement, before
    // the frame can end. Clearing victim makes this happen once and avoids using the pointer
    // again.
    struct Killer : Component {
        Object* victim = nullptr;
        bool seenEmpty = false;
        Ref<Object> ref;
        void Update() override {
            if (victim) {
                Destroy(victim);
                seenEmpty = !ref;
                victim = nullptr;
            }
        }
    };
    Object* k = Object::Create("K");
    auto* killer = k->AddComponent<Killer>();
    killer->victim = parent;
    killer->ref = Ref<Object>(child);
    Step();
    EXPECT_TRUE(killer->seenEmpty) << "a destroyed child reads as absent in the same frame";
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rprobe);
    // The child's probe still got its Start, because the Start pass comes before the Updates in
    // which the parent is destroyed. OnDisable and OnDestroy follow before Step returns.
    EXPECT_EQ(log(), (std::vector<std::string>{"c.Start", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(rt().Find("P"), nullptr);
}

TEST_F(Lifecycle, RefsStillResolveAfterTheHandleTableGrows) {
    // Made before the table moves (it grows as objects are made); read after.
    Object* first = Object::Create("First");
    Object* gone = Object::Create("Gone");
    Ref<Object> rfirst(first), rgone(gone);
    Destroy(gone);
    std::vector<Object*> made;
    // Objects made here stay alive, so they need places of their own, and the place left by gone
    // can be taken again. Both old refs are read only afterwards.
    for (int i = 0; i < 5000; ++i) made.push_back(Object::Create("Many"));
    Object* last = Object::Create("Last");
    Ref<Object> rlast(last);
    EXPECT_EQ(rfirst.Get(), first);
    EXPECT_EQ(rgone.Get(), nullptr) << "a slot taken again must not answer for the old object";
    EXPECT_EQ(rlast.Get(), last);
    EXPECT_EQ(Ref<Object>(made[2500]).Get(), made[2500]);
    Destroy(last);
    EXPECT_EQ(rlast.Get(), nullptr);
}

TEST_F(Lifecycle, DestroyAfterDelayWaitsInScaledTime) {
    Object* o = Object::Create("O");
    Ref<Object> r(o);
    struct D : Component {
        void Start() override { Destroy(gameObject(), 1.f); }
    };
    o->AddComponent<D>();
    // The delay of 1 second counts from Start in the first frame. 0.9 seconds leave it pending,
    // the 5 seconds at time scale 0 add nothing, and the last 0.2 bring the total to 1.1.
    RunFor(0.9);
    EXPECT_TRUE(r);
    Time::timeScale = 0.f;
    RunFor(5);
    EXPECT_TRUE(r) << "a scaled delay stands still at time scale 0";
    // The time scale is static, so it is put back both for the rest of the delay and for whatever
    // runs afterwards.
    Time::timeScale = 1.f;
    RunFor(0.2);
    EXPECT_FALSE(r);
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndFrameGoesOn) {
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    auto* pa = a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    pa->throwInUpdate = true;
    // The probe on A throws in each of the three frames and is called again in the next, so there
    // are three log entries, while B, updated after it, misses no frame.
    Frames(3);
    EXPECT_EQ(pb->updates, 3);
    EXPECT_EQ(Log::Count("[Probe] Update on 'A' failed: boom"), 3);
}

TEST_F(Lifecycle, DuplicateInstanceDestroysItsObjectBeforeStartAndUpdate) {
    // Drops a claim left over from elsewhere; otherwise the first Manager below could count as the
    // duplicate.
    Manager::Instance.Reset();
    Object* first = Object::Create("First");
    auto* m1 = first->AddComponent<Manager>();
    Object* second = Object::Create("Second");
    Object* secondChild = Object::Create("Child", &second->transform());
    Ref<Object> rs(second), rsc(secondChild);
    // Awake runs inside AddComponent, finds the instance taken and destroys the object, so the
    // refs are empty before any frame. The returned pointer belongs to a destroyed object and must
    // not be dereferenced.
    auto* m2 = second->AddComponent<Manager>();
    (void)m2;
    EXPECT_FALSE(rs) << "the duplicate's whole object is dead at once";
    EXPECT_FALSE(rsc);
    Step();
    EXPECT_EQ(Manager::Instance.Get(), m1);
    EXPECT_EQ(m1->updates, 1);
    Destroy(first);
    EXPECT_FALSE(Manager::Instance);
}

TEST_F(Lifecycle, LookupsByTagNameTypeAndHierarchy) {
    Object* root = Object::Create("Root");
    Object* a = Object::Create("A", &root->transform());
    Object* b = Object::Create("B", &a->transform());
    b->tag = "Player";
    b->AddComponent<Probe>()->id = "deep";
    // b stays active itself but becomes inactive through its parent, which is enough to hide it
    // from lookups that skip inactive objects.
    a->SetActive(false);
    EXPECT_EQ(rt().FindWithTag("Player"), nullptr) << "inactive objects are not found by tag";
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->id, "deep");
    a->SetActive(true);
    EXPECT_EQ(rt().FindWithTag("Player"), b);
    // Find takes a path from the root as well as a bare name, which matches at any depth.
    // Transform::Find below takes a path relative to the transform, so it leaves out the root's
    // own name.
    EXPECT_EQ(rt().Find("Root/A/B"), b);
    EXPECT_EQ(rt().Find("B"), b);
    // The search upwards begins at the object itself, so b finds its own probe.
    EXPECT_EQ(b->GetComponentInParent<Probe>(), b->GetComponent<Probe>());
    EXPECT_EQ(rt().FindObjectOfType<Probe>()->id, "deep");
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
    EXPECT_EQ(b->transform().Path(), "Root/A/B");
}

TEST_F(Lifecycle, CallByNameAndDelayedCalls) {
    Object* o = Object::Create("O");
    auto* p = o->AddComponent<Probe>();
    log().clear();
    EXPECT_TRUE(TypeRegistry::Call(*p, "Ping"));
    MethodArg arg;
    // The kind says which member holds the value; PingInt receives 7 and logs it after its name.
    arg.kind = MethodArg::Kind::Int;
    arg.i = 7;
    EXPECT_TRUE(TypeRegistry::Call(*p, "PingInt", arg));
    EXPECT_FALSE(TypeRegistry::Call(*p, "Missing"));
    EXPECT_EQ(log(), (std::vector<std::string>{"p.Ping", "p.Ping7"}));
    // Lets the probe's Start run and be cleared away, so that only the delayed calls are counted
    // below.
    Step();
    log().clear();
    // First call after 0.5 seconds, then one each second. At 0.45 nothing is due; at 2.55 three
    // calls have come, and the next would be at 3.5.
    p->InvokeRepeating("Ping", 0.5f, 1.f);
    RunFor(0.45);
    EXPECT_TRUE(log().empty());
    RunFor(2.1);  // 0.5, 1.5, 2.5
    EXPECT_EQ(log().size(), 3u);
    p->CancelInvoke("Ping");
    EXPECT_FALSE(p->IsInvoking("Ping"));
    // Runs to about 4.55 seconds, past the calls that would have come at 3.5 and 4.5, so an
    // unchanged count shows that the cancel holds.
    RunFor(2);
    EXPECT_EQ(log().size(), 3u);
}

TEST_F(Lifecycle, ApplicationNoticesReachComponents) {
    struct P : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* p = Object::Create("O")->AddComponent<P>();
    // Notices are delivered inside the Send calls; no frame is stepped here, so the component gets
    // them even before its Start.
    rt().SendApplicationPause(true);
    rt().SendApplicationFocus(false);
    rt().SendApplicationQuit();
    EXPECT_EQ(p->seen, (std::vector<std::string>{"pause", "blur", "quit"}));
}
