/*
 * Supplies the fixture and helpers from which item tests assemble an inventory. SetUp creates the
 * item definitions first; MakeInventory then hands them to the loot service and connects the hub,
 * the hero and a new inventory. Tests change the shared definitions freely, because each test gets
 * fresh ones. The hub pointer stays null until MakeInventory has been called, so anything that
 * uses the hub must come after it.
 */
#pragma once
// A hub and a hero built in code, with definitions made in the test, for the item tests.
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "game/Inventory/BoneNameCollector.h"
#include "game/Inventory/Equipment.h"
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/Loot.h"
#include "game/Inventory/LootManager.h"
#include "game/Inventory/SkinnedMeshChanger.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/BuffSystem.h"
#include "game/player/ConsumableHandler.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/spells/StatEkraniKontrol.h"
#include "tests/support/TestWorld.h"

namespace items_test {

using engine::Object;
using engine::ProgressStore;
using Slot = ItemInfo::EquipmentSlotType;

// Def("IronOre") gives the name IronOre, the path Items/IronOre and the item name Item_IronOre.
// Each call returns a new object, and the tests compare items by pointer, so keep the returned one
// rather than calling again with the same name.
inline std::shared_ptr<ItemInfo> Def(const std::string& asset, bool stackable = false, int maxStack = 999) {
    auto d = std::make_shared<ItemInfo>();
    d->name = asset;
    d->assetPath = "Items/" + asset;
    d->itemName = "Item_" + asset;
    d->isStackable = stackable;
    d->maxStackSize = maxStack;
    d->itemType = ItemInfo::ItemType::Material;
    return d;
}

// Puts `count` pieces into one slot through its widget, as a drop on the screen would.
inline void Place(Inventory* inv, int slot, const ItemInfoPtr& item, int count) {
    auto* widget = Object::Create("Item")->AddComponent<InventoryItem>();
    widget->Init(item, false);
    inv->GetInventoryItemSlot(slot)->AddItem(widget, count);
}

class ItemsWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AnalyticsManager::SetServiceReady(true);
        // The cache is static and outlives a test. Clearing it here and again in TearDown keeps
        // one test's definitions from being found by the next.
        Inventory::ResetItemInfoCache();
        ore = Def("IronOre", true, 10);
        sword = Def("Sword_Iron");
        sword->itemType = ItemInfo::ItemType::Equipment;
        sword->equipmentSlotType = Slot::OneHandedWeapon;
        sword->damageBonus = 7;
        helmet = Def("Helmet_Iron");
        helmet->itemType = ItemInfo::ItemType::Equipment;
        helmet->equipmentSlotType = Slot::Head;
        helmet->healthBonus = 50;
        lockpick = Def("Lockpick", true, 99);
        engine::PlainStore::SetInt("InitialLockpicksGiven", 1);  // the gift has its own test
    }
    void TearDown() override {
        Inventory::ResetItemInfoCache();
        // A test may stop or slow the clock, and the scale is global, so it is put back for
        // whichever test runs next.
        engine::Time::timeScale = 1.f;
        TestWorld::TearDown();
    }

    // The hub with its loot service and stat screen, a hero with his stats record, and an
    // inventory with its 90 slot widgets and 12 equipment slots. One frame has run.
    Inventory* MakeInventory() {
        // Built on the first call and kept afterwards. A later call replaces just the inventory,
        // so the hero, his stats record and the loot service carry over as they would through a
        // restart.
        if (!hub) {
            Object* hubObject = Object::Create("GameManager");
            hub = hubObject->AddComponent<GameManager>();
            loot = hubObject->AddComponent<LootManager>();
            // Holds the four definitions from SetUp. One that a derived fixture creates, such as a
            // chest, is not in this list unless the test adds it.
            loot->items = {ore, sword, helmet, lockpick};
            hub->lootManager = engine::Ref<LootManager>(loot);
            stats = Object::Create("StatEkraniKontrol")->AddComponent<StatEkraniKontrol>();
            hub->statEkraniKontrol = engine::Ref<StatEkraniKontrol>(stats);
            Object* hero = Object::Create("Player");
            hero->tag = "Player";
            record = hero->AddComponent<OyuncuUI>();
            hub->oyuncu = engine::Ref<Object>(hero);
            hub->oyuncuUI = engine::Ref<OyuncuUI>(record);
        }
        if (Inventory* old = hub->inventory.Get()) {  // a restart: the old inventory is gone first
            engine::Destroy(old->gameObject());
            Step();
        }
        Object* o = Object::Create("Inventory");
        Inventory* inv = o->AddComponent<Inventory>();
        // The slots are children of the inventory object, so they go away together with it. They
        // are attached before the Step below, so that the inventory's first frame already finds
        // them.
        for (int i = 0; i < Inventory::kSlotCount; ++i)
            inv->inventorySlots.emplace_back(
                Object::Create("Slot", &o->transform())->AddComponent<InventoryItemSlot>());
        for (int i = 0; i < ItemInfo::kEquipmentSlotCount; ++i) {
            auto* slot = Object::Create("Equip", &o->transform())->AddComponent<EquipmentItemSlot>();
            // Relies on the slot types being numbered from 0 without gaps up to
            // kEquipmentSlotCount.
            slot->equipmentSlotType = static_cast<Slot>(i);
            inv->equipmentItemSlots.emplace_back(slot);
        }
        hub->inventory = engine::Ref<Inventory>(inv);
        Step();
        return inv;
    }

    std::shared_ptr<ItemInfo> ore, sword, helmet, lockpick;
    GameManager* hub = nullptr;
    LootManager* loot = nullptr;
    StatEkraniKontrol* stats = nullptr;
    OyuncuUI* record = nullptr;
};

}  // namespace items_test
