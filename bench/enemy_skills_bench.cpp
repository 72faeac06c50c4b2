// Enemy skills and wandering: one frame of a field with 100 enemies wandering idle on a navigation
// mesh while 30 skill projectiles and 2 black holes are out (goal: under 0.5 ms), and the distance
// sleep check over 300 registered enemies (goal: under 50 us).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/store/Stores.h"
#include "game/combat/BlackHoleEffect.h"
#include "game/combat/EnemyOptimization.h"
#include "game/combat/EnemyOptimizationManager.h"
#include "game/combat/EnemyProjectile.h"
#include "game/combat/HasarVer.h"
#include "game/combat/dolan.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"
#include "tests/support/TestWorld.h"

namespace {
using namespace engine;

// Times two enemy costs on a flat field: whole runtime steps with wandering enemies, projectiles
// and black holes, and the distance check alone. MakeField resets the runtime, points the stores
// at a temporary folder, builds ground and navigation mesh, then adds the player and hub that both
// benchmarks share. Each benchmark places its enemies after that and runs some untimed frames
// before its loop. Each one resets the runtime at its end, because all of this lives in global
// state.
Object* MakeField() {
    Runtime::Get().Reset();
    // Static, so one folder serves each call in the process; the stores are reloaded after the
    // variable is set so that they work from that folder.
    static auto dir = testing_support::MakeTempDir("ashgrove-skills-bench");
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    PlainStore::Reload();
    ProgressStore::Reload();
    Object* ground = Object::Create("Ground");
    // The box is 2 high and centred at y = -1, so its top lies at y = 0, where enemies and player
    // are placed.
    ground->transform().SetPosition({0.f, -1.f, 0.f});
    ground->AddComponent<BoxCollider>()->size = {240.f, 2.f, 240.f};
    auto* surface = Object::Create("NavSurface")->AddComponent<NavMeshSurface>();
    surface->cellSize = 0.5f;
    surface->BuildNavMesh();
    Object* player = Object::Create("Player");
    player->tag = "Player";
    player->transform().SetPosition({0.f, 0.f, -70.f});
    player->AddComponent<CharacterController>();
    auto* stats = player->AddComponent<OyuncuUI>();
    // Both values get the same huge number, so the damage of a long run does not wear the player
    // down.
    stats->OyuncuAzamiCani = stats->OyuncuCani = 1e9f;
    auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
    hub->oyuncu = player;
    hub->oyuncuUI = stats;
    return player;
}

Object* MakeWanderer(const Vector3& at) {
    Object* e = Object::Create("Wanderer");
    e->transform().SetPosition(at);
    auto* h = e->AddComponent<HasarVer>();
    h->Can = h->azamiCan = 100.f;
    e->AddComponent<NavMeshAgent>();
    e->AddComponent<dolan>();
    e->AddComponent<EnemyOptimization>();
    return e;
}

void BM_Skills_100Wandering30Projectiles2BlackHoles(benchmark::State& state) {
    MakeField();
    // Ten columns 9 apart: enemy 37 stands at x = 7 * 9 - 40 = 23, z = 3 * 9 - 20 = 7. The nearest
    // row, z = -20, is 50 from the player's z = -70.
    for (int i = 0; i < 100; ++i)
        MakeWanderer({static_cast<float>(i % 10) * 9.f - 40.f, 0.f, static_cast<float>(i / 10) * 9.f - 20.f});
    auto data = std::make_shared<EnemySkillData>();
    data->projectileSpeed = 20.f;
    const Template orb{"fx/EnemyFireball"};
    std::vector<Ref<EnemyProjectile>> shots;
    auto launch = [&](int i) {
        Vector3 from(static_cast<float>(i) * 2.f - 30.f, 30.f, 0.f);
        Object* o = VFXPool::Instance()->Spawn(orb, from, Quat::LookRotation({0.f, 0.f, 1.f}), 0.f);
        auto* p = o->GetComponent<EnemyProjectile>();
        p->Initialize(data, nullptr, nullptr, 1e6f, 10.f, 0.f, 1.f);
        return Ref<EnemyProjectile>(p);
    };
    for (int i = 0; i < 30; ++i) shots.push_back(launch(i));
    // The holes sit at x = -3 and x = 3, z = -72, about 3.6 from the player.
    for (int i = 0; i < 2; ++i) {
        Object* hole = Object::Create("BlackHoleLogic");
        hole->transform().SetPosition({static_cast<float>(i) * 6.f - 3.f, 0.f, -72.f});
        hole->AddComponent<BlackHoleEffect>()->Initialize(20.f, 1e9f, 10.f, 8.f, nullptr);
    }
    Runtime::Get().RunFor(2.0);
    // Counts measured steps: 300 of them are 5 simulated seconds, about 100 units at speed 20.
    // Moving the shots back is part of the timed work, but happens only in one step of 300.
    int frames = 0;
    for (auto _ : state) {
        Runtime::Get().Step(1.f / 60.f);
        // Flights far out of the field start over, so 30 stay in the air.
        if (++frames % 300 == 0)
            for (int i = 0; i < 30; ++i)
                if (EnemyProjectile* p = shots[static_cast<size_t>(i)].Get())
                    p->transform().SetPosition({static_cast<float>(i) * 2.f - 30.f, 30.f, 0.f});
    }
    state.counters["enemies"] = 100;
    Runtime::Get().Reset();
}
BENCHMARK(BM_Skills_100Wandering30Projectiles2BlackHoles)->Unit(benchmark::kMicrosecond);

void BM_Skills_SleepCheck300(benchmark::State& state) {
    MakeField();
    for (int i = 0; i < 300; ++i) {
        Object* e = Object::Create("Sleeper");
        e->transform().SetPosition({static_cast<float>(i % 20) * 12.f - 114.f, 0.f, static_cast<float>(i / 20) * 12.f});
        e->AddComponent<EnemyOptimization>();
    }
    // One step before the manager is fetched gives the new components their first frame, in which
    // they can register.
    Runtime::Get().Step(1.f / 60.f);
    EnemyOptimizationManager* manager = EnemyOptimizationManager::Instance.Get();
    for (auto _ : state) manager->CheckAll();
    // Read from the manager's list, not written as a constant, so a count other than 300 shows
    // that registration went differently.
    state.counters["registered"] = static_cast<double>(manager->registeredEnemies.size());
    Runtime::Get().Reset();
}
BENCHMARK(BM_Skills_SleepCheck300)->Unit(benchmark::kMicrosecond);

}  // namespace
