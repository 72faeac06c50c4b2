// Cost of a chest item's reveal: one frame while ten entries grow and fly into their row one after
// another, each trailing its fading dots across the HUD.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/Inventory/ItemInfo.h"
#include "game/Inventory/LootAnimationController.h"
#include "game/Inventory/UILootTrail.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/support/BenchScene.h"

using namespace engine;

// Builds a HUD scene with a reveal controller, its panel and ten items, then times one runtime
// step per iteration. A completion callback sets a shared flag, and the next iteration sees it and
// launches the same items again, so a long run keeps measuring reveals instead of an idle HUD. The
// counters are read once, after the last frame.
static void BM_ChestRevealFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    Object* hudObject = testing_support::FreshSceneWithHud(std::string(ASHGROVE_SOURCE_DIR) + "/content");
    auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
    auto* hud = hudObject->AddComponent<InterfaceRealm>();
    hub->interfaceRealm = Ref<InterfaceRealm>(hud);

    Object* revealObject = Object::Create("Reveal", &hudObject->transform());
    auto* reveal = revealObject->AddComponent<LootAnimationController>();
    Object* panel = Object::Create("Panel", &revealObject->transform());
    panel->AddComponent<RectTransform>();
    reveal->lootContainer = Ref<Object>(panel);
    reveal->lootStartPoint = Ref<Object>(Object::Create("Start", &panel->transform()));
    reveal->lootItemPrefab = Template{"items/ChestLootEntry"};
    std::vector<ItemInfoPtr> items;
    for (int i = 0; i < 10; ++i) {
        auto d = std::make_shared<ItemInfo>();
        d->name = d->itemName = "Item" + std::to_string(i);
        d->icon = "icon" + std::to_string(i);
        // Rarities cycle through the values 0 to 3, so items 0, 4 and 8 share one.
        d->rarity = static_cast<ItemInfo::Rarity>(i % 4);
        items.push_back(d);
    }
    rt.Step(1.f / 60.f);

    auto done = std::make_shared<bool>(false);
    // The flag is cleared before ShowLoot, so a completion reported during that call would not be
    // lost. The callback holds its own share of the flag.
    auto launch = [&] {
        *done = false;
        reveal->ShowLoot(items, [done] { *done = true; });
    };
    launch();
    for (auto _ : state) {
        if (*done) {
            // Relaunching is kept out of the measured time; the step below is still timed.
            state.PauseTiming();
            launch();
            state.ResumeTiming();
        }
        rt.Step(1.f / 60.f);
    }
    int emitting = 0;
    // Entries whose object is gone are skipped here, though the entries counter still includes
    // them.
    for (const auto& entry : reveal->activeLootItems)
        if (const Object* o = entry.Get())
            if (const UILootTrail* trail = o->GetComponent<UILootTrail>()) emitting += trail->isEmitting() ? 1 : 0;
    state.counters["entries"] = static_cast<double>(reveal->activeLootItems.size());
    state.counters["trails_emitting"] = emitting;
    rt.Reset();
}
BENCHMARK(BM_ChestRevealFrame)->Unit(benchmark::kMicrosecond);
