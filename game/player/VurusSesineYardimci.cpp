/*
 * Looks up the action controller once in `Start`, then keeps its `temelSaldiriHasarVerebilirMi` in
 * step with the trigger contacts; colliders with another tag change nothing.
 */
#include "game/player/VurusSesineYardimci.h"

#include "engine/content/Register.h"
#include "engine/physics/Collider.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(VurusSesineYardimci) { t.Field("Oyuncu", &VurusSesineYardimci::Oyuncu); }

void VurusSesineYardimci::Start() {
    // A set `Oyuncu` without the component does not fall back to the parents.
    if (engine::Object* player = Oyuncu.Get()) oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
    else oyuncuMekanikleriUI = GetComponentInParent<OyuncuMekanikleriUI>(true);
}

void VurusSesineYardimci::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject()->tag != "YardimciCollider") return;
    // Set again on every stay call, so when one of two touching colliders leaves and clears the
    // flag, the other restores it.
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->temelSaldiriHasarVerebilirMi = true;
}

void VurusSesineYardimci::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject()->tag != "YardimciCollider") return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->temelSaldiriHasarVerebilirMi = false;
}
