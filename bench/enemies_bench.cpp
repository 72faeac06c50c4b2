// Enemies: one frame of a realm with 100 enemies chasing the player over a navigation mesh, and one
// with 300 placed at spawners of which most stand beyond their activation distance; each on a bare
// test realm and on the game's own "Realm1" (its HUD, hub, player and camps included). And the busy
// realm: "Realm1" with 100 chasing enemies, the hero casting his spells in turn, a hired companion at
// his side, the HUD, day and night, the quest tracker and the minimap live (goal: under 1 ms a frame).
#include <benchmark/benchmark.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/store/Stores.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/world/Yoldas.h"
#include "tests/support/BenchScene.h"
#include "tests/support/TestWorld.h"

namespace {
using namespace engine;

Object* MakeRealm(float groundSize) {
    Runtime::Get().Reset();
    static auto dir = testing_support::MakeTempDir("ashgrove-enemies-bench");
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    PlainStore::Reload();
    ProgressStore::Reload();
    Object* ground = Object::Create("Ground");
    ground->transform().SetPosition({0.f, -1.f, 0.f});
    ground->AddComponent<BoxCollider>()->size = {groundSize, 2.f, groundSize};
    auto* surface = Object::Create("NavSurface")->AddComponent<NavMeshSurface>();
    surface->cellSize = 0.5f;
    surface->BuildNavMesh();
    Object* player = Object::Create("Player");
    player->tag = "Player";
    player->AddComponent<OyuncuUI>();
    player->AddComponent<OyuncuMekanikleriUI>();
    auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
    hub->oyuncu = player;
    return player;
}

Spawner* AddSpawner(Object* player, const Vector3& at, int points, const char* name) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<Spawner>();
    s->Mob = Template{"combat/Wolf"};
    s->Oyuncu = player;
    for (int i = 0; i < points; ++i) {
        Object* p = Object::Create("P" + std::to_string(i), &o->transform());
        p->transform().SetLocalPosition({static_cast<float>(i % 5) * 2.f, 0.f, static_cast<float>(i / 5) * 2.f});
        s->SpawnerKonumu.emplace_back(p);
    }
    s->Awake();
    return s;
}

void BM_Enemies_100Chasing(benchmark::State& state) {
    Object* player = MakeRealm(200.f);
    for (int k = 0; k < 10; ++k)
        AddSpawner(player, {static_cast<float>(k % 5) * 12.f - 24.f, 0.f, static_cast<float>(k / 5) * 12.f + 8.f}, 10,
                   "Pack");
    Runtime::Get().RunFor(3.0);  // spawned, noticed the player, chasing
    float t = 0.f;
    for (auto _ : state) {
        t += 1.f / 60.f;
        player->transform().SetPosition({std::sin(t) * 5.f, 0.f, std::cos(t) * 5.f});
        Runtime::Get().Step(1.f / 60.f);
    }
    state.counters["enemies"] = static_cast<double>(HasarVer::AllEnemies.size());
    Runtime::Get().Reset();
}
BENCHMARK(BM_Enemies_100Chasing)->Unit(benchmark::kMicrosecond);

void BM_Enemies_300PlacedMostlyFar(benchmark::State& state) {
    Object* player = MakeRealm(300.f);
    for (int k = 0; k < 30; ++k) {
        // Three spawners near the player, the rest far beyond three times their activation
        // distance.
        Vector3 at = k < 3 ? Vector3(static_cast<float>(k) * 15.f, 0.f, 30.f)
                           : Vector3(static_cast<float>(k) * 40.f + 600.f, 0.f, 600.f);
        AddSpawner(player, at, 10, "Camp");
    }
    Runtime::Get().RunFor(3.0);  // the manager's checks have taken the far ones away
    for (auto _ : state) Runtime::Get().Step(1.f / 60.f);
    state.counters["active"] = static_cast<double>(HasarVer::AllEnemies.size());
    Runtime::Get().Reset();
}
BENCHMARK(BM_Enemies_300PlacedMostlyFar)->Unit(benchmark::kMicrosecond);

// The player made unkillable, so that a long run measures the fight and not the death screen.
void KeepAlive(Object* player) {
    if (auto* stats = player->GetComponent<OyuncuUI>()) stats->OyuncuCani = stats->OyuncuAzamiCani = 1e9f;
}

// "Realm1" as it loads, with the spawners `place` adds around the hero; the frames after 3 s.
void RunRealm1With(benchmark::State& state, const char* counter,
                   const std::function<void(Object* player, Vector3 at)>& place) {
    Object* player = testing_support::LoadRealm1("ashgrove-enemies-realm-bench");
    if (!player) {
        state.SkipWithError("Realm1 did not load");
        return;
    }
    KeepAlive(player);
    place(player, player->transform().position());
    Runtime::Get().RunFor(3.0);
    for (auto _ : state) {
        KeepAlive(player);
        Runtime::Get().Step(1.f / 60.f);
    }
    state.counters[counter] = static_cast<double>(HasarVer::AllEnemies.size());
    Runtime::Get().Reset();
}

