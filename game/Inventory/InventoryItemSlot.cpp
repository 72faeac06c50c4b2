/*
 * Keeps a slot's widget, its count and the item's link back to the slot in step, and turns pointer
 * events into drops and frame colours. AddItem ties both sides together and writes the inventory's
 * entry; removal and count changes touch the slot and the item's label only. A drop goes through
 * Inventory::EndSlotDrop first, and the item that returns is handed to DropOnInventorySlot. A
 * hover paints over the frame, so leaving rebuilds the earlier look from the stored highlight
 * flags.
 */
#include "game/Inventory/InventoryItemSlot.h"

#include "engine/content/Register.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(InventoryItemSlot) {
    t.Field("itemSlotIndex", &InventoryItemSlot::itemSlotIndex)
        .Field("inventorySlotFrame", &InventoryItemSlot::inventorySlotFrame);
}

namespace {
bool Stacks(const InventoryItem* item) { return item && item->ItemInfo && item->ItemInfo->isStackable; }

Inventory* OwnerOf(const engine::Ref<Inventory>& own) {
    if (Inventory* inv = own.Get()) return inv;
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->inventory.Get() : nullptr;
}
}  // namespace

void InventoryItemSlot::AddItem(InventoryItem* newItem, int count) {
    Inventory* inv = inventory.Get();
    // This only replaces the reference. A widget held before is neither destroyed nor unlinked
    // here, so a caller that swaps must already have dealt with it.
    item = engine::Ref<InventoryItem>(newItem);
    if (!newItem) {
        stackCount = 1;
        if (inv) inv->SetSlotEntry(itemSlotIndex, nullptr, 1);
        RefreshFrame();
        return;
    }
    stackCount = Stacks(newItem) ? count : 1;
    newItem->originalParent = engine::Ref<engine::Object>(gameObject());
    newItem->inventoryItemSlot = engine::Ref<InventoryItemSlot>(this);
    newItem->isEquipped = false;
    newItem->transform().SetParent(&transform(), false);
    // The local pose is reset after the reparenting, so an item dragged across the screen lands on
    // the slot's origin, upright and at normal size.
    newItem->transform().SetLocalPosition(engine::Vector3(0.f));
    newItem->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    newItem->transform().SetLocalScale(engine::Vector3(1.f));
    if (inv) inv->SetSlotEntry(itemSlotIndex, newItem->ItemInfo, stackCount);
    newItem->UpdateStackCountUI(stackCount);
    RefreshFrame();
}

InventoryItem* InventoryItemSlot::RemoveItem() {
    InventoryItem* removed = item.Get();
    item.Reset();
    stackCount = 1;
    if (removed) {
        removed->inventoryItemSlot.Reset();
        engine::Destroy(removed->gameObject());
    }
    RefreshFrame();
    return removed;
}

void InventoryItemSlot::SetStackCount(int count) {
    InventoryItem* held = item.Get();
    stackCount = !Stacks(held) ? 1 : (count < 2 ? 1 : count);
    if (held) held->UpdateStackCountUI(stackCount);
}

bool InventoryItemSlot::TryRemoveFromStack(int amount) {
    InventoryItem* held = item.Get();
    if (!held || stackCount <= 0) return false;
    // With 5 held, taking 2 leaves 3. Taking 5 or 8 removes the widget and still returns true, so
    // the result does not tell whether the full amount was there.
    stackCount -= amount;
    if (stackCount <= 0)
        RemoveItem();
    else
        held->UpdateStackCountUI(stackCount);
    return true;
}

bool InventoryItemSlot::TryAddToStack(const ItemInfoPtr& itemInfo, int amount) {
    InventoryItem* held = item.Get();
    if (!held || !Stacks(held) || !itemInfo || !itemInfo->isStackable || held->ItemInfo->name != itemInfo->name)
        return false;
    stackCount += amount;
    held->UpdateStackCountUI(stackCount);
    return true;
}

void InventoryItemSlot::RefreshFrame() { Inventory::RefreshSlotFrame(*this); }

void InventoryItemSlot::SetDragHighlight(bool compatible) { Inventory::SetSlotDragHighlight(*this, compatible); }

void InventoryItemSlot::ClearDragHighlight() { Inventory::ClearSlotDragHighlight(*this); }

void InventoryItemSlot::OnDrop(engine::PointerEventData& e) {
    InventoryItem* dragged = Inventory::EndSlotDrop(*this, e);
    if (!dragged) return;
    if (Inventory* inv = OwnerOf(inventory)) inv->DropOnInventorySlot(this, dragged);
}

void InventoryItemSlot::OnPointerEnter(engine::PointerEventData& e) {
    InventoryItem* dragged = e.pointerDrag ? e.pointerDrag->GetComponent<InventoryItem>() : nullptr;
    if (!dragged || !e.dragging) return;
    isDragHovering = true;
    // Red appears in one case only: a worn item over an occupied slot. The same worn item over an
    // empty slot is green, as is an unworn item anywhere.
    Inventory::PaintHighlight(inventorySlotFrame.Get(), !(dragged->isEquipped && !IsEmpty()), true);
}

void InventoryItemSlot::OnPointerExit(engine::PointerEventData&) {
    if (!isDragHovering) return;
    isDragHovering = false;
    if (isProactiveHighlightActive)
        Inventory::PaintHighlight(inventorySlotFrame.Get(), lastProactiveCompatibility, false);
    else
        RefreshFrame();
}
