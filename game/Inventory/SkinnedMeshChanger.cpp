/*
 * Handles two kinds of worn item. EquipArmor finds the worn part of the same slot, creates the new
 * piece, ties it to the character's bones, takes the root bone over from the old mesh and only
 * then destroys that mesh's object. EquipMeshRendererEquipment checks the template and passes it
 * by slot to one of three methods, which clear the former piece and attach the new one. The
 * unequip methods choose a default item and go back through the same equip methods, so the rules
 * for wearing hold for defaults too.
 */
#include "game/Inventory/SkinnedMeshChanger.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Inventory/BoneNameCollector.h"
#include "game/Inventory/Equipment.h"
#include "game/world/MountSystem/MountController.h"

ENGINE_REGISTER(SkinnedMeshChanger) {
    t.Field("wornEquipments", &SkinnedMeshChanger::wornEquipments)
        .Field("defaultHead", &SkinnedMeshChanger::defaultHead)
        .Field("defaultShoulders", &SkinnedMeshChanger::defaultShoulders)
        .Field("defaultUpper", &SkinnedMeshChanger::defaultUpper)
        .Field("defaultLeg", &SkinnedMeshChanger::defaultLeg)
        .Field("defaultLower", &SkinnedMeshChanger::defaultLower)
        .Field("defaultArm", &SkinnedMeshChanger::defaultArm)
        .Field("defaultOneHandedWeapon", &SkinnedMeshChanger::defaultOneHandedWeapon)
        .Field("defaultShield", &SkinnedMeshChanger::defaultShield)
        .Field("newParent", &SkinnedMeshChanger::newParent)
        .Field("characterBones", &SkinnedMeshChanger::characterBones)
        .Field("shieldSlot", &SkinnedMeshChanger::shieldSlot)
        .Field("oneHandedWeaponSlot", &SkinnedMeshChanger::oneHandedWeaponSlot)
        .Field("shoulderSlots", &SkinnedMeshChanger::shoulderSlots)
        .Method("HideCombatEquipment", &SkinnedMeshChanger::HideCombatEquipment)
        .Method("ShowCombatEquipment", &SkinnedMeshChanger::ShowCombatEquipment);
}

namespace {
// Clears the template's own offset, rotation and scale so that the piece sits exactly as its slot
// does; Quaternion(1, 0, 0, 0) is no rotation. The result is null when creation fails, and callers
// then store an empty handle.
engine::Object* Attach(const engine::Template& t, engine::Object* slot) {
    engine::Object* o = engine::Instantiate(t, &slot->transform());
    if (!o) return nullptr;
    o->transform().SetLocalPosition(engine::Vector3(0.f));
    o->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    o->transform().SetLocalScale(engine::Vector3(1.f));
    SkinnedMeshChanger::SetLayerRecursively(o, SkinnedMeshChanger::PlayerLayer());
    return o;
}
}  // namespace

int SkinnedMeshChanger::PlayerLayer() { return engine::LayerMask::NameToLayer("Oyuncu"); }

