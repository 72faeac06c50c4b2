/*
 * Copies the camera's forward direction every frame, then zeroes the z angle while keeping pitch
 * and yaw.
 */
#include "game/shell/RotasyonSabitle.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(RotasyonSabitle) { t.Field("MainKamera", &RotasyonSabitle::MainKamera); }

void RotasyonSabitle::Update() {
    engine::Object* cam = MainKamera.Get();
    // Without a camera the object keeps its last rotation.
    if (!cam) return;
    transform().SetRotation(engine::Quat::LookRotation(cam->transform().forward()));
    const engine::Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, e.y, 0.f});
}
