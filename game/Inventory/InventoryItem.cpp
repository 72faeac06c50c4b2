#include "game/Inventory/InventoryItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItemSlot.h"

ENGINE_REGISTER(InventoryItem) {
    t.Field("stackCountText", &InventoryItem::stackCountText)
        .Field("newItemIndicator", &InventoryItem::newItemIndicator)
        .Field("image", &InventoryItem::image)
        .Field("ItemInfo", &InventoryItem::ItemInfo);
}

void InventoryItem::Init(ItemInfoPtr itemInfo, bool equipped) {
    ItemInfo = std::move(itemInfo);
    if (engine::Image* icon = image.Get()) {
        icon->sprite = ItemInfo ? ItemInfo->icon : std::string();
        icon->SetEnabled(true);
    }
    isEquipped = equipped;
    SetNewItemIndicator(false);
    if (engine::Text* count = stackCountText.Get()) count->gameObject()->SetActive(false);
}

void InventoryItem::UpdateStackCountUI(int count) {
    engine::Text* label = stackCountText.Get();
    if (!label) return;
    if (!ItemInfo || !ItemInfo->isStackable || count < 2) {
        label->gameObject()->SetActive(false);
        return;
    }
    label->text = std::to_string(count);
    label->gameObject()->SetActive(true);
}

void InventoryItem::SetNewItemIndicator(bool active) {
    if (engine::Object* mark = newItemIndicator.Get()) mark->SetActive(active);
}
