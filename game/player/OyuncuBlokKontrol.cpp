/*
 * Copies the action controller's block flag to the active state of this object's first child, and
 * does nothing while the controller or the child is missing.
 */
#include "game/player/OyuncuBlokKontrol.h"

#include "engine/content/Register.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(OyuncuBlokKontrol) { t.Field("Player", &OyuncuBlokKontrol::Player); }

void OyuncuBlokKontrol::Start() {
    if (engine::Object* p = Player.Get()) oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
}

void OyuncuBlokKontrol::Update() {
    const OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!actions || transform().childCount() == 0) return;
    engine::Object* shield = transform().GetChild(0)->gameObject();
    // Switched only on a change, so a held block does not set the state again every frame.
    if (shield->activeSelf() != actions->bloklasinMi) shield->SetActive(actions->bloklasinMi);
}
