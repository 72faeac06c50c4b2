// The riding controller's share of a "Realm1" frame: the hero rides the default horse in a wide
// circle over ground made uneven by low blocks, and each measured step is the controller's own
// frame work (animation sync and the two-sensor ground following with its probes). The world
// itself advances between steps, untimed, so the probes meet changing ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/world/MountSystem/MountController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Times two calls of the riding controller, animation sync and terrain alignment, apart from the
// rest of the frame. The setup loads the realm, scatters blocks around the hero and steps the
// world until the mount is ridden; if that fails, the case is skipped. Each iteration then makes
// both calls, and after every fourth the timer stops while the joystick turns and the world moves
// on one step.
void BM_Realm1RidingControllerShare(benchmark::State& state) {
    Runtime::Get().Reset();
    static auto dir = testing_support::MakeTempDir("ashgrove-mount-bench");
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    PlainStore::Reload();
    ProgressStore::Reload();
    // Static, so the content is installed once per process and the result is kept for later calls.
    static bool installed = Content::Install();
    DungeonStateManager::Initialize();
    // A failure at any stage passes on as null, so the single check on mount covers install,
    // scene, hub, hero and controller.
    GameManager* hub = installed && SceneManager::LoadScene("Realm1") ? GameManager::Instance.Get() : nullptr;
    Object* hero = hub ? hub->oyuncu.Get() : nullptr;
    MountController* mount = hero ? hero->GetComponent<MountController>() : nullptr;
    if (!mount) {
        state.SkipWithError("Realm1 has no rider");
        return;
    }
    const Vector3 at = hero->transform().position();
    Random::InitState(11);
    const int ground = LayerMask::NameToLayer("Zemin");
    for (int i = 0; i < 400; ++i) {
        Object* block = Object::Create("Bump" + std::to_string(i));
        block->layer = ground < 0 ? 0 : ground;
        // A block's bottom lies 0.2 below the hero's starting height and its top at h - 0.2, so
        // tops range from 0.1 below that height to 0.4 above it.
        const float h = Random::Range(0.1f, 0.6f);
        block->transform().SetPosition(
            at + Vector3{Random::Range(-30.f, 30.f), h * 0.5f - 0.2f, Random::Range(-30.f, 30.f)});
        block->AddComponent<BoxCollider>()->size = {Random::Range(1.f, 4.f), h, Random::Range(1.f, 4.f)};
    }
    // Run before the world steps, so that what the realm does to the hero does not build up and
    // end the ride.
    auto keepRiding = [&] {
        if (auto* stats = hero->GetComponent<OyuncuUI>()) stats->OyuncuCani = stats->OyuncuAzamiCani = 1e9f;
        if (auto* actions = hero->GetComponent<OyuncuMekanikleriUI>()) actions->oyuncuKavgadaMi = false;
    };
    keepRiding();
    Runtime::Get().RunFrames(2, 1.f / 60.f);
    mount->ToggleMount();
    // Mounting takes time, so up to 420 frames, or 7 s, are allowed.
    for (int i = 0; i < 60 * 7 && !mount->isMounted; ++i) {
        keepRiding();
        Runtime::Get().Step(1.f / 60.f);
    }
    if (!mount->isMounted) {
        state.SkipWithError("the horse was not mounted");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        mount->SyncMountAnimation();
        mount->AlignMountToTerrain();
        if (++frame % 4 == 0) {
            state.PauseTiming();
            // The stick turns 0.2 radians per 60 iterations: at frame 300 the angle is 1, giving
            // (0.84, 0.54). A full circle takes about 1885 iterations.
            const float a = static_cast<float>(frame) * 0.2f / 60.f;
            TouchControls::SetAxis("Joystick", std::sin(a), std::cos(a));
            keepRiding();
            Runtime::Get().Step(1.f / 60.f);
            state.ResumeTiming();
        }
    }
    state.counters["riding"] = mount->isMounted ? 1 : 0;
    // The axis is shared input state, so it is let go before other benchmarks run.
    TouchControls::ReleaseAxis("Joystick");
    Runtime::Get().Reset();
}
BENCHMARK(BM_Realm1RidingControllerShare)->Unit(benchmark::kMicrosecond);

}  // namespace
