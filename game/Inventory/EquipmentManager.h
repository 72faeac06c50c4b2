#pragma once
// A small registry of worn equipment widgets kept by the hub, beside the inventory's own twelve
// equipment slots (which do not use it). It tells listeners of every change.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

class EquipmentItem;

class EquipmentManager : public engine::Component {
    ENGINE_COMPONENT(EquipmentManager)
public:
    std::map<ItemInfo::EquipmentSlotType, engine::Ref<EquipmentItem>> currentEquipment;
    engine::Event<EquipmentItem*, EquipmentItem*> onEquipmentChanged;  // (new item, old item)
    engine::Ref<engine::Object> equipmentItemDetailPanel;

    void Equip(EquipmentItem* newItem);
    void Unequip(ItemInfo::EquipmentSlotType slotType);
    EquipmentItem* GetEquippedItem(ItemInfo::EquipmentSlotType slotType) const;
    void OpenInventoryItemDetails(const ItemInfoPtr& itemInfo);
    void CloseInventoryItemDetails();

    void Awake() override;
};
