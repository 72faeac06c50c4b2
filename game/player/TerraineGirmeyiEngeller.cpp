/*
 * Keeps KameraZemineDegiyorMu true while a collider tagged "Zemin" is inside the trigger.
 */
#include "game/player/TerraineGirmeyiEngeller.h"

#include "engine/content/Register.h"
#include "engine/physics/Collider.h"

ENGINE_REGISTER(TerraineGirmeyiEngeller) {}

void TerraineGirmeyiEngeller::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Zemin")) KameraZemineDegiyorMu = true;
}

// Restores the flag when one ground collider has left and cleared it while another is still
// inside.
void TerraineGirmeyiEngeller::OnTriggerStay(engine::Collider& other) {
    if (other.CompareTag("Zemin")) KameraZemineDegiyorMu = true;
}

void TerraineGirmeyiEngeller::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Zemin")) KameraZemineDegiyorMu = false;
}
