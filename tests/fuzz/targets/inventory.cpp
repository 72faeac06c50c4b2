// The inventory and equipment save records: any stored text of either loads into the 90 slots and
// 12 equipment slots (or is kept aside) without throwing, and what loaded saves as a record that
// loads and saves again to the same text.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/LootManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/StatEkraniKontrol.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr const char* kInventoryKey = "ItemsInTheInventory";
constexpr const char* kEquippedKey = "EquippedItems";

// The hub, the hero's records and an inventory with its slot widgets, made once (and again should
// anything else have cleared the world).
Inventory* TheInventory() {
    static engine::Ref<Inventory> inventory;
    if (!inventory)
        inventory = [] {
            fuzzing::Scratch();
            engine::Log::SetEcho(false);
            engine::ProgressStore::Reload();
            engine::PlainStore::Reload();
            engine::PlainStore::SetInt("InitialLockpicksGiven", 1);
            auto& rt = engine::Runtime::Get();
            using engine::Object;
            Object* hubObject = Object::Create("GameManager");
            GameManager* hub = hubObject->AddComponent<GameManager>();
            hub->lootManager = engine::Ref<LootManager>(hubObject->AddComponent<LootManager>());
            hub->statEkraniKontrol =
                engine::Ref<StatEkraniKontrol>(Object::Create("StatEkraniKontrol")->AddComponent<StatEkraniKontrol>());
            Object* hero = Object::Create("Player");
            hero->tag = "Player";
            hub->oyuncu = engine::Ref<Object>(hero);
            hub->oyuncuUI = engine::Ref<OyuncuUI>(hero->AddComponent<OyuncuUI>());
            Object* o = Object::Create("Inventory");
            Inventory* inv = o->AddComponent<Inventory>();
            for (int i = 0; i < Inventory::kSlotCount; ++i)
                inv->inventorySlots.emplace_back(
                    Object::Create("Slot", &o->transform())->AddComponent<InventoryItemSlot>());
            for (int i = 0; i < ItemInfo::kEquipmentSlotCount; ++i) {
                auto* slot = Object::Create("Equip", &o->transform())->AddComponent<EquipmentItemSlot>();
                slot->equipmentSlotType = static_cast<ItemInfo::EquipmentSlotType>(i);
                inv->equipmentItemSlots.emplace_back(slot);
            }
            hub->inventory = engine::Ref<Inventory>(inv);
            rt.Step(1.f / 60.f);
            return engine::Ref<Inventory>(inv);
        }();
    return inventory.Get();
}

std::string Saved(Inventory& inv) {
    inv.SaveInventory();
    inv.SaveEquippedItems();
    return engine::ProgressStore::GetString(kInventoryKey) + "\n" + engine::ProgressStore::GetString(kEquippedKey);
}

}  // namespace

ASHGROVE_FUZZ_TARGET(inventory) {
    Inventory* inv = TheInventory();
    const std::string text = fuzzing::Rest(data, size);
    // The other record is left empty: each is read on its own.
    const bool equipment = fuzzing::Mode(data, size) & 1;
    engine::ProgressStore::SetString(kInventoryKey, equipment ? "" : text);
    engine::ProgressStore::SetString(kEquippedKey, equipment ? text : "");
    inv->ReloadInventory();
    const std::string once = Saved(*inv);
    inv->ReloadInventory();
    fuzzing::Check(Saved(*inv) == once, "a saved inventory loads and saves to the same records");
    // A frame ends: the item widgets the reloads replaced are freed, as in the game, rather than
    // piling up over millions of inputs.
    engine::Runtime::Get().Step(1.f / 60.f);
    engine::Log::Clear();
    return 0;
}
