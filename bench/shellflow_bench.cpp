// Cost of the gameplay hub: an idle frame of the first realm (hub, HUD, player, the ad button's
// countdown), a whole change into a dungeon and back behind the loading panel, and loading "Realm1"
// itself as the menu first does (its file read, every object built and woken, the kept hubs made).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

struct RealmWorld {
    std::filesystem::path dir = testing_support::MakeTempDir("ashgrove-bench");
    RealmWorld() {
        ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
        engine::Runtime::Get().Reset();
        engine::PlainStore::Reload();
        engine::ProgressStore::Reload();
        engine::Content::Install();
        DungeonStateManager::Initialize();
        engine::SceneManager::LoadScene("Realm1");
        engine::Runtime::Get().RunFrames(3);
    }
    ~RealmWorld() {
        engine::Runtime::Get().Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

static void BM_Realm1HubFrame(benchmark::State& state) {
    RealmWorld world;
    auto& rt = engine::Runtime::Get();
    for (auto _ : state) rt.Step(1.f / 60.f);
}
BENCHMARK(BM_Realm1HubFrame);

static void BM_DungeonRoundTrip(benchmark::State& state) {
    RealmWorld world;
    auto& rt = engine::Runtime::Get();
    for (auto _ : state) {
        GameManager::Instance->ChangeScene("Dungeon1", "Dungeon1_Entrance");
        rt.RunFor(2.3);
        GameManager::Instance->ChangeScene("Realm1", "RETURN_FROM_DUNGEON");
        rt.RunFor(2.3);
        engine::Log::Clear();
    }
}
BENCHMARK(BM_DungeonRoundTrip)->Unit(benchmark::kMillisecond);

// From an empty runtime each time: the scene with its templates, the kept hub, HUD and player.
static void BM_LoadRealm1(benchmark::State& state) {
    RealmWorld world;
    auto& rt = engine::Runtime::Get();
    for (auto _ : state) {
        state.PauseTiming();
        rt.Reset();
        engine::PlainStore::Reload();
        engine::ProgressStore::Reload();
        DungeonStateManager::Initialize();
        state.ResumeTiming();
        if (!engine::SceneManager::LoadScene("Realm1")) state.SkipWithError("Realm1 did not load");
    }
}
BENCHMARK(BM_LoadRealm1)->Unit(benchmark::kMillisecond);
