/*
 * Holds one worn item widget and takes part in drag and drop. Frame painting and the outcome of a
 * drop are left to Inventory, while the slot keeps the worn reference and the flags that say which
 * highlight to return to. EquipItem and RemoveEquippedItem change what is worn; the pointer
 * handlers repaint the frame, and OnDrop passes the widget on.
 */
#include "game/Inventory/EquipmentItemSlot.h"

#include "engine/content/Register.h"
#include "engine/ui/Image.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(EquipmentItemSlot) {
    t.Field("equipmentSlotType", &EquipmentItemSlot::equipmentSlotType)
        .Field("inventorySlotFrame", &EquipmentItemSlot::inventorySlotFrame)
        .Field("inventorySlotImage", &EquipmentItemSlot::inventorySlotImage);
}

void EquipmentItemSlot::Awake() { itemSlotIndex = transform().GetSiblingIndex(); }

void EquipmentItemSlot::EquipItem(InventoryItem* newItem) {
    item = engine::Ref<InventoryItem>(newItem);
    if (!newItem) return;
    if (engine::Image* frame = inventorySlotFrame.Get()) frame->SetEnabled(true);
    // The frame is drawn from the slot itself, so `item` has to be set before this call.
    RefreshFrame();
    engine::Transform& t = newItem->transform();
    t.SetParent(&transform(), false);
    t.SetLocalPosition(engine::Vector3(0.f));
    t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    t.SetLocalScale(engine::Vector3(1.f));
    t.SetAsFirstSibling();
    // The widget now counts this slot as its home, and the equipped mark makes OnPointerEnter
    // ignore it when it is dragged.
    newItem->originalParent = engine::Ref<engine::Object>(gameObject());
    newItem->isEquipped = true;
}

void EquipmentItemSlot::RemoveEquippedItem() {
    InventoryItem* worn = item.Get();
    if (!worn) return;
    // The reference is dropped before the repaint so that the frame is drawn for an empty slot;
    // `worn` keeps the pointer for the destruction.
    item.Reset();
    RefreshFrame();
    engine::Destroy(worn->gameObject());
}

void EquipmentItemSlot::RefreshFrame() { Inventory::RefreshSlotFrame(*this); }

void EquipmentItemSlot::SetDragHighlight(bool compatible) { Inventory::SetSlotDragHighlight(*this, compatible); }

void EquipmentItemSlot::ClearDragHighlight() { Inventory::ClearSlotDragHighlight(*this); }

bool EquipmentItemSlot::Accepts(const InventoryItem* dragged) const {
    return dragged && dragged->ItemInfo && dragged->ItemInfo->itemType == ItemInfo::ItemType::Equipment &&
           dragged->ItemInfo->equipmentSlotType == equipmentSlotType;
}

std::string EquipmentItemSlot::GetSlotName(ItemInfo::EquipmentSlotType slot) {
    using S = ItemInfo::EquipmentSlotType;
    switch (slot) {
        case S::Head:
            return "Head";
        case S::Shoulders:
            return "Shoulders";
        case S::Upper:
            return "Upper Body";
        case S::Leg:
            return "Legs";
        case S::Lower:
            return "Lower Body";
        case S::Arm:
            return "Arms";
        case S::OneHandedWeapon:
            return "Weapon";
        case S::Shield:
            return "Shield";
        default:
            return ItemInfo::SlotTypeName(slot);
    }
}

std::string EquipmentItemSlot::GetSlotMismatchWarning(ItemInfo::EquipmentSlotType, ItemInfo::EquipmentSlotType) {
    return "This item cannot be placed here!";
}

void EquipmentItemSlot::OnDrop(engine::PointerEventData& e) {
    // The drag is ended on the slot even when no inventory can be reached; only the move itself
    // needs one.
    InventoryItem* dragged = Inventory::EndSlotDrop(*this, e);
    GameManager* hub = GameManager::Instance.Get();
    if (Inventory* inv = hub ? hub->inventory.Get() : nullptr; inv && dragged) inv->DropOnEquipmentSlot(this, dragged);
}

void EquipmentItemSlot::OnPointerEnter(engine::PointerEventData& e) {
    InventoryItem* dragged = e.pointerDrag ? e.pointerDrag->GetComponent<InventoryItem>() : nullptr;
    if (!dragged || !e.dragging || dragged->isEquipped) return;
    // Set only for a drag that was painted here, so that OnPointerExit leaves the frame alone for
    // any other pointer.
    isDragHovering = true;
    Inventory::PaintHighlight(inventorySlotFrame.Get(), Accepts(dragged), true);
}

void EquipmentItemSlot::OnPointerExit(engine::PointerEventData&) {
    if (!isDragHovering) return;
    isDragHovering = false;
    // While the highlight for the whole drag is on, leaving the slot goes back to that highlight
    // with its last known compatibility, not to the normal frame.
    if (isProactiveHighlightActive)
        Inventory::PaintHighlight(inventorySlotFrame.Get(), lastProactiveCompatibility, false);
    else
        RefreshFrame();
}
