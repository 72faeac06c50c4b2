// The frame loop calls each per-frame callback only on the components whose type declares it, in
// creation order across types, and keeps that order through destruction, late creation and starts
// that enable one another.
#include <algorithm>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Named : Component {
    std::string id;
    void Log(const char* what) const { CallLog::Add(id + "." + what); }
};
struct OnlyUpdate : Named {
    void Update() override { Log("Update"); }
};
struct OnlyLate : Named {
    void LateUpdate() override { Log("LateUpdate"); }
};
struct OnlyFixed : Named {
    void FixedUpdate() override { Log("FixedUpdate"); }
};
// Declares nothing itself: its base's Update is what the loop must call.
struct InheritsUpdate : OnlyUpdate {};
struct PrivateUpdate : Named {
private:
    void Update() override { Log("Update"); }
};
struct Nothing : Named {};

class FrameOrder : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        CallLog::Get().clear();
    }
    template <class T>
    T* Add(Object* o, const std::string& id) {
        auto* c = o->AddComponent<T>();
        c->id = id;
        return c;
    }
    std::vector<std::string>& log() { return CallLog::Get(); }
};

TEST_F(FrameOrder, EachCallbackReachesItsDeclarersInCreationOrder) {
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    Add<OnlyUpdate>(a, "u1");
    Add<OnlyLate>(b, "l1");
    Add<InheritsUpdate>(b, "i1");
    Add<OnlyFixed>(a, "f1");
    Add<PrivateUpdate>(b, "p1");
    Add<Nothing>(a, "n1");
    // Handed over already made, as content does.
    auto unknown = std::make_unique<OnlyUpdate>();
    unknown->id = "x1";
    a->AddComponent(std::move(unknown));
    Add<OnlyUpdate>(b, "u2");
    Step(Time::fixedDeltaTime);
    EXPECT_EQ(log(), (std::vector<std::string>{"f1.FixedUpdate", "u1.Update", "i1.Update", "p1.Update", "x1.Update",
                                               "u2.Update", "l1.LateUpdate"}));

    // Destroying objects in the middle keeps the order of the rest in every later frame.
    Destroy(a);
    Object* c = Object::Create("C");
    Add<OnlyLate>(c, "l2");
    Add<OnlyUpdate>(c, "u3");
    log().clear();
    Step(Time::fixedDeltaTime);
    EXPECT_EQ(log(), (std::vector<std::string>{"i1.Update", "p1.Update", "u2.Update", "u3.Update", "l1.LateUpdate",
                                               "l2.LateUpdate"}));
}

TEST_F(FrameOrder, OneDestroyedOrDisabledMidFrameGetsNoLaterCallback) {
    struct Actor : Named {
        Component* victim = nullptr;
        bool disable = false;
        Object* spawnOn = nullptr;
        void Update() override {
            Log("Update");
            if (victim && disable) victim->SetEnabled(false);
            if (victim && !disable) Destroy(victim);
            victim = nullptr;
            if (spawnOn) {
                auto* late = spawnOn->AddComponent<OnlyUpdate>();
                late->id = "new";
                spawnOn = nullptr;
            }
        }
        void LateUpdate() override { Log("LateUpdate"); }
    };
    Object* o = Object::Create("O");
    auto* killer = Add<Actor>(o, "k");
    auto* dead = Add<Actor>(o, "d");
    auto* disabler = Add<Actor>(o, "s");
    auto* off = Add<Actor>(o, "o");
    Step();
    log().clear();
    killer->victim = dead;
    disabler->victim = off;
    disabler->disable = true;
    killer->spawnOn = o;
    Step();
    // The new one starts next frame, after the ones made before it.
    EXPECT_EQ(log(), (std::vector<std::string>{"k.Update", "s.Update", "k.LateUpdate", "s.LateUpdate"}));
    log().clear();
    Step();
    EXPECT_EQ(log(), (std::vector<std::string>{"k.Update", "s.Update", "new.Update", "k.LateUpdate", "s.LateUpdate"}));
}

TEST_F(FrameOrder, StartsGoInCreationOrderAndOneEnabledBehindStartsInTheNextPass) {
    struct Starter : Named {
        std::vector<Component*> enableInStart;
        void Start() override {
            Log("Start");
            for (Component* c : enableInStart) c->SetEnabled(true);
        }
        void Update() override { Log("Update"); }
    };
    Object* o = Object::Create("O");
    auto* a = Add<Starter>(o, "a");
    a->SetEnabled(false);
    auto* b = Add<Starter>(o, "b");
    Add<Starter>(o, "c");
    auto* d = Add<Starter>(o, "d");
    d->SetEnabled(false);
    b->enableInStart = {a, d};
    log().clear();
    Step();
    // d, ahead of b, starts in the same pass; a, behind it, in the frame's second pass, before Update.
    EXPECT_EQ(log(), (std::vector<std::string>{"b.Start", "c.Start", "d.Start", "a.Start", "a.Update", "b.Update",
                                               "c.Update", "d.Update"}));
    // Disabled before its turn and enabled again later: started once, then.
    auto* e = Add<Starter>(o, "e");
    e->SetEnabled(false);
    log().clear();
    Step();
    e->SetEnabled(true);
    Step();
    EXPECT_EQ(std::count(log().begin(), log().end(), "e.Start"), 1);
}

}  // namespace
