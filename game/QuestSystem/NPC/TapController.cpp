/*
 * Turns short taps into click flags in a debug build. OnEnable subscribes to the input event, and
 * OnTap casts a ray from the main camera through the tapped point and picks the flag by the name
 * of the object hit. The tap methods are also registered by name and set the same flags directly.
 * Update clears the villager and elder flags, while a herb flag stays set once it is raised.
 */
#include "game/QuestSystem/NPC/TapController.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER(TapController) {
    t.Method("koylu_tap", &TapController::koylu_tap)
        .Method("elder_tap", &TapController::elder_tap)
        .Method("sifaliBitki_1Tap", &TapController::sifaliBitki_1Tap)
        .Method("sifaliBitki_2Tap", &TapController::sifaliBitki_2Tap)
        .Method("sifaliBitki_3Tap", &TapController::sifaliBitki_3Tap)
        .Method("sifaliBitki_4Tap", &TapController::sifaliBitki_4Tap)
        .Method("sifaliBitki_5Tap", &TapController::sifaliBitki_5Tap)
        .Method("x_tap", &TapController::x_tap);
}

void TapController::koylu_tap() { koyluyeTiklandiMi = true; }
void TapController::elder_tap() { eldereTiklandiMi = true; }
void TapController::sifaliBitki_1Tap() { sifaliBitkiyeTiklandiMi[0] = true; }
void TapController::sifaliBitki_2Tap() { sifaliBitkiyeTiklandiMi[1] = true; }
void TapController::sifaliBitki_3Tap() { sifaliBitkiyeTiklandiMi[2] = true; }
void TapController::sifaliBitki_4Tap() { sifaliBitkiyeTiklandiMi[3] = true; }
void TapController::sifaliBitki_5Tap() { sifaliBitkiyeTiklandiMi[4] = true; }
void TapController::x_tap() {}

void TapController::Start() { sifaliBitkiyeTiklandiMi.fill(false); }

void TapController::OnEnable() {
    if (engine::Application::isDebugBuild)
        _listener = engine::Input::onShortTap.Add([this](engine::Vector2 p) { OnTap(p); });
}

void TapController::OnDisable() {
    // Zero stands for no subscription, as in a build where OnEnable added none, and the reset
    // keeps a second disable from removing the same one again.
    if (_listener) engine::Input::onShortTap.Remove(_listener);
    _listener = 0;
}

void TapController::OnTap(engine::Vector2 screenPoint) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.f});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit) || !hit.collider) return;
    const std::string& name = hit.collider->gameObject()->name;
    // The prefix has 12 characters, so the digit sits at index 12 and the length must be 13:
    // "SifaliBitki_3" sets slot 2, while "SifaliBitki_10" matches nothing.
    if (name.rfind("SifaliBitki_", 0) == 0 && name.size() == 13 && name[12] >= '1' && name[12] <= '5')
        sifaliBitkiyeTiklandiMi[static_cast<size_t>(name[12] - '1')] = true;
    else if (name == "koylu")
        koylu_tap();
    else if (name == "elder")
        elder_tap();
    else if (name == "x")
        x_tap();
}

void TapController::Update() {
    koyluyeTiklandiMi = false;
    eldereTiklandiMi = false;
}
