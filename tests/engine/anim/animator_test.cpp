// The animation state machine: events at their times, transitions (triggers, exit times, any
// state, conditions), cross-fades, Play at a time, and bad controller assets.
#include "engine/anim/Animator.h"

#include <fstream>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// Receives the combo's animation events and notes where the state machine stood.
class AnimRecorder : public Component {
    ENGINE_COMPONENT(AnimRecorder)
public:
    struct Call {
        std::string fn;
        int step;
        float stateTime;  // normalized time of the step's state when the event arrived
    };
    std::vector<Call> calls;
    std::vector<std::string> texts;
    std::function<void()> onEnd;

    void OnStepStart(int k) { Note("OnStepStart", k); }
    void OnStepAlmostEnd(int k) { Note("OnStepAlmostEnd", k); }
    void OnStepEnd(int k) {
        Note("OnStepEnd", k);
        if (onEnd) onEnd();
    }
    void OnText(const std::string& s) { texts.push_back(s); }
    void OnTick() { texts.push_back("tick"); }

private:
    void Note(const char* fn, int k) {
        auto* a = GetComponent<Animator>();
        std::string state = "SALDIRI_" + std::to_string(k);
        AnimatorStateInfo cur = a->GetCurrentAnimatorStateInfo(0), next = a->GetNextAnimatorStateInfo(0);
        float t = cur.IsName(state) ? cur.normalizedTime : next.IsName(state) ? next.normalizedTime : -1.f;
        calls.push_back({fn, k, t});
    }
};
ENGINE_REGISTER(AnimRecorder) {
    t.Method("OnStepStart", &AnimRecorder::OnStepStart)
        .Method("OnStepAlmostEnd", &AnimRecorder::OnStepAlmostEnd)
        .Method("OnStepEnd", &AnimRecorder::OnStepEnd)
        .Method("OnText", &AnimRecorder::OnText)
        .Method("OnTick", &AnimRecorder::OnTick);
}

namespace {

class AnimatorTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Paths::SetContent(Fixture("anim"));
    }
    void TearDown() override {
        Paths::SetContent("");
        TestWorld::TearDown();
    }
    Animator* Make(const std::string& controllerName, AnimRecorder** rec = nullptr) {
        Object* o = Object::Create("Hero");
        auto* r = o->AddComponent<AnimRecorder>();
        if (rec) *rec = r;
        auto* a = o->AddComponent<Animator>();
        a->controller = controllerName;
        return a;
    }
    // An animator on a controller given as JSON text.
    Animator* MakeFrom(const std::string& json, AnimRecorder** rec = nullptr) {
        std::string error;
        auto c = AnimatorController::Parse(json, "inline", error);
        EXPECT_TRUE(c) << error;
        Animator* a = Make("", rec);
        a->SetController(c);
        return a;
    }
    static bool In(Animator* a, const char* state) { return a->GetCurrentAnimatorStateInfo(0).IsName(state); }
};

const float kDt = 1.f / 60.f;
struct Step {
    int k;
    float length, speed;
};
const Step kSteps[] = {{1, 0.6f, 1.f}, {2, 0.5f, 1.f}, {3, 0.8f, 2.f}, {4, 0.6f, 1.f}};

