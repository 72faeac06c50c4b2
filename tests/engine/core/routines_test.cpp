/*
 * Checks when a component's coroutines run, wait and end. Runner supplies routines that leave
 * marks or count their resumes, two tests bring their own component, and the tests compare what
 * was recorded after advancing simulated time with Step, Frames or RunFor. StartCoroutine already
 * runs a routine up to its first wait, so a per-frame counter is one higher than the number of
 * frames that followed.
 */
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class Routines : public testing_support::TestWorld {};

struct Runner : Component {
    std::vector<std::string> marks;
    bool flag = false;
    Routine Child() {
        marks.push_back("child-start");
        co_await WaitForSeconds(0.5f);
        marks.push_back("child-end");
    }
    Routine Main() {
        marks.push_back("start");
        // The child starts within the same call, and Main goes on only once the child's own wait
        // is over.
        co_await Child();
        marks.push_back("after-child");
        co_await WaitForSecondsRealtime(1.f);
        marks.push_back("after-real");
        // The lambda reads flag through this whenever the condition is polled, so a test can
        // release the wait by setting the field from outside.
        co_await WaitUntil([this] { return flag; });
        marks.push_back("after-flag");
        co_await NextFrame();
        marks.push_back("end");
    }
    Routine Thrower() {
        co_await NextFrame();
        throw std::runtime_error("routine boom");
    }
    // Counts once when started and once per frame after that, so two frames after the start the
    // counter is 3. The routine keeps only the pointer, so the int must outlive it.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
};
}  // namespace

TEST_F(Routines, WaitsNestedRoutinesAndConditions) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Main());
    EXPECT_EQ(r->marks, (std::vector<std::string>{"start", "child-start"})) << "runs at once up to its first wait";
    RunFor(0.51);
    EXPECT_EQ(r->marks.back(), "after-child");
    RunFor(1.0);
    EXPECT_EQ(r->marks.back(), "after-real");
    // The condition is still false, so these frames must leave Main where it is.
    Frames(3);
    EXPECT_EQ(r->marks.back(), "after-real");
    r->flag = true;
    Step();
    EXPECT_EQ(r->marks.back(), "after-flag");
    Step();
    EXPECT_EQ(r->marks.back(), "end");
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOrUpdates) {
    struct Counter : Component {
        int updates = 0;
        int fixed = 0;
        // Starts at -1, so a reading of 0 proves that Update ran and saw a zero step.
        float lastDt = -1;
        bool scaledDone = false, realDone = false;
        void Update() override {
            ++updates;
            lastDt = Time::deltaTime;
        }
        void FixedUpdate() override { ++fixed; }
        Routine Scaled() {
            co_await WaitForSeconds(0.5f);
            scaledDone = true;
        }
        Routine Real() {
            co_await WaitForSecondsRealtime(0.5f);
            realDone = true;
        }
    };
    auto* c = Object::Create("C")->AddComponent<Counter>();
    Time::timeScale = 0.f;
    c->StartCoroutine(c->Scaled());
    c->StartCoroutine(c->Real());
    // One second is 60 updates and twice the wait of either routine, yet only the realtime one may
    // finish.
    RunFor(1.0);
    EXPECT_EQ(c->updates, 60);
    EXPECT_EQ(c->lastDt, 0.f);
    EXPECT_EQ(c->fixed, 0) << "no fixed step while paused";
    EXPECT_FALSE(c->scaledDone);
    EXPECT_TRUE(c->realDone);
    Time::timeScale = 1.f;
    // The scaled wait made no progress at scale 0, so this run has to cover its full half second.
    RunFor(0.51);
    EXPECT_TRUE(c->scaledDone);
    EXPECT_GT(c->fixed, 20);
}

