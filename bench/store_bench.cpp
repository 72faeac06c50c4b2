// Cost of the progress store at the size of a long-played game: 10,000 keys of mixed types.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Stores.h"
#include "tests/support/TempData.h"

using testing_support::TempData;

namespace {
using engine::ProgressStore;

constexpr int kKeys = 10000;

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        k.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) k.push_back("DungeonState_Dungeon" + std::to_string(i % 40) + "_Object_" + std::to_string(i));
        return k;
    }();
    return keys;
}

// The same mix the game writes: counters, timestamps, flags, state texts and settings.
void SetAll(int round) {
    const auto& keys = Keys();
    for (int i = 0; i < kKeys; ++i) {
        switch (i % 5) {
            case 0: ProgressStore::SetInt(keys[i], i + round); break;
            case 1: ProgressStore::SetLong(keys[i], 1'800'000'000LL + i + round); break;
            case 2: ProgressStore::SetBool(keys[i], ((i + round) & 1) != 0); break;
            case 3: ProgressStore::SetFloat(keys[i], static_cast<float>(i + round) * 0.37f); break;
            default: ProgressStore::SetString(keys[i], (i + round) & 1 ? "DEAD" : "LOOTED"); break;
        }
    }
}

// Inserting 10,000 new keys into an empty store.
void BM_ProgressStoreSet10kNewKeys(benchmark::State& state) {
    TempData data;
    Keys();
    for (auto _ : state) {
        ProgressStore::DeleteAll();
        SetAll(0);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ProgressStoreSet10kNewKeys)->Unit(benchmark::kMillisecond);

// Overwriting 10,000 existing keys with new values.
void BM_ProgressStoreSet10kExistingKeys(benchmark::State& state) {
    TempData data;
    SetAll(0);
    int round = 1;
    for (auto _ : state) SetAll(round++);
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ProgressStoreSet10kExistingKeys)->Unit(benchmark::kMillisecond);

// One save of a 10,000-key store after a single change (encode, write, flush to disk, rename).
void BM_ProgressStoreSave10kKeys(benchmark::State& state) {
    TempData data;
    SetAll(0);
    int round = 0;
    for (auto _ : state) {
        ProgressStore::SetInt("SkorInt", ++round);
        if (!ProgressStore::Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ProgressStoreSave10kKeys)->Unit(benchmark::kMillisecond);

// Reading a 10,000-key file back (start-up cost).
void BM_ProgressStoreLoad10kKeys(benchmark::State& state) {
    TempData data;
    SetAll(0);
    ProgressStore::Save();
    for (auto _ : state) ProgressStore::Reload();
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ProgressStoreLoad10kKeys)->Unit(benchmark::kMillisecond);

}  // namespace
