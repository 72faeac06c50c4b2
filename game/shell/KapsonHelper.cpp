/*
 * Stores whether the head piece should be seen and applies the choice to the one in
 * kusanilmisHead. Both buttons go through ShowHead, which writes the setting and then switches the
 * renderer.
 */
#include "game/shell/KapsonHelper.h"

#include "engine/content/Register.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Stores.h"
#include "game/Inventory/EquipmentKontrol.h"

ENGINE_REGISTER(KapsonHelper) {
    t.Field("EquipmentKontrol", &KapsonHelper::EquipmentKontrol)
        .Method("BtnKapsonGoster_OnClick", &KapsonHelper::BtnKapsonGoster_OnClick)
        .Method("BtnKapsonGizle_OnClick", &KapsonHelper::BtnKapsonGizle_OnClick);
}

void KapsonHelper::BtnKapsonGoster_OnClick() { ShowHead(true); }
void KapsonHelper::BtnKapsonGizle_OnClick() { ShowHead(false); }

void KapsonHelper::ShowHead(bool shown) {
    // Written before the head is looked up, so the choice is kept even when there is no head piece
    // to switch.
    engine::PlainStore::SetInt("kapsonGorunsunMu", shown ? 1 : 0);
    ::EquipmentKontrol* equipment = EquipmentKontrol.Get();
    engine::Object* head = equipment ? equipment->kusanilmisHead.Get() : nullptr;
    if (!head) return;
    // Only the renderer is switched, so the object itself stays active. A plain mesh renderer is
    // tried only when there is no skinned one.
    if (auto* skinned = head->GetComponent<engine::SkinnedMeshRenderer>())
        skinned->SetEnabled(shown);
    else if (auto* mesh = head->GetComponent<engine::MeshRenderer>())
        mesh->SetEnabled(shown);
}
