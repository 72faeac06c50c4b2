// The cloud record of a full save: gathering the snapshot from the stores (a full inventory,
// every shipped talent, a long quest table in the record), packing it (JSON, GZip, AES, Base64)
// and reading it back. Goal: each well under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/Stores.h"
#include "game/cloud/SaveDataManager.h"
#include "tests/support/TestWorld.h"

namespace {

// A data folder holding a played game with every slot filled.
void FillStores() {
    static const auto dir = testing_support::MakeTempDir("ashgrove-cloud-bench");
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    engine::ProgressStore::Reload();
    engine::PlainStore::Reload();
    nlohmann::json slots = nlohmann::json::array();
    for (int i = 0; i < 90; ++i)
        slots.push_back({{"itemName", "Sword_Mithril_" + std::to_string(i)}, {"stackCount", i}});
    engine::ProgressStore::SetString("ItemsInTheInventory", nlohmann::json{{"slots", slots}}.dump());
    nlohmann::json worn = nlohmann::json::array();
    for (int i = 0; i < 12; ++i) worn.push_back("Helmet_Dragonbone");
    engine::ProgressStore::SetString("EquippedItems", nlohmann::json{{"items", worn}}.dump());
    engine::ProgressStore::SetInt("SkorInt", 123456);
    engine::PlainStore::SetString("DilSecenegi", "TURKISH");
}

PlayerSaveData FullSave() {
    PlayerSaveData d = SaveDataManager::CreateSaveData();
    std::vector<QuestStatusData> quests;
    for (int i = 0; i < 300; ++i) quests.push_back({i, std::string(1, static_cast<char>('0' + i % 5))});
    d.QuestStatuses = quests;
    return d;
}

void BM_CloudSnapshot(benchmark::State& state) {
    FillStores();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataManager::CreateSaveData().ToJsonText());
}
BENCHMARK(BM_CloudSnapshot)->Unit(benchmark::kMicrosecond);

void BM_CloudPack(benchmark::State& state) {
    FillStores();
    const std::string text = FullSave().ToJsonText();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataManager::BuildCloudBody(text, true, true));
    state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CloudPack)->Unit(benchmark::kMicrosecond);

void BM_CloudUnpack(benchmark::State& state) {
    FillStores();
    const std::string body = *SaveDataManager::BuildCloudBody(FullSave().ToJsonText(), true, true);
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataManager::ParseCloudData(body));
    state.counters["record_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_CloudUnpack)->Unit(benchmark::kMicrosecond);

}  // namespace