TEST_F(Routines, StopByHandleAllAndOnDeactivateOrDestroy) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    int a = 0, b = 0;
    RoutineHandle ha = r->StartCoroutine(r->Forever(&a));
    r->StartCoroutine(r->Forever(&b));
    Frames(2);
    EXPECT_TRUE(ha.running());
    r->StopCoroutine(ha);
    Frames(2);
    // One run at the start plus two frames makes 3, where the stopped routine stays. The other one
    // gains two more frames and reaches 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    r->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(b, 5) << "deactivation ends the object's routines";
    // Reactivating does not bring ended routines back; they have to be started anew.
    r->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(b, 5);
    r->StartCoroutine(r->Forever(&b));
    // The start above raised b to 6 at once, and destroying the object must take effect before the
    // routine's next resume.
    Destroy(r->gameObject());
    Frames(2);
    EXPECT_EQ(b, 6);
    EXPECT_TRUE(Log::Entries().empty() || !Log::Contains("failed"));
}

// Deactivation stops what an object's components still run, also after some of their routines
// ended and were dropped, and leaves every other object's routines running.
TEST_F(Routines, DeactivationStopsWhatIsLeftAfterOthersEndedAndWereDropped) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    auto* other = Object::Create("O")->AddComponent<Runner>();
    int a = 0, b = 0, c = 0;
    r->StartCoroutine(r->Child());  // ends after half a second
    r->StartCoroutine(r->Forever(&a));
    other->StartCoroutine(other->Forever(&c));
    RunFor(0.6);
    ASSERT_EQ(r->marks.back(), "child-end");
    r->gameObject()->SetActive(false);
    // How far the counters got depends on the frames RunFor took, so the checks below are relative
    // to these values.
    const int stoppedAt = a, otherAt = c;
    Frames(2);
    EXPECT_EQ(a, stoppedAt);
    EXPECT_EQ(c, otherAt + 2);
    r->gameObject()->SetActive(true);
    r->StartCoroutine(r->Forever(&b));  // every earlier routine of r has been dropped by now
    Frames(2);
    EXPECT_EQ(b, 3);
    r->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(b, 3);
    // Three runs of two frames have passed since otherAt was taken, and switching r off and on
    // cost this routine none of them.
    EXPECT_EQ(c, otherAt + 6);
    other->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(c, otherAt + 6);
}

TEST_F(Routines, ExceptionInRoutineIsLoggedAndEndsOnlyThatRoutine) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    int n = 0;
    r->StartCoroutine(r->Thrower());
    r->StartCoroutine(r->Forever(&n));
    // Thrower fails in the first of these frames, while the counter still gets its 1 + 3 = 4.
    Frames(3);
    EXPECT_TRUE(Log::Contains("routine boom"));
    EXPECT_EQ(n, 4);
}

TEST_F(Routines, StartingOnInactiveObjectDoesNothing) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    r->gameObject()->SetActive(false);
    int n = 0;
    // Even the part before the first wait is skipped, so the counter stays 0.
    EXPECT_FALSE(r->StartCoroutine(r->Forever(&n)).running());
    EXPECT_EQ(n, 0);
}

TEST_F(Routines, AwaitingAnAsyncSceneLoad) {
    SceneManager::SetBuildList({"A", "B"});
    SceneManager::LoadScene("A");
    struct Loader : Component {
        std::vector<float> progress;
        bool done = false;
        std::shared_ptr<SceneLoadOperation> op;
        Routine Load() {
            op = SceneManager::LoadSceneAsync("B");
            // Set before the first wait, so that the load cannot activate B before the loop has
            // seen 0.9.
            op->allowSceneActivation = false;
            while (op->progress < 0.9f) {
                progress.push_back(op->progress);
                co_await NextFrame();
            }
            // Five more frames give the load time to pass 0.9 if it wrongly could; the value
            // recorded next shows that it did not.
            for (int i = 0; i < 5; ++i) co_await NextFrame();
            progress.push_back(op->progress);
            op->allowSceneActivation = true;
            co_await WaitFor(op);
            done = true;
        }
    };
    Object* keeper = Object::Create("Keeper");
    // The routine has to survive the switch from A to B to see the load finish, so its object is
    // kept.
    keeper->KeepAcrossScenes();
    auto* l = keeper->AddComponent<Loader>();
    l->StartCoroutine(l->Load());
    RunFor(0.5);
    EXPECT_TRUE(l->done);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
    EXPECT_EQ(l->progress.back(), 0.9f) << "held at 0.9 while activation is held back";
    EXPECT_FALSE(SceneManager::LoadSceneAsync("Nope")) << "a load that cannot start gives no operation";
}