void SkinnedMeshChanger::SetLayerRecursively(engine::Object* obj, int layer) {
    // A negative layer leaves the tree as it was. Otherwise the object and all its descendants are
    // set, so meshes nested deep in a template get the layer as well.
    if (!obj || layer < 0) return;
    obj->layer = layer;
    for (engine::Transform* child : obj->transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

engine::Transform* SkinnedMeshChanger::ArmourParent() const {
    // Armour follows the visible model, which the riding code moves onto the mount.
    MountController* mount = gameObject()->GetComponentInParent<MountController>(true);
    // The search starts from this object's parents and then tries newParent's. Without a mount or
    // a visual root the result is newParent, and failing that this object's own transform, so
    // callers need no null check.
    if (!mount)
        if (engine::Object* p = newParent.Get()) mount = p->GetComponentInParent<MountController>(true);
    if (mount)
        if (engine::Object* root = mount->playerVisualRoot.Get()) return &root->transform();
    engine::Object* p = newParent.Get();
    return p ? &p->transform() : &transform();
}

void SkinnedMeshChanger::EquipArmor(const ItemInfoPtr& itemInfo) {
    // A null argument keeps the item of the last call, and that one is used again; with no earlier
    // item the method ends.
    if (itemInfo) newItemInfo = itemInfo;
    const ItemInfoPtr item = newItemInfo;
    if (!item) return;
    // Points into wornEquipments so that the new piece can take over the same element. The vector
    // must not grow or shrink while this pointer is in use. A part without itemInfo cannot match,
    // and with no match nothing changes.
    engine::Ref<Equipment>* entry = nullptr;
    for (auto& worn : wornEquipments) {
        Equipment* part = worn.Get();
        if (part && part->itemInfo && part->itemInfo->equipmentSlotType == item->equipmentSlotType) {
            entry = &worn;
            break;
        }
    }
    if (!entry) return;
    // Despite its name, newSMR is the mesh about to be replaced; baseSMR below is the one just
    // created.
    newSMR = engine::Ref<engine::SkinnedMeshRenderer>(
        entry->Get()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
    if (!newSMR)
        throw std::runtime_error("the body part of slot " +
                                 std::string(ItemInfo::SlotTypeName(item->equipmentSlotType)) +
                                 " has no skinned mesh any more");
    // Leaves before anything is created, so the part worn so far stays on the model.
    if (!item->equipment.valid()) {
        engine::Log::Warning("[SkinnedMeshChanger] " + item->name +
                             ": assign the definition's `equipment` template to wear it on the character.");
        return;
    }
    engine::Transform* parent = ArmourParent();
    engine::Object* created = engine::Instantiate(item->equipment, parent);
    // Thrown before the entry is overwritten, so the old part stays registered for its slot.
    if (!created) throw std::runtime_error("the armour template of " + item->name + " could not be created");
    *entry = engine::Ref<Equipment>(created->GetComponent<Equipment>());
    baseSMR =
        engine::Ref<engine::SkinnedMeshRenderer>(created->GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
    engine::SkinnedMeshRenderer* mesh = baseSMR.Get();
    if (!mesh) {
        engine::Log::Error("[SkinnedMeshChanger] The armour template of " + item->name + " has no skinned mesh.");
        return;
    }
    // Bind by name: the template's own references point into the template, not this skeleton.
    std::vector<engine::Ref<engine::Object>> bones;
    // Skin weights refer to bones by position in this list, so bones[i] must belong to
    // boneNames[i]. A name with no match leaves an empty handle in its place instead of moving the
    // rest up: if the second of three names is not found, the third still lands at index 2. The
    // first bone with a matching name wins.
    if (const BoneNameCollector* names = mesh->gameObject()->GetComponent<BoneNameCollector>()) {
        bones.resize(names->boneNames.size());
        for (size_t i = 0; i < names->boneNames.size(); ++i)
            for (const auto& bone : characterBones)
                if (engine::Object* b = bone.Get(); b && b->name == names->boneNames[i]) {
                    bones[i] = bone;
                    break;
                }
    }
    mesh->bones = std::move(bones);
    mesh->rootBone = newSMR->rootBone;
    // Brings the mesh directly under the parent, however deep the template holds it, and then
    // clears its offset and rotation.
    mesh->transform().SetParent(parent, false);
    mesh->transform().SetLocalPosition(engine::Vector3(0.f));
    mesh->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    SetLayerRecursively(mesh->gameObject(), PlayerLayer());
    // Comes last, because the root bone is still read from the old mesh above.
    engine::Destroy(newSMR->gameObject());
}

// Covers only the slots worn as skinned parts; shoulders, weapon and shield belong to
// UnequipMeshRendererEquipment and throw here. There is no bare state: taking a piece off means
// wearing another in its place.
void SkinnedMeshChanger::UnequipArmor(SlotType equipmentSlotType) {
    ItemInfoPtr fallback;
    switch (equipmentSlotType) {
        case SlotType::Head:
            fallback = defaultHead;
            break;
        case SlotType::Upper:
            fallback = defaultUpper;
            break;
        case SlotType::Leg:
            fallback = defaultLeg;
            break;
        case SlotType::Lower:
            fallback = defaultLower;
            break;
        case SlotType::Arm:
            fallback = defaultArm;
            break;
        default:
            throw std::out_of_range(std::string("equipmentSlotType: ") + ItemInfo::SlotTypeName(equipmentSlotType));
    }
    EquipArmor(fallback);
}

void SkinnedMeshChanger::EquipMeshRendererEquipment(const ItemInfoPtr& itemInfo) {
    if (!itemInfo || !itemInfo->equipment.valid()) return;
    Equipment::Authored probe;
    // Reads the settings from the template without creating it, so an unsuitable item is turned
    // down while the present piece is still in place. The shoulders also take their two piece
    // templates from this probe.
    if (!Equipment::FromTemplate(itemInfo->equipment, probe) || !probe.isMeshRenderer) {
        engine::Log::Error("Equipment mesh renderer değil veya Equipment component'i yok!");
        return;
    }
    switch (itemInfo->equipmentSlotType) {
        case SlotType::Shoulders:
            EquipShoulders(itemInfo, probe);
            break;
        case SlotType::OneHandedWeapon:
            EquipOneHandedWeapon(itemInfo, probe);
            break;
        case SlotType::Shield:
            EquipShield(itemInfo, probe);
            break;
        default:
            engine::Log::Warning(fmt::format("Bu slot tipi için mesh renderer desteği yok: {}",
                                             ItemInfo::SlotTypeName(itemInfo->equipmentSlotType)));
    }
}

void SkinnedMeshChanger::EquipOneHandedWeapon(const ItemInfoPtr& itemInfo, const Equipment::Authored&) {
    // The former weapon goes even if the slot turns out to be missing, so the handle never keeps a
    // piece that no longer matches the item.
    engine::Destroy(currentOneHandedWeapon);
    currentOneHandedWeapon.Reset();
    engine::Object* slot = oneHandedWeaponSlot.Get();
    if (!slot) {
        engine::Log::Error(itemInfo->itemName + " için one handed weapon slot atanmamış!");
        return;
    }
    currentOneHandedWeapon = engine::Ref<engine::Object>(Attach(itemInfo->equipment, slot));
}

void SkinnedMeshChanger::EquipShield(const ItemInfoPtr& itemInfo, const Equipment::Authored&) {
    engine::Destroy(currentShield);
    currentShield.Reset();
    engine::Object* slot = shieldSlot.Get();
    if (!slot) {
        engine::Log::Error(itemInfo->itemName + " için shield slot atanmamış!");
        return;
    }
    engine::Object* shield = Attach(itemInfo->equipment, slot);
    // The new shield is told apart from the slot's other children by its pointer. Those are
    // switched off, not destroyed; if creation failed, that goes for all the children.
    currentShield = engine::Ref<engine::Object>(shield);
    // A shield authored under the point gives way to the worn one.
    for (engine::Transform* child : slot->transform().children())
        if (child->gameObject() != shield) child->gameObject()->SetActive(false);
}

void SkinnedMeshChanger::EquipShoulders(const ItemInfoPtr& itemInfo, const Equipment::Authored& equipmentComponent) {
    for (auto& piece : currentShoulders) {
        engine::Destroy(piece);
        piece.Reset();
    }
    // Index 0 and 1 are written below, so both elements have to exist.
    if (currentShoulders.size() < 2) currentShoulders.resize(2);
    if (shoulderSlots.size() < 2) {
        engine::Log::Error(itemInfo->itemName + " için shoulder slots atanmamış!");
        return;
    }
    if (equipmentComponent.shoulderObjects.size() < 2) {
        engine::Log::Error(itemInfo->itemName + " için shoulder objects atanmamış!");
        return;
    }
    // One index ties the slot, the piece template and the stored handle of a side together. A side
    // that lacks its slot or template is logged and skipped, and the other is still attached.
    for (size_t i = 0; i < 2; ++i) {
        engine::Object* slot = shoulderSlots[i].Get();
        if (!slot) {
            engine::Log::Error(fmt::format("{} için shoulderSlots[{}] null!", itemInfo->itemName, i));
            continue;
        }
        if (!equipmentComponent.shoulderObjects[i].valid()) {
            engine::Log::Error(fmt::format("{} için shoulderObjects[{}] null!", itemInfo->itemName, i));
            continue;
        }
        currentShoulders[i] = engine::Ref<engine::Object>(Attach(equipmentComponent.shoulderObjects[i], slot));
    }
}

void SkinnedMeshChanger::UnequipMeshRendererEquipment(SlotType slotType) {
    ItemInfoPtr fallback;
    switch (slotType) {
        case SlotType::Shield:
            engine::Destroy(currentShield);
            currentShield.Reset();
            fallback = defaultShield;
            break;
        case SlotType::OneHandedWeapon:
            engine::Destroy(currentOneHandedWeapon);
            currentOneHandedWeapon.Reset();
            fallback = defaultOneHandedWeapon;
            break;
        case SlotType::Shoulders:
            // Empties the handles but keeps the elements, so the list does not change its size.
            for (auto& piece : currentShoulders) {
                engine::Destroy(piece);
                piece.Reset();
            }
            fallback = defaultShoulders;
            break;
        // Other slots are ignored without an error, unlike in UnequipArmor.
        default:
            return;
    }
    // Runs after the removal, so a slot without a default simply stays empty.
    if (fallback) EquipMeshRendererEquipment(fallback);
}

// Switches the attachment points, not the pieces: the handles to weapon and shield stay valid, and
// a piece equipped in the meantime goes under a point that is switched off. Shoulder pieces are
// not touched. Each point is handled by itself, so a missing one does not keep the other from
// changing.
void SkinnedMeshChanger::HideCombatEquipment() {
    if (engine::Object* weapon = oneHandedWeaponSlot.Get())
        weapon->SetActive(false);
    else
        engine::Log::Warning("[SkinnedMeshChanger] One handed weapon slot bulunamadı!");
    if (engine::Object* shield = shieldSlot.Get())
        shield->SetActive(false);
    else
        engine::Log::Warning("[SkinnedMeshChanger] Shield slot bulunamadı!");
}

// Turns on only the points themselves; children that EquipShield switched off under the shield
// point stay off.
void SkinnedMeshChanger::ShowCombatEquipment() {
    if (engine::Object* weapon = oneHandedWeaponSlot.Get())
        weapon->SetActive(true);
    else
        engine::Log::Warning("[SkinnedMeshChanger] One handed weapon slot bulunamadı!");
    if (engine::Object* shield = shieldSlot.Get())
        shield->SetActive(true);
    else
        engine::Log::Warning("[SkinnedMeshChanger] Shield slot bulunamadı!");
}
