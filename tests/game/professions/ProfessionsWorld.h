#pragma once
// A small world for the professions: the hub with its registry, crafting service, loot service and
// an inventory of 90 slot widgets and 12 equipment slots, the HUD's interact button and feedback
// service, and a hero (tag "Player", a capsule, the action controller with the real animator).
// Item definitions are made in the test.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/LootManager.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/ProfessionManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/support/TestWorld.h"

namespace professions_testing {

inline std::shared_ptr<ItemInfo> Def(const std::string& asset, bool stackable = true, int maxStack = 50) {
    auto d = std::make_shared<ItemInfo>();
    d->name = asset;
    d->assetPath = "Items/" + asset;
    d->itemName = "Item_" + asset;
    d->isStackable = stackable;
    d->maxStackSize = maxStack;
    d->itemType = ItemInfo::ItemType::Resource;
    d->equipmentSlotType = ItemInfo::EquipmentSlotType::None;
    return d;
}

class ProfessionsWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AnalyticsManager::SetServiceReady(true);
        Inventory::ResetItemInfoCache();
        engine::PlainStore::SetInt("InitialLockpicksGiven", 1);
        ProfessionManager::OnExperienceGained.Clear();
        ProfessionManager::OnProfessionLevelUp.Clear();
    }
    void TearDown() override {
        Inventory::ResetItemInfoCache();
        engine::Time::timeScale = 1.f;
        TestWorld::TearDown();
    }

    // The hub (GameManager, ProfessionManager, CraftingManager, LootManager, Inventory) and the HUD.
    // One frame has run.
    void MakeHub() {
        engine::Object* hubObject = engine::Object::Create("GameManager");
        hub = hubObject->AddComponent<GameManager>();
        professions = hub->professionManager.Get();
        if (!professions) professions = hubObject->AddComponent<ProfessionManager>();
        crafting = hub->craftingManager.Get();
        if (!crafting) crafting = hubObject->AddComponent<CraftingManager>();
        hub->professionManager = engine::Ref<ProfessionManager>(professions);
        hub->craftingManager = engine::Ref<CraftingManager>(crafting);
        loot = hubObject->AddComponent<LootManager>();
        hub->lootManager = engine::Ref<LootManager>(loot);
        engine::Object* o = engine::Object::Create("Inventory");
        inventory = o->AddComponent<Inventory>();
        for (int i = 0; i < Inventory::kSlotCount; ++i)
            inventory->inventorySlots.emplace_back(
                engine::Object::Create("Slot", &o->transform())->AddComponent<InventoryItemSlot>());
        for (int i = 0; i < ItemInfo::kEquipmentSlotCount; ++i) {
            auto* slot = engine::Object::Create("Equip", &o->transform())->AddComponent<EquipmentItemSlot>();
            slot->equipmentSlotType = static_cast<ItemInfo::EquipmentSlotType>(i);
            inventory->equipmentItemSlots.emplace_back(slot);
        }
        hub->inventory = engine::Ref<Inventory>(inventory);
        if (!InterfaceRealm::Instance) {  // the HUD is single: a restarted hub keeps it
            engine::Object* hudObject = engine::Object::Create("HUD");
            interactButton = engine::Object::Create("InteractButton", &hudObject->transform());
            interactButton->SetActive(false);
            hud = hudObject->AddComponent<InterfaceRealm>();
            hud->InteractButton = engine::Ref<engine::Object>(interactButton);
        }
        hub->interfaceRealm = engine::Ref<InterfaceRealm>(hud);
        Step();
    }

    // The hero with a capsule and the action controller on the game's own state machine.
    OyuncuMekanikleriUI* MakeHero(const engine::Vector3& at) {
        hero = engine::Object::Create("Player");
        hero->tag = "Player";
        hero->transform().SetPosition(at);
        hero->AddComponent<engine::CharacterController>()->center = {0.f, 1.f, 0.f};
        actions = hero->AddComponent<OyuncuMekanikleriUI>();
        animator = hero->AddComponent<engine::Animator>();
        std::ifstream in(engine::Paths::Content() + "/animators/Player.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto controller = engine::AnimatorController::Parse(text.str(), "Player", error);
        EXPECT_TRUE(controller) << error;
        animator->SetController(controller);
        if (hub) hub->oyuncu = engine::Ref<engine::Object>(hero);
        Step();
        return actions;
    }

    void MoveHero(const engine::Vector3& to) {
        auto* body = hero->GetComponent<engine::CharacterController>();
        body->SetEnabled(false);
        hero->transform().SetPosition(to);
        body->SetEnabled(true);
        Frames(3);
    }

    // A node of kind T at a place, with a trigger sphere of radius 2.
    template <class T>
    T* MakeNode(const engine::Vector3& at, const std::string& name = "Node") {
        engine::Object* o = engine::Object::Create(name);
        o->transform().SetPosition(at);
        auto* sphere = o->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 2.f;
        return o->AddComponent<T>();
    }

    // Puts `count` pieces into one slot through its widget.
    void Place(int slot, const ItemInfoPtr& item, int count) {
        auto* widget = engine::Object::Create("Item")->AddComponent<InventoryItem>();
        widget->Init(item, false);
        inventory->GetInventoryItemSlot(slot)->AddItem(widget, count);
    }
    int Count(const ItemInfoPtr& item) const {
        int n = 0;
        for (int i = 0; i < Inventory::kSlotCount; ++i)
            // By asset name: the inventory may hold the shipped definition of the same name.
            if (inventory->GetInventoryItemSlot(i)->item && inventory->GetInventoryItemSlot(i)->item->ItemInfo &&
                inventory->GetInventoryItemSlot(i)->item->ItemInfo->name == item->name)
                n += inventory->GetStackCountAtSlot(i);
        return n;
    }
    // Fills every empty slot of the first tab with a non-stacking item.
    void FillInventory() {
        static auto filler = Def("Filler", false);
        for (int i = 0; i < 30; ++i)
            if (!inventory->GetInventoryItemSlot(i)->item) Place(i, filler, 1);
    }
    ProfessionData& Prof(ProfessionType t) { return *professions->GetProfession(t); }

    GameManager* hub = nullptr;
    ProfessionManager* professions = nullptr;
    CraftingManager* crafting = nullptr;
    LootManager* loot = nullptr;
    Inventory* inventory = nullptr;
    InterfaceRealm* hud = nullptr;
    engine::Object* interactButton = nullptr;
    engine::Object* hero = nullptr;
    OyuncuMekanikleriUI* actions = nullptr;
    engine::Animator* animator = nullptr;
};

}  // namespace professions_testing