TEST_F(AnimatorTest, FourStepChainFiresEachEventOnceAtItsTime) {
    AnimRecorder* rec = nullptr;
    Animator* a = Make("Combo", &rec);
    Step();
    a->SetTrigger("triggerUnused");
    a->SetTrigger("triggerToSaldiri_1");
    RunFor(4.0);

    // Each step's start, combo point and end, in order, once each. Steps overlap while they
    // blend: a step's end may come after the next one's start.
    ASSERT_EQ(rec->calls.size(), 12u);
    const char* fns[] = {"OnStepStart", "OnStepAlmostEnd", "OnStepEnd"};
    const float times[4][3] = {{0.f, 0.7f, 0.95f}, {0.f, 0.7f, 0.95f}, {0.f, 0.7f, 0.95f}, {0.f, 0.7f, 1.f}};
    for (int s = 0; s < 4; ++s) {
        std::vector<AnimRecorder::Call> mine;
        for (auto& c : rec->calls)
            if (c.step == kSteps[s].k) mine.push_back(c);
        ASSERT_EQ(mine.size(), 3u);
        for (int e = 0; e < 3; ++e) {
            const auto& c = mine[static_cast<size_t>(e)];
            SCOPED_TRACE(c.fn + " " + std::to_string(c.step));
            EXPECT_EQ(c.fn, fns[e]);
            EXPECT_EQ(c.step, kSteps[s].k);
            // Delivered in the frame that passed the event's time: at most one frame late.
            float frame = kDt * kSteps[s].speed / kSteps[s].length;
            EXPECT_GE(c.stateTime + 1e-4f, times[s][e]);
            EXPECT_LE(c.stateTime, times[s][e] + frame + 1e-4f);
        }
    }
    // The blend from one step to the next starts at 0.9: the next step's start comes after the
    // previous step's combo point.
    for (size_t i = 1; i < rec->calls.size(); ++i)
        if (rec->calls[i].fn == std::string("OnStepStart")) {
            EXPECT_EQ(rec->calls[i - 1].step, rec->calls[i].step - 1);
        }
    EXPECT_TRUE(In(a, "IDLE"));
    EXPECT_FALSE(a->GetBool("triggerToSaldiri_1"));  // consumed by the transition
    EXPECT_TRUE(a->GetBool("triggerUnused"));        // nothing consumed it
    a->ResetTrigger("triggerUnused");
    EXPECT_FALSE(a->GetBool("triggerUnused"));
}

TEST_F(AnimatorTest, NothingMovesOrFiresWhenFrozen) {
    struct Case {
        const char* name;
        float timeScale, speed;
    } cases[] = {{"time scale 0", 0.f, 1.f}, {"animator speed 0", 1.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimRecorder* rec = nullptr;
        Animator* a = Make("Combo", &rec);
        a->Play("SALDIRI_1", 0, 0.5f);
        a->SetTrigger("triggerToIdle");
        Time::timeScale = c.timeScale;
        a->speed = c.speed;
        RunFor(2.0);
        EXPECT_TRUE(rec->calls.empty());
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
        EXPECT_FALSE(a->IsInTransition(0));
        // Thawed, it carries on from where it stood.
        Time::timeScale = 1.f;
        a->speed = 1.f;
        RunFor(0.3);
        ASSERT_GE(rec->calls.size(), 2u);
        EXPECT_EQ(rec->calls[0].fn, "OnStepAlmostEnd");
        EXPECT_EQ(rec->calls[0].step, 1);
        int ends = 0;
        for (auto& call : rec->calls) ends += call.fn == "OnStepEnd" && call.step == 1;
        EXPECT_EQ(ends, 1);
        Destroy(a->gameObject());
        Step();
    }
}

TEST_F(AnimatorTest, AnyStateTransitionTakesOverOnceAndNotAgainIntoItself) {
    Animator* a = Make("Combo");
    a->Play("SALDIRI_2");
    Step();
    a->SetBool("isDead", true);
    Step();
    EXPECT_TRUE(In(a, "DEATH"));
    // The condition still holds, but a state does not restart into itself: time keeps growing.
    RunFor(3.0);
    EXPECT_TRUE(In(a, "DEATH"));
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.4f);
    EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimatorTest, ExitTimeTransitions) {
    // Below 1 the exit time is met once a pass; from 1 up, once the time has reached it; with a
    // condition, only at an exit point where the condition holds.
    const std::string json = R"({
      "parameters": [{"name": "go", "type": "Bool"}],
      "states": [
        {"name": "A", "length": 1.0, "loop": true, "transitions": [{"to": "B", "exitTime": 2.5}]},
        {"name": "B", "length": 1.0, "loop": true,
         "transitions": [{"to": "C", "exitTime": 0.5, "conditions": [{"param": "go"}]}]},
        {"name": "C", "length": 1.0}
      ]})";
    Animator* a = MakeFrom(json);
    RunFor(2.4);
    EXPECT_TRUE(In(a, "A"));
    RunFor(0.2);
    EXPECT_TRUE(In(a, "B"));
    RunFor(0.7);  // B is past 0.5 of its first pass
    a->SetBool("go", true);
    RunFor(0.5);
    EXPECT_TRUE(In(a, "B")) << "the exit point of this pass is behind";
    RunFor(0.4);  // reaches 1.5
    EXPECT_TRUE(In(a, "C"));
    // C began at B's 1.5, twelve frames before the end.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 0.02f);
}