void BM_Realm1_100MoreChasing(benchmark::State& state) {
    RunRealm1With(state, "enemies", [](Object* player, Vector3 at) {
        for (int k = 0; k < 10; ++k) {
            float a = static_cast<float>(k) * 0.628f;
            AddSpawner(player, at + Vector3(std::cos(a) * 18.f, 0.f, std::sin(a) * 18.f), 10, "Pack");
        }
    });
}
BENCHMARK(BM_Realm1_100MoreChasing)->Unit(benchmark::kMicrosecond);

void BM_Realm1_300PlacedMostlyFar(benchmark::State& state) {
    RunRealm1With(state, "active", [](Object* player, Vector3 at) {
        for (int k = 0; k < 30; ++k) {
            // Three camps within their activation distance, the rest 200 to 290 m out, on the
            // realm's ground but beyond where a calm camp keeps its enemies.
            float a = static_cast<float>(k) * 0.209f;
            float r = k < 3 ? 60.f : 200.f + static_cast<float>(k % 4) * 30.f;
            Vector3 p = at + Vector3(std::cos(a) * r, 0.f, std::sin(a) * r);
            p.x = std::clamp(p.x, at.x - 290.f, at.x + 290.f);
            p.z = std::clamp(p.z, at.z - 290.f, at.z + 290.f);
            AddSpawner(player, p, 10, "Camp");
        }
    });
}
BENCHMARK(BM_Realm1_300PlacedMostlyFar)->Unit(benchmark::kMicrosecond);

// The ten spell buttons of the HUD that a tap casts (the sprint is held, not tapped).
constexpr const char* kSpellButtons[] = {"BtnMeteor",    "BtnThunderStorm", "BtnFireFissure",
                                         "BtnIceArrow",  "BtnFirePhoenix",  "BtnHolyPower",
                                         "BtnFireSword", "BtnMagicShield",  "BtnHeal"};

void BM_Realm1_BusyFrame(benchmark::State& state) {
    Object* player = testing_support::LoadRealm1("ashgrove-busy-realm-bench", [] {
        // A hero far enough on for every spell, with the first companion hired.
        ProgressStore::SetInt("OyuncuLeveli", 30);
        ProgressStore::SetInt("IlkYoldasAlindiMi", 1);
    });
    if (!player) {
        state.SkipWithError("Realm1 did not load");
        return;
    }
    KeepAlive(player);
    auto* stats = player->GetComponent<OyuncuUI>();
    const Vector3 at = player->transform().position();
    for (int k = 0; k < 10; ++k) {
        float a = static_cast<float>(k) * 0.628f;
        AddSpawner(player, at + Vector3(std::cos(a) * 18.f, 0.f, std::sin(a) * 18.f), 10, "Pack");
    }
    std::vector<Button*> spells;
    for (const char* name : kSpellButtons)
        if (Object* b = Runtime::Get().Find(std::string("InterfaceRealm/GamePanel/Buttons/") + name))
            if (auto* button = b->GetComponent<Button>()) spells.push_back(button);
    std::vector<Yoldas*> party;
    for (Yoldas* y : Runtime::Get().FindObjectsOfType<Yoldas>())
        if (y->oyuncuylaBirlikteMi) party.push_back(y);
    // The enemies live through every spell, so that all of them are still chasing at the end, and the
    // companion through their bites.
    auto keepFighting = [&] {
        KeepAlive(player);
        for (Yoldas* y : party) y->yoldasCani = y->yoldasAzamiCani - 1.f;
        stats->OyuncuManasi = stats->OyuncuAzamiManasi;
        for (auto& e : HasarVer::AllEnemies)
            if (HasarVer* h = e.Get(); h && h->azamiCan < 1e8f) h->Can = h->azamiCan = 1e9f;
    };
    for (int i = 0; i < 180; ++i) {
        keepFighting();
        Runtime::Get().Step(1.f / 60.f);
    }
    int64_t frame = 0, presses = 0;
    for (auto _ : state) {
        keepFighting();
        if (!spells.empty() && ++frame % 20 == 0 && spells[static_cast<size_t>(frame / 20) % spells.size()]->Press())
            ++presses;
        Runtime::Get().Step(1.f / 60.f);
    }
    state.counters["enemies"] = static_cast<double>(HasarVer::AllEnemies.size());
    state.counters["spell presses"] = static_cast<double>(presses);
    state.counters["companions"] = static_cast<double>(
        std::count_if(party.begin(), party.end(), [](Yoldas* y) { return y->oyuncuylaBirlikteMi; }));
    Runtime::Get().Reset();
}
// A fixed count of frames after the same warm-up: the fight grows busier as it goes on, so a run
// that chose its own count would measure a different stretch of it each time.
BENCHMARK(BM_Realm1_BusyFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
