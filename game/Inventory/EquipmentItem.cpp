/*
 * Shows an item definition's icon and passes press and release on to the equipment registry found
 * through GameManager. Without a registry both are ignored.
 */
#include "game/Inventory/EquipmentItem.h"

#include "engine/content/Register.h"
#include "engine/ui/Image.h"
#include "game/Inventory/EquipmentManager.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(EquipmentItem) {
    t.Field("ItemInfo", &EquipmentItem::ItemInfo)
        .Field("image", &EquipmentItem::image)
        .Method("OnPointerDown", &EquipmentItem::OnPointerDown)
        .Method("OnPointerUp", &EquipmentItem::OnPointerUp);
}

void EquipmentItem::Awake() {
    if (GameManager* hub = GameManager::Instance.Get()) equipmentManager = hub->equipmentManager;
    // Init runs only for an authored definition; otherwise the image keeps its sprite until
    // someone calls Init.
    if (ItemInfo) Init(ItemInfo);
}

void EquipmentItem::Init(ItemInfoPtr itemInfo) {
    ItemInfo = std::move(itemInfo);
    // A null definition clears the icon instead of leaving the previous one.
    if (engine::Image* icon = image.Get()) icon->sprite = ItemInfo ? ItemInfo->icon : std::string();
}

void EquipmentItem::OnPointerDown() {
    if (EquipmentManager* registry = equipmentManager.Get()) registry->OpenInventoryItemDetails(ItemInfo);
}

void EquipmentItem::OnPointerUp() {
    if (EquipmentManager* registry = equipmentManager.Get()) registry->CloseInventoryItemDetails();
}