TEST_F(AnimatorTest, ConditionsOfEachParameterType) {
    struct Case {
        const char* param;  // parameter declaration
        const char* cond;   // the transition's condition
        std::function<void(Animator*)> set;
        bool moves;
    } cases[] = {
        {R"({"name": "p", "type": "Float"})", R"({"param": "p", "op": ">", "value": 0.5})",
         [](Animator* a) { a->SetFloat("p", 0.6f); }, true},
        {R"({"name": "p", "type": "Float"})", R"({"param": "p", "op": ">", "value": 0.5})",
         [](Animator* a) { a->SetFloat("p", 0.5f); }, false},
        {R"({"name": "p", "type": "Float", "default": 1})", R"({"param": "p", "op": "<", "value": 0.5})",
         [](Animator* a) { a->SetFloat("p", 0.4f); }, true},
        {R"({"name": "p", "type": "Int"})", R"({"param": "p", "op": "==", "value": 3})",
         [](Animator* a) { a->SetInteger("p", 3); }, true},
        {R"({"name": "p", "type": "Int"})", R"({"param": "p", "op": "==", "value": 3})",
         [](Animator* a) { a->SetInteger("p", 2); }, false},
        {R"({"name": "p", "type": "Int", "default": 3})", R"({"param": "p", "op": "!=", "value": 3})",
         [](Animator* a) { a->SetInteger("p", 4); }, true},
        {R"({"name": "p", "type": "Int"})", R"({"param": "p", "op": ">", "value": 3})",
         [](Animator* a) { a->SetInteger("p", 3); }, false},
        {R"({"name": "p", "type": "Int", "default": 9})", R"({"param": "p", "op": "<", "value": 3})",
         [](Animator* a) { a->SetInteger("p", 2); }, true},
        {R"({"name": "p", "type": "Bool"})", R"({"param": "p", "op": "==", "value": true})",
         [](Animator* a) { a->SetBool("p", true); }, true},
        {R"({"name": "p", "type": "Bool", "default": true})", R"({"param": "p", "op": "==", "value": false})",
         [](Animator* a) { a->SetBool("p", false); }, true},
        {R"({"name": "p", "type": "Bool"})", R"({"param": "p", "op": "!=", "value": false})", [](Animator*) {}, false},
        {R"({"name": "p", "type": "Trigger"})", R"({"param": "p"})", [](Animator* a) { a->SetTrigger("p"); }, true},
        {R"({"name": "p", "type": "Trigger"})", R"({"param": "p"})",
         [](Animator* a) {
             a->SetTrigger("p");
             a->ResetTrigger("p");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " " + c.cond);
        std::string json = std::string(R"({"parameters": [)") + c.param + R"(], "states": [
            {"name": "A", "loop": true, "transitions": [{"to": "B", "conditions": [)" +
                           c.cond + R"(]}]},
            {"name": "B", "loop": true}]})";
        Animator* a = MakeFrom(json);
        Step();
        ASSERT_TRUE(In(a, "A"));
        c.set(a);
        Step();
        EXPECT_EQ(In(a, "B"), c.moves);
        Destroy(a->gameObject());
    }
}

TEST_F(AnimatorTest, CrossFadeReportsTransitionAndNextState) {
    Animator* a = Make("Combo");
    a->SetFloat("speed", 0.07f);  // between the walk and idle thresholds: no transition of their own
    Step();
    a->CrossFade("WALK", 0.5f);  // half of IDLE's 1 s
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.IDLE"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, Animator::StringToHash("Base Layer.IDLE"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("WALK"));
    RunFor(0.25);
    float half = a->GetAnimatorTransitionInfo(0).normalizedTime;
    EXPECT_NEAR(half, 0.5f, 0.05f);
    EXPECT_GT(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.f);
    RunFor(0.3);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(In(a, "WALK"));
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).fullPathHash, 0);

    // In fixed time: seconds, whatever the state's length.
    a->CrossFadeInFixedTime("IDLE", 0.2f);
    RunFor(0.15);
    EXPECT_TRUE(a->IsInTransition(0));
    RunFor(0.1);
    EXPECT_TRUE(In(a, "IDLE"));

    // A transition driven by a float parameter blends the same way.
    a->SetFloat("speed", 1.f);
    Step();
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("WALK"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalizedTime) {
    AnimRecorder* rec = nullptr;
    Animator* a = Make("Combo", &rec);
    a->Play(Animator::StringToHash("Base Layer.SALDIRI_2"), 0, 0.5f);
    EXPECT_TRUE(In(a, "SALDIRI_2"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Step();
    // The start event lies behind the jump and does not fire; nothing else is due yet.
    EXPECT_TRUE(rec->calls.empty());
    RunFor(0.15);
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0].fn, "OnStepAlmostEnd");

    // Without a time, the state already playing carries on; with one, it restarts.
    float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    a->Play("SALDIRI_2");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    a->Play("SALDIRI_2", 0, 0.f);
    Step();
    EXPECT_EQ(rec->calls.back().fn, "OnStepStart");  // an event at the start time fires on a restart

    // Play cuts a running transition short.
    a->CrossFade("IDLE", 0.5f);
    ASSERT_TRUE(a->IsInTransition(0));
    a->Play("WALK", 0, 0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(In(a, "WALK"));

    // Unknown states are reported and ignored.
    a->Play("NOPE");
    EXPECT_TRUE(In(a, "WALK"));
    EXPECT_TRUE(Log::Contains("no state 'NOPE'"));
}

TEST_F(AnimatorTest, LoopingEventsFireEveryPassAndArgumentsArrive) {
    AnimRecorder* rec = nullptr;
    Animator* a = MakeFrom(R"({"states": [{"name": "RUN", "length": 0.5, "loop": true,
        "events": [{"time": 0.25, "function": "OnText", "string": "step"}, {"time": 0.75, "function": "OnTick"}]}]})",
                           &rec);
    RunFor(1.51);  // three passes
    std::vector<std::string> want = {"step", "tick", "step", "tick", "step", "tick"};
    EXPECT_EQ(rec->texts, want);
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.f);
}

