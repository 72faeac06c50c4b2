#pragma once
// Puts worn items on the player's character model: a skinned armour piece replaces the body part
// of its slot and is bound to the character's skeleton by bone names; a rigid piece (weapon,
// shield, the two shoulder pieces) is created under its attachment point. Taking an item off
// puts the slot's default back. Everything made here goes on the player's layer "Oyuncu".
//
// A body part or attachment that no longer exists ends the step with a thrown std::runtime_error
// (an armour slot without a default, std::out_of_range): the inventory catches both and keeps
// the item worn or taken off in the inventory either way.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/Equipment.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class SkinnedMeshRenderer;
}

class SkinnedMeshChanger : public engine::Component {
    ENGINE_COMPONENT(SkinnedMeshChanger)
public:
    using SlotType = ItemInfo::EquipmentSlotType;

    ItemInfoPtr newItemInfo;
    std::vector<engine::Ref<Equipment>> wornEquipments;  // the skinned body parts on the model now
    ItemInfoPtr defaultHead, defaultShoulders, defaultUpper, defaultLeg, defaultLower, defaultArm,
        defaultOneHandedWeapon, defaultShield;
    engine::Ref<engine::SkinnedMeshRenderer> baseSMR;
    engine::Ref<engine::SkinnedMeshRenderer> newSMR;
    engine::Ref<engine::Object> newParent;
    std::vector<engine::Ref<engine::Object>> characterBones;
    engine::Ref<engine::Object> shieldSlot, oneHandedWeaponSlot;
    std::vector<engine::Ref<engine::Object>> shoulderSlots{2};
    engine::Ref<engine::Object> currentShield, currentOneHandedWeapon;
    std::vector<engine::Ref<engine::Object>> currentShoulders{2};

    void EquipArmor(const ItemInfoPtr& itemInfo);
    void UnequipArmor(SlotType equipmentSlotType);
    void EquipMeshRendererEquipment(const ItemInfoPtr& itemInfo);
    void UnequipMeshRendererEquipment(SlotType slotType);
    void EquipShoulders(const ItemInfoPtr& itemInfo, const Equipment::Authored& equipmentComponent);
    void EquipOneHandedWeapon(const ItemInfoPtr& itemInfo, const Equipment::Authored& equipmentComponent);
    void EquipShield(const ItemInfoPtr& itemInfo, const Equipment::Authored& equipmentComponent);
    void HideCombatEquipment();
    void ShowCombatEquipment();

    static void SetLayerRecursively(engine::Object* obj, int layer);
    static int PlayerLayer();

private:
    engine::Transform* ArmourParent() const;
};
