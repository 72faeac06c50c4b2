// Dragging items on the inventory screen: between slots (move, swap, merge), onto a tab button
// (to that tab's first empty slot), onto an equipment slot (wear) and from an equipment slot back
// into the inventory (take off), with the slots highlighted while a drag is under way. A drop that
// cannot be carried out sends the widget back where it came from.
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/InventoryTabButton.h"

// The drag events belong to the InventoryItem class, so one subscription hears of drags on any
// widget. OnDisable removes both handlers by the same this pointer; one left behind would still be
// called on a disabled or destroyed inventory.
void Inventory::OnEnable() {
    InventoryItem::OnDragStarted.Add(this, &Inventory::HandleDragStarted);
    InventoryItem::OnDragEnded.Add(this, &Inventory::HandleDragEnded);
}

void Inventory::OnDisable() {
    InventoryItem::OnDragStarted.Remove(this);
    InventoryItem::OnDragEnded.Remove(this);
}

// Prefers the drag layer and falls back to the inventory container. With neither it returns null,
// and InventoryItem::OnBeginDrag then leaves the widget under its slot.
engine::Transform* Inventory::DragParent() {
    if (engine::Object* layer = dragLayer.Get()) return &layer->transform();
    if (engine::Object* container = inventoryContainer.Get()) return &container->transform();
    return nullptr;
}

// Relies on the parent recorded by InventoryItem::OnBeginDrag; if that parent is gone, the widget
// stays where it is.
void Inventory::ReturnWidget(InventoryItem* item) {
    engine::Object* back = item ? item->originalParent.Get() : nullptr;
    if (!back) return;
    item->transform().SetParent(&back->transform(), false);
    item->transform().SetLocalPosition(engine::Vector3(0.f));
    item->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
}

// ---- highlights ----

void Inventory::HandleDragStarted(InventoryItem* item) {
    if (!item || !item->ItemInfo) return;
    // A worn item needs an empty slot, so the current tab's page shows where there is room; an
    // inventory item lights the equipment slots that accept it. With 20 slots a page, tab 2 would
    // cover slots 40 to 59.
    if (item->isEquipped) {
        const int first = currentTabIndex * slotsPerPage;
        for (int i = first; i < first + slotsPerPage; ++i)
            if (InventoryItemSlot* slot = GetInventoryItemSlot(i)) slot->SetDragHighlight(slot->IsEmpty());
        return;
    }
    for (const auto& ref : equipmentItemSlots)
        if (EquipmentItemSlot* slot = ref.Get()) slot->SetDragHighlight(slot->Accepts(item));
}

void Inventory::HandleDragEnded(InventoryItem*) { ClearAllHighlights(); }

void Inventory::ClearAllHighlights() {
    for (const auto& ref : inventorySlots)
        if (InventoryItemSlot* slot = ref.Get(); slot && slot->isProactiveHighlightActive) slot->ClearDragHighlight();
    for (const auto& ref : equipmentItemSlots)
        if (EquipmentItemSlot* slot = ref.Get(); slot && slot->isProactiveHighlightActive) slot->ClearDragHighlight();
}

// ---- drops ----

