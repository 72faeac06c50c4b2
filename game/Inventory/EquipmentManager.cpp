/*
 * Keeps at most one worn widget per slot type in a map and announces changes as a pair of new and
 * old widget. Equip passes through Unequip when the slot is taken, so listeners hear of the
 * removal before the arrival. The detail panel is only switched on and off here.
 */
#include "game/Inventory/EquipmentManager.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "game/Inventory/EquipmentItem.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(EquipmentManager) {
    t.Field("equipmentItemDetailPanel", &EquipmentManager::equipmentItemDetailPanel)
        .Method("CloseInventoryItemDetails", &EquipmentManager::CloseInventoryItemDetails);
}

void EquipmentManager::Awake() {
    if (GameManager* hub = GameManager::Instance.Get()) hub->equipmentManager = engine::Ref<EquipmentManager>(this);
}

void EquipmentManager::Equip(EquipmentItem* newItem) {
    if (!newItem || !newItem->ItemInfo) return;
    const auto type = newItem->ItemInfo->equipmentSlotType;
    EquipmentItem* oldItem = GetEquippedItem(type);
    // One swap raises two events: (null, old) inside Unequip, then (new, old) below. A listener
    // therefore meets the old widget twice.
    if (oldItem) Unequip(type);
    currentEquipment[type] = engine::Ref<EquipmentItem>(newItem);
    onEquipmentChanged.Invoke(newItem, oldItem);
    engine::Log::Info("Equipped: " + newItem->ItemInfo->itemName);
}

void EquipmentManager::Unequip(ItemInfo::EquipmentSlotType slotType) {
    auto it = currentEquipment.find(slotType);
    if (it == currentEquipment.end()) return;
    EquipmentItem* oldItem = it->second.Get();
    // The old widget is read before the erase, which ends the iterator; listeners called
    // afterwards already find the slot empty.
    currentEquipment.erase(it);
    onEquipmentChanged.Invoke(nullptr, oldItem);
    engine::Log::Info(std::string("Unequipped item from slot: ") + ItemInfo::SlotTypeName(slotType));
}

EquipmentItem* EquipmentManager::GetEquippedItem(ItemInfo::EquipmentSlotType slotType) const {
    auto it = currentEquipment.find(slotType);
    return it == currentEquipment.end() ? nullptr : it->second.Get();
}

void EquipmentManager::OpenInventoryItemDetails(const ItemInfoPtr&) {
    if (engine::Object* panel = equipmentItemDetailPanel.Get()) panel->SetActive(true);
}

void EquipmentManager::CloseInventoryItemDetails() {
    if (engine::Object* panel = equipmentItemDetailPanel.Get()) panel->SetActive(false);
}
