/*
 * Offers a scene change while the hero stands in the trigger: entering puts a button on the HUD,
 * pressing it runs Gir, and leaving hides it.
 */
#include "game/combat/BuyuluKuleGirisi.h"

#include "engine/content/Register.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(BuyuluKuleGirisi) {
    t.Field("sahneAdi", &BuyuluKuleGirisi::sahneAdi)
        .Field("girisNoktasi", &BuyuluKuleGirisi::girisNoktasi)
        .Field("butonYaziKeyi", &BuyuluKuleGirisi::butonYaziKeyi)
        .Method("Gir", &BuyuluKuleGirisi::Gir);
}

namespace {
bool IsHero(engine::Collider& c) {
    // The tag alone is not enough: the collider must also belong to an object with OyuncuUI on it
    // or above it.
    return c.CompareTag("Player") && c.gameObject()->GetComponentInParent<OyuncuUI>(true);
}
}  // namespace

void BuyuluKuleGirisi::Gir() {
    if (GameManager* hub = GameManager::Instance.Get()) hub->ChangeScene(sahneAdi, girisNoktasi);
}

void BuyuluKuleGirisi::OnTriggerEnter(engine::Collider& other) {
    if (!IsHero(other)) return;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    // The press comes later, when this door may be destroyed; the handle then yields null and the
    // press does nothing.
    engine::Ref<BuyuluKuleGirisi> self(this);
    hud->ShowInteractButton(
        [self] {
            if (BuyuluKuleGirisi* door = self.Get()) door->Gir();
        },
        butonYaziKeyi, "", true);
}

void BuyuluKuleGirisi::OnTriggerExit(engine::Collider& other) {
    if (!IsHero(other)) return;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}