void Inventory::DropOnInventorySlot(InventoryItemSlot* target, InventoryItem* item) {
    if (!target || !item) return;
    if (item->isEquipped) {
        // A worn item is not swapped with the slot's content: an occupied slot refuses it.
        if (target->IsEmpty()) {
            UnequipItemViaDragDrop(item, target->itemSlotIndex);
            ClearAllHighlights();
        } else {
            ShowFloatingWarning("Bu slot dolu!");
            ReturnWidget(item);
        }
        return;
    }
    InventoryItemSlot* source = item->inventoryItemSlot.Get();
    // Dropping a widget on its own slot changes nothing here; it is still under the drag parent,
    // so InventoryItem::OnEndDrag puts it back.
    if (!source || source == target) return;
    InventoryItem* held = target->item.Get();
    // An item whose definition is still unknown is swapped, not merged, even when the names match.
    // A stack of 3 dropped on 4 leaves 7 in the target and empties the source.
    if (held && held->ItemInfo && item->ItemInfo && !held->ItemInfo->unknown && !item->ItemInfo->unknown &&
        held->ItemInfo->name == item->ItemInfo->name && held->ItemInfo->isStackable) {
        // A merge keeps every piece: the stack may pass its usual size.
        const int sum = target->StackCount() + source->StackCount();
        target->SetStackCount(sum);
        SetSlotEntry(target->itemSlotIndex, held->ItemInfo, sum);
        SetSlotEntry(source->itemSlotIndex, nullptr, 1);
        source->RemoveItem();
        SaveInventory();
        return;
    }
    // Both counts are read before the slots are rewritten. With 5 dragged onto 2, the source gets
    // 2 and the target 5; when the target was empty, the source receives a null widget with count
    // 1.
    const int heldCount = target->StackCount(), draggedCount = source->StackCount();
    source->item.Reset();
    target->item.Reset();
    source->AddItem(held, held ? heldCount : 1);
    target->AddItem(item, draggedCount);
    SaveInventory();
}

void Inventory::DropOnEquipmentSlot(EquipmentItemSlot* target, InventoryItem* item) {
    if (!target || !item || item->isEquipped || !item->ItemInfo) return;
    if (item->ItemInfo->equipmentSlotType != target->equipmentSlotType) {
        ShowFloatingWarning(
            EquipmentItemSlot::GetSlotMismatchWarning(item->ItemInfo->equipmentSlotType, target->equipmentSlotType));
        ReturnWidget(item);
        return;
    }
    if (item->ItemInfo->itemType != ItemInfo::ItemType::Equipment) {
        ShowFloatingWarning("Bu item ekipman değil!");
        ReturnWidget(item);
        return;
    }
    // EquipItemViaDragDrop finds the slot by the item's type and not by this target, which is why
    // the types had to match first.
    EquipItemViaDragDrop(item);
    ClearAllHighlights();
}

bool Inventory::DropOnTabButton(InventoryTabButton* button, InventoryItem* item) {
    if (!button || !item) return false;
    const int tab = button->tabIndex;
    if (!IsTabUnlocked(tab)) {
        ShowFloatingWarning("Bu sekme kilitli!");
        ReturnWidget(item);
        return false;
    }
    EnsureArrays();
    // Stays -1 when the tab is full. The scan reads the item array and not the slot widgets, and
    // stops at kSlotCount in case the last page runs past the end.
    int empty = -1;
    for (int i = tab * slotsPerPage; i < (tab + 1) * slotsPerPage && i < kSlotCount; ++i)
        if (!itemsInTheInventory[static_cast<size_t>(i)]) {
            empty = i;
            break;
        }
    if (item->isEquipped) {
        if (empty == -1) {
            ShowFloatingWarning("Bu sekmede boş slot yok!");
            ReturnWidget(item);
            return false;
        }
        UnequipItemViaDragDrop(item, empty);
        ClearAllHighlights();
        button->PunchAfterMove();
        return true;
    }
    InventoryItemSlot* source = item->inventoryItemSlot.Get();
    // Integer division turns a slot index into its tab: with 20 slots a page, slot 45 is on tab 2.
    // A drop on the item's own tab is refused without a warning.
    if (!source || source->itemSlotIndex / slotsPerPage == tab) return false;
    if (empty == -1) {
        ShowFloatingWarning("Bu sekmede boş slot yok!");
        ReturnWidget(item);
        return false;
    }
    // Definition and count are taken before the source is emptied, because the widget for the new
    // slot is built from them.
    const ItemInfoPtr definition = item->ItemInfo;
    const int count = source->StackCount();
    SetSlotEntry(source->itemSlotIndex, nullptr, 1);
    source->RemoveItem();
    if (InventoryItemSlot* target = GetInventoryItemSlot(empty))
        if (InventoryItem* widget = CreateItemWidget(definition, false)) target->AddItem(widget, count);
    SaveInventory();
    ClearAllHighlights();
    button->PunchAfterMove();
    return true;
}
