/*
 * Applies an item's effect to the player's record or the buff system, and only then takes a piece
 * out of the bag. OnItemUsed is the whole path: ConsumeItem branches on the item type and reports
 * whether the use took effect, and the removal runs only on true. CanConsume tests the same item
 * values and the same health and mana limits without changing anything, so a change to those
 * conditions belongs in both places.
 */
#include "game/player/ConsumableHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "game/Inventory/Inventory.h"
#include "game/player/BuffSystem.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"

ENGINE_REGISTER(ConsumableHandler) {}

void ConsumableHandler::Start() {
    // Replaces whatever `buffSystem` held. Until the reference is set, ConsumeFood returns false,
    // which keeps the item.
    BuffSystem* buffs = GetComponent<BuffSystem>();
    if (!buffs) buffs = gameObject()->AddComponent<BuffSystem>();
    buffSystem = engine::Ref<BuffSystem>(buffs);
    Bag();
}

// Looked up again on each call while the reference is empty, so a hub that gets its inventory
// after Start is still found. Can return null.
Inventory* ConsumableHandler::Bag() {
    if (!inventory)
        if (GameManager* hub = GameManager::Instance.Get()) inventory = hub->inventory;
    return inventory.Get();
}

void ConsumableHandler::OnItemUsed(const ItemInfoPtr& item) {
    if (ConsumeItem(item)) RemoveItemFromInventory(item);
}

// Applies the effect only: a caller that uses this instead of OnItemUsed must remove the piece
// itself.
bool ConsumableHandler::ConsumeItem(const ItemInfoPtr& item) {
    if (!item) return false;
    if (item->itemType == ItemInfo::ItemType::Food) return ConsumeFood(*item);
    if (item->itemType == ItemInfo::ItemType::Consumable) return ConsumeConsumable(*item);
    engine::Log::Info("Item " + item->itemName + " is not consumable");
    return false;
}

bool ConsumableHandler::CanConsume(const ItemInfoPtr& item) const {
    if (!item) return false;
    if (item->itemType == ItemInfo::ItemType::Food)
        return item->isFood &&
               (item->healthBuff > 0 || item->manaBuff > 0 || item->damageBuff > 0 || item->defenseBuff > 0);
    if (item->itemType == ItemInfo::ItemType::Consumable) {
        const OyuncuUI* record = GetComponent<OyuncuUI>();
        // One bonus that can still do something is enough: at full health, an item with both
        // bonuses stays usable while mana is short.
        return record && ((item->healthBonus > 0 && record->OyuncuCani < record->OyuncuAzamiCani) ||
                          (item->manaBonus > 0 && record->OyuncuManasi < record->OyuncuAzamiManasi));
    }
    return false;
}

bool ConsumableHandler::ConsumeConsumable(const ItemInfo& item) {
    OyuncuUI* record = GetComponent<OyuncuUI>();
    if (!record) return false;
    bool used = false;
    const engine::Vector3 above = transform().position() + engine::Vec3::up * 2.f;
    // A full bar is skipped rather than topped up, so `used` stays false unless something rises.
    if (item.healthBonus > 0 && record->OyuncuCani < record->OyuncuAzamiCani) {
        // Capped at the maximum: 80 of 100 with a bonus of 50 ends at 100.
        record->OyuncuCani =
            std::min(record->OyuncuCani + static_cast<float>(item.healthBonus), record->OyuncuAzamiCani);
        engine::Log::Info(fmt::format("Restored {} health", item.healthBonus));
        if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
            feedback->OnHeal(static_cast<float>(item.healthBonus), above);
        used = true;
    }
    // Independent of the health part; one use can restore both and still costs one piece.
    if (item.manaBonus > 0 && record->OyuncuManasi < record->OyuncuAzamiManasi) {
        record->OyuncuManasi =
            std::min(record->OyuncuManasi + static_cast<float>(item.manaBonus), record->OyuncuAzamiManasi);
        engine::Log::Info(fmt::format("Restored {} mana", item.manaBonus));
        if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
            feedback->OnManaRestore(static_cast<float>(item.manaBonus), above);
        used = true;
    }
    return used;
}

bool ConsumableHandler::ConsumeFood(const ItemInfo& item) {
    if (!item.isFood) return false;
    // Zero and negative values both count as no buff; a single positive one lets the food through.
    if (item.healthBuff <= 0 && item.manaBuff <= 0 && item.damageBuff <= 0 && item.defenseBuff <= 0) {
        engine::Log::Info("Food " + item.itemName + " has no buffs to apply");
        return false;
    }
    BuffSystem* buffs = buffSystem.Get();
    // Leaves before the feedback, so no message appears for a food that started nothing.
    if (!buffs) return false;
    buffs->ConsumeFood(item);
    if (InteractionFeedback* feedback = InteractionFeedback::Instance())
        feedback->ShowItemGained("Consumed " + item.itemName, 1, transform().position() + engine::Vec3::up * 2.f);
    return true;
}

void ConsumableHandler::RemoveItemFromInventory(const ItemInfoPtr& item) {
    Inventory* bag = Bag();
    if (!bag || !item) return;
    for (int slot = 0; slot < static_cast<int>(bag->itemsInTheInventory.size()); ++slot) {
        const ItemInfoPtr& held = bag->itemsInTheInventory[static_cast<size_t>(slot)];
        // Matched by `name`, not by pointer, so another object with the same name counts as the
        // same item. Empty and `unknown` slots are passed over.
        if (!held || held->unknown || held->name != item->name) continue;
        // One piece per use: emptying the whole slot would throw the rest of the stack away.
        bag->TakeOnePieceAt(slot);
        // Stops at the first match, so the same item in two slots loses one piece in total. `held`
        // refers into the list and should not be read after the take.
        return;
    }
}
