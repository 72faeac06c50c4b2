// The inventory and equipment save records: any stored text of either loads into the 90 slots and
// 12 equipment slots without throwing; one that cannot be read places nothing and is kept aside
// as it was, and what loaded saves as a record that loads back to the same items.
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

// What the player holds, as the records keep it: each slot's item and count, and what is worn.
std::string Held(Inventory& inv) {
    std::string held;
    for (const auto& ref : inv.inventorySlots) {
        const InventoryItemSlot* s = ref.Get();
        const InventoryItem* item = s ? s->item.Get() : nullptr;
        if (item && item->ItemInfo) held += item->ItemInfo->name + "*" + std::to_string(s->StackCount());
        held += '|';
    }
    for (const ItemInfoPtr& worn : inv.equippedItems) held += (worn ? worn->name : std::string()) + "|";
    return held;
}

}  // namespace

ASHGROVE_FUZZ_TARGET(inventory) {
    Inventory* inv = TheInventory();
    static const std::string kEmpty = Held(*inv);
    const std::string text = fuzzing::Rest(data, size);
    // The other record is left empty: each is read on its own.
    const bool equipment = fuzzing::Mode(data, size) & 1;
    const std::string key = equipment ? kEquippedKey : kInventoryKey;
    const std::string unreadableKey = key + "_Unreadable";
    engine::ProgressStore::SetString(kInventoryKey, equipment ? "" : text);
    engine::ProgressStore::SetString(kEquippedKey, equipment ? text : "");
    engine::ProgressStore::DeleteKey(unreadableKey);
    const std::string stored = engine::ProgressStore::GetString(key);
    inv->ReloadInventory();
    const std::string loaded = Held(*inv);
    if (engine::ProgressStore::HasKey(unreadableKey)) {
        fuzzing::Check(engine::ProgressStore::GetString(unreadableKey) == stored,
                       "an unreadable record is kept as it was");
        fuzzing::Check(loaded == kEmpty, "an unreadable record places nothing");
    } else if (loaded != kEmpty) {
        // Only the record under test is written back (saving the other, empty one tests nothing).
        if (equipment)
            inv->SaveEquippedItems();
        else
            inv->SaveInventory();
        inv->ReloadInventory();
        fuzzing::Check(Held(*inv) == loaded, "what loaded saves as a record that loads back the same");
    }
    // A frame ends: the item widgets the reloads replaced are freed, as in the game, rather than
    // piling up over millions of inputs.
    engine::Runtime::Get().Step(1.f / 60.f);
    engine::Log::Clear();
    return 0;
}
