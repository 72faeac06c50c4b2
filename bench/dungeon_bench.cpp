// Dungeon floors: one 30-room floor of the shipped rooms built, populated and baked for navigation
// in one call, in each build mode, with the seed moving on every iteration (the goal: well under
// 100 ms a floor), and one frame of the built floor with its spawners awake. And the floors of an
// endless run in the shipped "EndlessDungeon" scene, one after another as the run goes down (the
// same goal).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "engine/core/Scene.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/shell/DungeonStateManager.h"
#include "tests/support/BenchScene.h"
#include "tests/support/TestWorld.h"

namespace {
using namespace engine;

DungeonGenerator* MakeGenerator(const char* templatePath) {
    Runtime::Get().Reset();
    static auto dir = testing_support::MakeTempDir("ashgrove-dungeon-bench");
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    Paths::SetContent(std::string(ASHGROVE_SOURCE_DIR) + "/content");
    PlainStore::Reload();
    ProgressStore::Reload();
    Object* o = Instantiate(Template{templatePath});
    auto* g = o->GetComponent<DungeonGenerator>();
    g->useRandomSeed = false;
    g->minPieces = g->socketMinPieces = 30;
    g->maxPieces = g->socketMaxPieces = 30;
    return g;
}

void BuildFloors(benchmark::State& state, const char* templatePath) {
    DungeonGenerator* g = MakeGenerator(templatePath);
    int seed = 0;
    size_t rooms = 0;
    for (auto _ : state) {
        g->seed = seed++;
        g->GenerateDungeon();
        rooms += g->PlacedGridPieces().size() + g->PlacedSocketPieces().size();
        state.PauseTiming();
        Runtime::Get().Step(1.f / 60.f);  // the cleared floor is freed at the end of a frame
        state.ResumeTiming();
    }
    state.counters["rooms"] = benchmark::Counter(static_cast<double>(rooms), benchmark::Counter::kAvgIterations);
    Runtime::Get().Reset();
}

void BM_GridFloor30(benchmark::State& state) { BuildFloors(state, "dungeon/GridDungeonGenerator"); }
void BM_SocketFloor30(benchmark::State& state) { BuildFloors(state, "dungeon/SocketDungeonGenerator"); }
BENCHMARK(BM_GridFloor30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketFloor30)->Unit(benchmark::kMillisecond);

// A frame of a built floor once its spawners have made their enemies (no player: they stand).
void BM_GridFloorFrame(benchmark::State& state) {
    DungeonGenerator* g = MakeGenerator("dungeon/GridDungeonGenerator");
    g->seed = 3;
    g->GenerateDungeon();
    Runtime::Get().RunFrames(3);
    for (auto _ : state) Runtime::Get().Step(1.f / 60.f);
    Runtime::Get().Reset();
}
BENCHMARK(BM_GridFloorFrame)->Unit(benchmark::kMicrosecond);

// Floor after floor of a run (odd floors socket, even ones grid), each generated as the run's manager
// does on reaching it; the floor left behind is freed between iterations.
void BM_EndlessFloor(benchmark::State& state) {
    // The floor's scene reaches into the kept HUD of the realm it is entered from.
    const bool realm = testing_support::LoadRealm1("ashgrove-endless-bench") != nullptr;
    EndlessDungeonManager::AutoInitialize();
    EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get();
    if (!realm || !run) {
        state.SkipWithError("no realm or endless run");
        return;
    }
    run->StartEndlessRun();
    if (!SceneManager::LoadScene("EndlessDungeon")) {
        state.SkipWithError("EndlessDungeon did not load");
        return;
    }
    Runtime::Get().RunFrames(3);
    int floor = run->currentFloor;
    for (auto _ : state) {
        run->currentFloor = ++floor;
        run->GenerateCurrentFloor();
        state.PauseTiming();
        Runtime::Get().Step(1.f / 60.f);
        state.ResumeTiming();
    }
    state.counters["floors"] = static_cast<double>(floor);
    Runtime::Get().Reset();
}
BENCHMARK(BM_EndlessFloor)->Unit(benchmark::kMillisecond);

}  // namespace
