#pragma once
// One of the inventory screen's twelve equipment slot widgets, for one `EquipmentSlotType`. It
// holds the worn item's widget (an `InventoryItem` with `isEquipped` set) and frames it in the
// item's rarity colour.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
}

class InventoryItem;

class EquipmentItemSlot : public engine::Component,
                          public engine::IDropHandler,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler {
    ENGINE_COMPONENT(EquipmentItemSlot)
public:
    ItemInfo::EquipmentSlotType equipmentSlotType = ItemInfo::EquipmentSlotType::Head;
    engine::Ref<engine::Image> inventorySlotFrame;
    engine::Ref<engine::Image> inventorySlotImage;
    engine::Ref<InventoryItem> item;
    int itemSlotIndex = 0;
    bool isDragHovering = false;
    bool isProactiveHighlightActive = false;
    bool lastProactiveCompatibility = false;

    bool IsEmpty() const { return !item; }
    // Takes the widget into the slot (anchored at zero, first sibling, unit scale) and frames it.
    void EquipItem(InventoryItem* newItem);
    // Forgets and destroys the worn widget.
    void RemoveEquippedItem();
    void RefreshFrame();
    void SetDragHighlight(bool compatible);
    void ClearDragHighlight();
    // Whether an item may be worn here: equipment of this slot's type.
    bool Accepts(const InventoryItem* item) const;

    // "Upper Body", "Weapon", ...: the display name of a slot type.
    static std::string GetSlotName(ItemInfo::EquipmentSlotType slot);
    static std::string GetSlotMismatchWarning(ItemInfo::EquipmentSlotType itemSlot,
                                              ItemInfo::EquipmentSlotType targetSlot);

    void OnDrop(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void Awake() override;
};
