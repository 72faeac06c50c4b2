/*
 * Takes the camera reference from the hub once at the start, then rewrites this object's world
 * rotation from it on every update, doing nothing while the reference is empty.
 */
#include "game/shell/KamerayaSabitle.h"

#include "engine/content/Register.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(KamerayaSabitle) { t.Field("MainKamera", &KamerayaSabitle::MainKamera); }

void KamerayaSabitle::Start() {
    if (InterfaceRealm* hub = InterfaceRealm::Instance.Get()) MainKamera = hub->Kamera;
}

void KamerayaSabitle::Update() {
    engine::Object* cam = MainKamera.Get();
    if (!cam) return;
    const engine::Vector3 e = cam->transform().eulerAngles();
    // A camera at (30, 90, 5) gives (30, 0, 5).
    transform().SetEulerAngles({e.x, 0.f, e.z});
}
