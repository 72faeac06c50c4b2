#include "game/player/KameraCevir.h"

#include "engine/content/Register.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(KameraCevir) {
    t.Field("offset", &KameraCevir::offset).Field("rotation", &KameraCevir::rotation);
}

void KameraCevir::ResetKamera(float yRot, float pitchX) {
    rotation = -pitchX;
    transform().SetLocalEulerAngles({pitchX, yRot, 0.f});
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* target = hub ? hub->oyuncu.Get() : nullptr;
    if (target) transform().SetPosition(target->transform().position() + offset);
}
