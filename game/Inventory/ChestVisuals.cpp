/*
 * Turns the burst particles off on Awake, so they stay dark until ChestOpeningController activates
 * them.
 */
#include "game/Inventory/ChestVisuals.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(ChestVisuals) {
    t.Field("lidTransform", &ChestVisuals::lidTransform).Field("openParticle", &ChestVisuals::openParticle);
}

void ChestVisuals::Awake() {
    if (engine::Object* particles = openParticle.Get()) particles->SetActive(false);
}
