// The animation phase for a crowd: 200 objects on a locomotion + four-step combo state machine,
// their speed changing and attacks requested as game code would, events delivered to a component.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

// Receives the animation events and counts them, so the benchmark includes the cost of delivery
// and can report how many arrived.
class BenchEventSink : public Component {
    ENGINE_COMPONENT(BenchEventSink)
public:
    int count = 0;
    void OnStep(int) { ++count; }
    void OnFootstep() { ++count; }
};
// The names given here must match the "function" entries in ControllerJson, which is how an event
// finds its method.
ENGINE_REGISTER(BenchEventSink) {
    t.Method("OnStep", &BenchEventSink::OnStep).Method("OnFootstep", &BenchEventSink::OnFootstep);
}

namespace {

// Builds the state machine as JSON: IDLE, WALK and RUN are switched by `speed`, and four attack
// states follow one another, each with three OnStep events carrying its number.
std::string ControllerJson() {
    std::string steps;
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        // Steps 1 to 3 lead to the next one, and step 4 goes back to IDLE.
        std::string next = k < 4 ? "SALDIRI_" + std::to_string(k + 1) : "IDLE";
        steps += R"(,{"name": "SALDIRI_)" + n + R"(", "length": 0.6,
          "events": [{"time": 0.0, "function": "OnStep", "int": )" +
                 n + R"(},
                     {"time": 0.7, "function": "OnStep", "int": )" +
                 n + R"(},
                     {"time": 0.95, "function": "OnStep", "int": )" +
                 n + R"(}],
          "transitions": [{"to": ")" +
                 next + R"(", "exitTime": 0.9, "duration": 0.1}]})";
    }
    // Each attack state in `steps` starts with a comma because it is inserted right after DEATH,
    // the last state written out here.
    return R"({
      "parameters": [{"name": "speed", "type": "Float"}, {"name": "triggerToSaldiri_1", "type": "Trigger"},
                     {"name": "triggerToIdle", "type": "Trigger"}, {"name": "isDead", "type": "Bool"}],
      "states": [
        {"name": "IDLE", "length": 2.0, "loop": true, "transitions": [
          {"to": "SALDIRI_1", "conditions": [{"param": "triggerToSaldiri_1"}], "duration": 0.05},
          {"to": "WALK", "conditions": [{"param": "speed", "op": ">", "value": 0.05}], "duration": 0.2}]},
        {"name": "WALK", "length": 1.0, "loop": true,
         "events": [{"time": 0.25, "function": "OnFootstep"}, {"time": 0.75, "function": "OnFootstep"}],
         "transitions": [
          {"to": "RUN", "conditions": [{"param": "speed", "op": ">", "value": 0.1}], "duration": 0.2},
          {"to": "IDLE", "conditions": [{"param": "speed", "op": "<", "value": 0.05}], "duration": 0.2}]},
        {"name": "RUN", "length": 0.7, "loop": true,
         "events": [{"time": 0.25, "function": "OnFootstep"}, {"time": 0.75, "function": "OnFootstep"}],
         "transitions": [{"to": "WALK", "conditions": [{"param": "speed", "op": "<", "value": 0.1}], "duration": 0.2}]},
        {"name": "DEATH", "length": 3.0})" +
           steps + R"(],
      "anyState": [{"to": "DEATH", "conditions": [{"param": "isDead", "op": "==", "value": true}],
                    "canTransitionToSelf": false}]})";
}

// Owns the scene of one benchmark run: it resets the runtime before building the objects and again
// when it goes out of scope, so runs do not see each other's objects.
struct Crowd {
    std::vector<Animator*> animators;
    int frame = 0;
    // Hashed once here, so the frames being measured do not hash parameter names.
    int speedHash = Animator::StringToHash("speed");
    int attackHash = Animator::StringToHash("triggerToSaldiri_1");

    explicit Crowd(int n) {
        Runtime::Get().Reset();
        std::string error;
        auto controller = AnimatorController::Parse(ControllerJson(), "bench", error);
        if (!controller) throw std::runtime_error(error);
        // One parsed controller is handed to all animators. Each object also gets a sink, which
        // Events() relies on.
        for (int i = 0; i < n; ++i) {
            Object* o = Object::Create("Mob" + std::to_string(i));
            o->AddComponent<BenchEventSink>();
            auto* a = o->AddComponent<Animator>();
            a->SetController(controller);
            animators.push_back(a);
        }
    }
    ~Crowd() { Runtime::Get().Reset(); }

    int Events() const {
        int n = 0;
        for (Animator* a : animators) n += a->GetComponent<BenchEventSink>()->count;
        return n;
    }

    // What game code does each frame: set locomotion speed, now and then request an attack.
    void Drive() {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            // Each animator runs through a 600-frame cycle, 7 frames ahead of the one before it,
            // so the crowd does not switch states in unison. Animator 10 is at phase 71 on frame
            // 1.
            int phase = (frame + static_cast<int>(i) * 7) % 600;
            // Standing for 200 frames, then 0.08, which is above the 0.05 that starts WALK but
            // below the 0.1 that starts RUN, then 3 for RUN. Back at 0, RUN reaches IDLE by way of
            // WALK.
            float speed = phase < 200 ? 0.f : (phase < 400 ? 0.08f : 3.f);
            animators[i]->SetFloat(speedHash, speed);
            // Falls in the standing part of the cycle, since only IDLE has a transition on this
            // trigger. Animator 7 is asked on the very first frame.
            if (phase == 50) animators[i]->SetTrigger(attackHash);
        }
    }
};

// Only the animation phase: every state machine advances, transitions and events included.
void BM_AnimatorStep200(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        // Inside the timed loop, so setting the parameters is part of the measured cost, while
        // building the crowd is not.
        crowd.Drive();
        AnimSystem::Get().OnAnimation(dt);
    }
    // Counts one item per animator and frame, which makes the reported rate comparable between
    // crowd sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The crowd is built anew for each run, so its event count covers exactly these iterations and
    // the quotient is the average per frame.
    state.counters["events/frame"] = static_cast<double>(crowd.Events()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimatorStep200)->Arg(200)->Unit(benchmark::kMicrosecond);

// A whole headless frame with the crowd in it.
void BM_Frame200Animators(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        crowd.Drive();
        // Steps the entire runtime where the benchmark above calls the animation system alone; the
        // difference between the two is the rest of the frame.
        Runtime::Get().Step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame200Animators)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
