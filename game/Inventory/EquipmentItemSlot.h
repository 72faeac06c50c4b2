#pragma once
// One of the inventory screen's twelve equipment slot widgets, for one `EquipmentSlotType`. It
// holds the worn item's widget (an `InventoryItem` with `isEquipped` set) and frames it in the
// item's rarity colour.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
}

class InventoryItem;

class EquipmentItemSlot : public engine::Component {
    ENGINE_COMPONENT(EquipmentItemSlot)
public:
    ItemInfo::EquipmentSlotType equipmentSlotType = ItemInfo::EquipmentSlotType::Head;
    engine::Ref<engine::Image> inventorySlotFrame;
    engine::Ref<engine::Image> inventorySlotImage;
    engine::Ref<InventoryItem> item;
    int itemSlotIndex = 0;

    bool IsEmpty() const { return !item; }
    // Takes the widget into the slot (anchored at zero, first sibling, unit scale) and frames it.
    void EquipItem(InventoryItem* newItem);
    // Forgets and destroys the worn widget.
    void RemoveEquippedItem();
    void RefreshFrame();

    void Awake() override;
};
