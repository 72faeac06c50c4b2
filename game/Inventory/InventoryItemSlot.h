#pragma once
// One of the inventory's 90 slot widgets (absolute slot `itemSlotIndex`, in tab index / 30). It
// holds at most one item widget and the slot's count. `AddItem` writes the inventory's arrays
// too; the other operations change the widget only and leave the arrays to the next save.
//
// On the screen it is a drop target (move, swap, merge, take off) and is framed in its item's
// rarity colour, or in a highlight colour while a drag is under way.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
}

class Inventory;
class InventoryItem;

class InventoryItemSlot : public engine::Component,
                          public engine::IDropHandler,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler {
    ENGINE_COMPONENT(InventoryItemSlot)
public:
    engine::Ref<engine::Image> inventorySlotFrame;
    bool isDragHovering = false;
    bool isProactiveHighlightActive = false;
    bool lastProactiveCompatibility = false;

    engine::Ref<InventoryItem> item;
    int stackCount = 1;
    int itemSlotIndex = 0;
    engine::Ref<::Inventory> inventory;  // set by the inventory at its first frame

    bool IsEmpty() const { return !item; }
    int StackCount() const { return stackCount; }
    // With a widget: moves it into the slot and writes the definition and the count (1 for a
    // non-stackable definition) into the inventory's arrays. Without one: the array entry
    // becomes empty and the count 1.
    void AddItem(InventoryItem* newItem, int count);
    // Detaches and destroys the item widget and sets the count to 1; the arrays stay.
    InventoryItem* RemoveItem();
    // 1 for a non-stackable definition, else the count with values below 2 raised to 1.
    void SetStackCount(int count);
    // False for an empty slot or a count of 0 or less; empties the slot when the count runs out.
    bool TryRemoveFromStack(int amount);
    // Adds without a cap when both definitions stack and share the asset name.
    bool TryAddToStack(const ItemInfoPtr& itemInfo, int amount);

    // The frame: the filled sprite in the item's rarity colour, or the empty one in white.
    void RefreshFrame();
    void SetDragHighlight(bool compatible);
    void ClearDragHighlight();

    void OnDrop(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
};
