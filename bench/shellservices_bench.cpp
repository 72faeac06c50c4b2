// Cost of the shell services that run often: a text lookup (every label, every toast), a language
// change (parsing English and the chosen language), the autosave's per-frame step and an object-state
// query inside a dungeon.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "engine/core/Scene.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/KayitManager.h"
#include "game/shell/VyLocalization.h"
#include "tests/support/TempData.h"

using testing_support::TempData;

namespace {

void BM_LocalizationGet(benchmark::State& state) {
    VyLocalization::language = "TURKISH";
    for (auto _ : state) benchmark::DoNotOptimize(VyLocalization::Get("Loading"));
}
BENCHMARK(BM_LocalizationGet);

// The flag flips before each assignment, so the language goes TURKISH, GERMAN, TURKISH and so on.
// From the second pass on, every assignment names a different language from the one before it,
// which keeps the loop measuring real changes.
void BM_LocalizationLanguageChange(benchmark::State& state) {
    bool turkish = false;
    for (auto _ : state) {
        turkish = !turkish;
        VyLocalization::language = turkish ? "TURKISH" : "GERMAN";
    }
}
BENCHMARK(BM_LocalizationLanguageChange)->Unit(benchmark::kMicrosecond);

void BM_AutosaveFrame(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the closing Reset has run.
    TempData data("ashgrove-bench-shell");
    auto& rt = engine::Runtime::Get();
    rt.Reset();
    engine::SceneManager::SetSource(nullptr);
    engine::SceneManager::SetBuildList({"Realm1"});
    engine::SceneManager::LoadScene("Realm1");
    engine::Object* player = engine::Object::Create("Oyuncu");
    player->AddComponent<OyuncuUI>();
    player->AddComponent<OyuncuMekanikleriUI>();
    player->AddComponent<OyuncuHareket>();
    auto* kayit = player->AddComponent<KayitManager>();
    // One whole frame runs before timing, so first-frame work stays out of the result.
    rt.Step(1.f / 60.f);
    // Update is called directly instead of stepping the runtime, so the player's other components
    // add nothing to the measured time.
    for (auto _ : state) kayit->Update();
    rt.Reset();
}
BENCHMARK(BM_AutosaveFrame);

void BM_DungeonStateQuery(benchmark::State& state) {
    TempData data("ashgrove-bench-shell");
    auto& rt = engine::Runtime::Get();
    rt.Reset();
    engine::SceneManager::SetSource(nullptr);
    engine::SceneManager::SetBuildList({"Dungeon1"});
    DungeonStateManager::Initialize();
    engine::SceneManager::LoadScene("Dungeon1");
    DungeonStateManager* dsm = DungeonStateManager::Instance.Get();
    // Saves Wolf_0 to Wolf_49 as DEAD. The timed query asks for Wolf_25, one of these, so it
    // measures a lookup among 50 saved states for a name that was stored, not a miss.
    for (int i = 0; i < 50; ++i) dsm->SaveObjectState("Wolf_" + std::to_string(i), "DEAD");
    for (auto _ : state) benchmark::DoNotOptimize(dsm->IsObjectStateSaved("Wolf_25"));
    rt.Reset();
}
BENCHMARK(BM_DungeonStateQuery);

}  // namespace
