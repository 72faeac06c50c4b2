#pragma once
// A widget of the equipment registry: shows a definition's icon and opens and closes the
// registry's detail panel.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
}

class EquipmentManager;

class EquipmentItem : public engine::Component {
    ENGINE_COMPONENT(EquipmentItem)
public:
    ItemInfoPtr ItemInfo;
    engine::Ref<engine::Image> image;
    engine::Ref<::EquipmentManager> equipmentManager;

    void Init(ItemInfoPtr itemInfo);
    void OnPointerDown();
    void OnPointerUp();
    void OnUnequip() {}

    void Awake() override;
};
