#include "game/Inventory/InventoryItemSlot.h"

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"

ENGINE_REGISTER(InventoryItemSlot) { t.Field("itemSlotIndex", &InventoryItemSlot::itemSlotIndex); }

namespace {
bool Stacks(const InventoryItem* item) { return item && item->ItemInfo && item->ItemInfo->isStackable; }
}  // namespace

void InventoryItemSlot::AddItem(InventoryItem* newItem, int count) {
    Inventory* inv = inventory.Get();
    item = engine::Ref<InventoryItem>(newItem);
    if (!newItem) {
        stackCount = 1;
        if (inv) inv->SetSlotEntry(itemSlotIndex, nullptr, 1);
        return;
    }
    stackCount = Stacks(newItem) ? count : 1;
    newItem->originalParent = engine::Ref<engine::Object>(gameObject());
    newItem->inventoryItemSlot = engine::Ref<InventoryItemSlot>(this);
    newItem->transform().SetParent(&transform(), false);
    newItem->transform().SetLocalPosition(engine::Vector3(0.f));
    if (inv) inv->SetSlotEntry(itemSlotIndex, newItem->ItemInfo, stackCount);
    newItem->UpdateStackCountUI(stackCount);
}

InventoryItem* InventoryItemSlot::RemoveItem() {
    InventoryItem* removed = item.Get();
    item.Reset();
    stackCount = 1;
    if (removed) {
        removed->inventoryItemSlot.Reset();
        engine::Destroy(removed->gameObject());
    }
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
