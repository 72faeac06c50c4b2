// One light check over 300 torches scattered around the player, a third of them out of range and
// walls standing between him and some of the rest: a distance test for each and a line cast for
// those in range. The states settle after the first check, so each measured check is the steady
// cost the manager pays once a second.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "game/shell/GameManager.h"
#include "game/world/LightOptimization.h"
#include "game/world/LightOptimizationManager.h"

using namespace engine;

namespace {

void BM_LightCheck300(benchmark::State& state) {
    Runtime::Get().Reset();
    Object* player = Object::Create("Player");
    Object::Create("GameManager")->AddComponent<GameManager>()->oyuncu = player;
    Random::InitState(7);
    for (int i = 0; i < 40; ++i) {
        Object* wall = Object::Create("Wall" + std::to_string(i));
        wall->transform().SetPosition({Random::Range(-80.f, 80.f), 1.5f, Random::Range(-80.f, 80.f)});
        wall->AddComponent<BoxCollider>()->size = {Random::Range(2.f, 12.f), 3.f, 1.f};
    }
    for (int i = 0; i < 300; ++i) {
        Object* torch = Object::Create("Torch" + std::to_string(i));
        torch->transform().SetPosition({Random::Range(-150.f, 150.f), 2.5f, Random::Range(-150.f, 150.f)});
        torch->AddComponent<Light>()->intensity = 2.f;
        torch->AddComponent<LightOptimization>();
    }
    Runtime::Get().RunFrames(2, 1.f / 60.f);
    LightOptimizationManager* manager = LightOptimizationManager::Instance.Get();
    if (!manager || manager->registeredLights.size() != 300) {
        state.SkipWithError("the lights did not register");
        return;
    }
    manager->obstacleMask = LayerMask(1 << 0);
    manager->CheckLights();
    Runtime::Get().RunFrames(40, 1.f / 60.f);  // the first fades run out
    for (auto _ : state) manager->CheckLights();
    Runtime::Get().Reset();
}
BENCHMARK(BM_LightCheck300)->Unit(benchmark::kMicrosecond);

}  // namespace
