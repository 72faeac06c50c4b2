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
    RefreshFrame();
    engine::Transform& t = newItem->transform();
    t.SetParent(&transform(), false);
    t.SetLocalPosition(engine::Vector3(0.f));
    t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    t.SetLocalScale(engine::Vector3(1.f));
    t.SetAsFirstSibling();
    newItem->originalParent = engine::Ref<engine::Object>(gameObject());
}

void EquipmentItemSlot::RemoveEquippedItem() {
    InventoryItem* worn = item.Get();
    if (!worn) return;
    item.Reset();
    RefreshFrame();
    engine::Destroy(worn->gameObject());
}

void EquipmentItemSlot::RefreshFrame() {
    engine::Image* frame = inventorySlotFrame.Get();
    if (!frame) return;
    const InventoryItem* worn = item.Get();
    if (worn && worn->ItemInfo) {
        GameManager* hub = GameManager::Instance.Get();
        const Inventory* inv = hub ? hub->inventory.Get() : nullptr;
        frame->color =
            inv ? inv->GetRarityColor(worn->ItemInfo->rarity) : Inventory::DefaultRarityColor(worn->ItemInfo->rarity);
    } else {
        frame->color = engine::Color(1.f, 1.f, 1.f, 0.25f);
    }
}
