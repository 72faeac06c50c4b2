// The quest table read a quest giver makes: the quests it offers and the ones handed in to it, each
// opening its own connection on the shipped Realm1 table (goal: well under 0.5 ms a read).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "tests/support/TestWorld.h"

namespace {

struct QuestData {
    std::filesystem::path dir = testing_support::MakeTempDir("ashgrove-bench");
    QuestData() {
        ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
        engine::PlainStore::Reload();
        std::filesystem::copy_file(engine::Paths::PackagedAssets() + "/AshgroveGame.db", dir / "AshgroveGame.db");
        VeritabaniOnyukleyici::isDatabaseReady = true;
    }
    ~QuestData() {
        VeritabaniOnyukleyici::isDatabaseReady = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_GiverReadsOfferedQuests(benchmark::State& state) {
    engine::Runtime::Get().Reset();
    QuestData data;
    for (auto _ : state) benchmark::DoNotOptimize(EntityGorev::OkuNPCdenAlinabilirGorevler("CaptainHolt"));
}
BENCHMARK(BM_GiverReadsOfferedQuests)->Unit(benchmark::kMicrosecond);

void BM_GiverReadsHandInQuests(benchmark::State& state) {
    engine::Runtime::Get().Reset();
    QuestData data;
    for (auto _ : state) benchmark::DoNotOptimize(EntityGorev::OkuNPCyeTeslimEdilebilirGorevler("CaptainHolt"));
}
BENCHMARK(BM_GiverReadsHandInQuests)->Unit(benchmark::kMicrosecond);

}  // namespace
