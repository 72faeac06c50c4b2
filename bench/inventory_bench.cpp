// Cost of the inventory screen: loading a full inventory (all 90 slot widgets rebuilt from the
// saved record), and a frame of the trade screen with a stream of 5 item icons and 10 coins in
// flight while the game is paused.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/CoinAnimationManager.h"
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/ItemAnimationManager.h"
#include "game/Inventory/LootManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "tests/support/TempData.h"

using namespace engine;

namespace {

// A hub, a hero and an inventory whose 90 slot widgets each hold a widget with an icon and a count
// label, under a canvas.
struct InventoryRig {
    testing_support::TempData data{"ashgrove-bench-inventory"};
    Inventory* inv = nullptr;
    Object* canvas = nullptr;
    std::vector<ItemInfoPtr> items;

    InventoryRig() {
        Runtime& rt = Runtime::Get();
        rt.Reset();
        canvas = Object::Create("HUD");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        Object* hubObject = Object::Create("GameManager");
        auto* hub = hubObject->AddComponent<GameManager>();
        auto* loot = hubObject->AddComponent<LootManager>();
        for (int i = 0; i < 30; ++i) {
            auto d = std::make_shared<ItemInfo>();
            d->name = d->itemName = "Item" + std::to_string(i);
            d->icon = "icon" + std::to_string(i);
            d->isStackable = i % 2 == 0;
            d->itemType = ItemInfo::ItemType::Material;
            items.push_back(d);
        }
        loot->items = items;
        hub->lootManager = Ref<LootManager>(loot);
        Object* hero = Object::Create("Player");
        hub->oyuncu = Ref<Object>(hero);
        hub->oyuncuUI = Ref<OyuncuUI>(hero->AddComponent<OyuncuUI>());
        PlainStore::SetInt("InitialLockpicksGiven", 1);
        ProgressStore::SetBool("InventoryTab_1_Unlocked", true);
        ProgressStore::SetBool("InventoryTab_2_Unlocked", true);

        Object* o = Object::Create("Inventory");
        inv = o->AddComponent<Inventory>();
        Object* screen = Object::Create("Screen", &canvas->transform());
        screen->AddComponent<RectTransform>();
        for (int i = 0; i < Inventory::kSlotCount; ++i) {
            Object* slot = Object::Create("Slot", &screen->transform());
            slot->AddComponent<RectTransform>();
            slot->AddComponent<Image>();
            inv->inventorySlots.emplace_back(slot->AddComponent<InventoryItemSlot>());
        }
        for (int i = 0; i < ItemInfo::kEquipmentSlotCount; ++i) {
            auto* slot = Object::Create("Equip", &screen->transform())->AddComponent<EquipmentItemSlot>();
            slot->equipmentSlotType = static_cast<ItemInfo::EquipmentSlotType>(i);
            inv->equipmentItemSlots.emplace_back(slot);
        }
        hub->inventory = Ref<Inventory>(inv);
        rt.Step(1.f / 60.f);
        for (int i = 0; i < Inventory::kSlotCount; ++i)
            inv->AddItemToInventory(items[static_cast<size_t>(i % 30)], false, i % 2 == 0 ? 7 : 1);
        inv->SaveInventory();
        rt.Step(1.f / 60.f);
    }
    ~InventoryRig() { Runtime::Get().Reset(); }
};

}  // namespace

// The saved record read back into all 90 slots, the old widgets gone at the frame's end.
static void BM_InventoryLoadFull(benchmark::State& state) {
    InventoryRig rig;
    Runtime& rt = Runtime::Get();
    for (auto _ : state) {
        rig.inv->ReloadInventory();
        rt.Step(1.f / 60.f);
    }
    int held = 0;
    for (const auto& item : rig.inv->itemsInTheInventory) held += item ? 1 : 0;
    state.counters["slots_held"] = held;
}
BENCHMARK(BM_InventoryLoadFull)->Unit(benchmark::kMillisecond);

// One paused frame of the trade screen while 5 item icons and 10 coins fly; new flights start
// (outside the timing) whenever the last ones have landed.
static void BM_TradeScreenFlightsFrame(benchmark::State& state) {
    InventoryRig rig;
    Runtime& rt = Runtime::Get();
    auto* coins = Object::Create("Coins", &rig.canvas->transform())->AddComponent<CoinAnimationManager>();
    coins->minCoins = coins->maxCoins = 10;
    Object* from = Object::Create("MerchantGold", &rig.canvas->transform());
    from->AddComponent<RectTransform>();
    Object* to = Object::Create("InventoryGold", &rig.canvas->transform());
    to->AddComponent<RectTransform>()->SetAnchoredPosition({600.f, -300.f});
    ItemAnimationManager* items = ItemAnimationManager::Instance();
    InventoryItemSlot* target = rig.inv->GetInventoryItemSlot(3);
    rt.Step(1.f / 60.f);
    Time::timeScale = 0.f;
    auto launch = [&] {
        coins->PlayCoinAnimationWithBounce(&to->transform(), &from->transform(), {});
        items->AnimateItemTransferStream("icon", from->transform().position(), &target->transform(), {100.f, 100.f}, 5,
                                         {});
    };
    launch();
    for (auto _ : state) {
        if (coins->ActiveIconCount() == 0 || items->ActiveIconCount() == 0) {
            state.PauseTiming();
            launch();
            state.ResumeTiming();
        }
        rt.Step(1.f / 60.f);
    }
    state.counters["coins"] = coins->ActiveIconCount();
    state.counters["items"] = items->ActiveIconCount();
    Time::timeScale = 1.f;
}
BENCHMARK(BM_TradeScreenFlightsFrame)->Unit(benchmark::kMicrosecond);