TEST_F(AnimatorTest, EventThatLeavesTheStateStopsTheRestOfThatPass) {
    AnimRecorder* rec = nullptr;
    Animator* a = Make("Combo", &rec);
    a->Play("SALDIRI_4", 0, 0.f);
    rec->onEnd = [&] { a->Play("IDLE", 0, 0.f); };
    // One big step passes start, combo point and end; the end plays IDLE at once.
    Step(1.f / 3.f);
    Step(0.3f);
    EXPECT_TRUE(In(a, "IDLE"));
    EXPECT_FALSE(a->IsInTransition(0));
    ASSERT_FALSE(rec->calls.empty());
    EXPECT_EQ(rec->calls.back().fn, "OnStepEnd");

    // An event that destroys its own object ends the pass quietly.
    a->Play("SALDIRI_4", 0, 0.f);
    rec->onEnd = [&] { Destroy(a->gameObject()); };
    RunFor(1.0);
    EXPECT_EQ(rt().FindObjectOfType<Animator>(), nullptr);
}

TEST_F(AnimatorTest, ParametersAndClipsAreListed) {
    Animator* a = Make("Combo");
    EXPECT_EQ(a->parameterCount(), 6);
    EXPECT_TRUE(a->HasParameter("triggerToIdle"));
    EXPECT_TRUE(a->HasParameter(Animator::StringToHash("weapon")));
    EXPECT_FALSE(a->HasParameter("triggerToidle"));
    int triggers = 0;
    for (auto& p : a->parameters())
        if (p.type == AnimatorControllerParameterType::Trigger) {
            EXPECT_EQ(p.nameHash, Animator::StringToHash(p.name));
            ++triggers;
        }
    EXPECT_EQ(triggers, 3);
    auto& clips = a->animationClips();
    ASSERT_EQ(clips.size(), 7u);
    EXPECT_EQ(clips[0].name, "Idle_Breathe");
    EXPECT_FLOAT_EQ(clips[4].length, 0.8f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.f);
    a->Play("SALDIRI_3");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0.4f);  // 0.8 s at speed 2

    // A parameter of the wrong name or type is reported once and changes nothing.
    Log::Clear();
    for (int i = 0; i < 3; ++i) a->SetFloat("isDead", 1.f);
    EXPECT_EQ(Log::Count("Wrong type for parameter 'isDead'"), 1);
    EXPECT_FALSE(a->GetBool("isDead"));
    a->SetTrigger("missing");
    EXPECT_TRUE(Log::Contains("No parameter 'missing'"));
}

TEST_F(AnimatorTest, BadControllersLeaveTheAnimatorInert) {
    auto dir = dataDir / "content";
    std::filesystem::create_directories(dir / "animators");
    Paths::SetContent(dir.string());
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* error;
    } cases[] = {
        {"Missing", nullptr, "Cannot read animator controller"},
        {"NotJson", "{ states: ", "not valid JSON"},
        {"NoStates", R"({"states": []})", "non-empty list"},
        {"UnknownTarget", R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
         "unknown state 'B'"},
        {"Forever", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "neither conditions nor an exit time"},
        {"BadParam", R"({"parameters": [{"name": "x", "type": "Vector"}], "states": [{"name": "A"}]})", "unknown type"},
        {"BadOp",
         R"({"parameters": [{"name": "x", "type": "Float"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "x", "op": "=="}]}]}]})",
         "a float takes"},
        {"BadEvent", R"({"states": [{"name": "A", "events": [{"time": 1.5, "function": "F"}]}]})", "0..1"},
        {"ZeroLength", R"({"states": [{"name": "A", "length": 0}]})", "above 0"},
        {"Typo", R"({"states": [{"name": "A", "lenght": 1}]})", "unknown key 'lenght'"},
        {"../escape", nullptr, "Refused animator controller name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) std::ofstream(dir / "animators" / (std::string(c.name) + ".json")) << c.text;
        Log::Clear();
        Animator* a = Make(c.name);
        EXPECT_FALSE(a->hasController());
        EXPECT_TRUE(Log::Contains(c.error)) << (Log::Entries().empty() ? "" : Log::Entries().back().text);
        if (c.text) {
            EXPECT_TRUE(Log::Contains(std::string(c.name) + ".json"));
        }
        a->SetTrigger("x");
        a->Play("A");
        a->CrossFade("A", 0.2f);
        RunFor(0.1);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
        EXPECT_FALSE(a->IsInTransition(0));
        EXPECT_TRUE(a->parameters().empty());
        // Reported once per asset, not per animator or per frame.
        Log::Clear();
        Make(c.name);
        RunFor(0.1);
        EXPECT_FALSE(Log::Contains("animator controller"));
    }
}

}  // namespace
