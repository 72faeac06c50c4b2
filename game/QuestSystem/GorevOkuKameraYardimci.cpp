/*
 * Start finds the player and, when the interface has one, its camera; Update then copies the
 * player's position and derives the yaw from the camera, keeping pitch and roll.
 */
#include "game/QuestSystem/GorevOkuKameraYardimci.h"

#include "engine/content/Register.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(GorevOkuKameraYardimci) { t.Field("MainKamera", &GorevOkuKameraYardimci::MainKamera); }

void GorevOkuKameraYardimci::Start() {
    _myTransform = gameObject();
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) _playerTransform = hub->oyuncu;
    // The interface's camera replaces the one set through the registered field, which stays in use
    // otherwise.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get(); hud && hud->Kamera) MainKamera = hud->Kamera;
}

void GorevOkuKameraYardimci::Update() {
    engine::Object* player = _playerTransform.Get();
    if (!player) return;
    transform().SetPosition(player->transform().position());
    engine::Object* camera = MainKamera.Get();
    if (!camera) return;
    yardimciVektor = transform().eulerAngles();
    const float yaw = camera->transform().eulerAngles().y + 180.f;
    if (yardimciVektor.y != yaw) transform().SetRotation(engine::Quat::Euler(yardimciVektor.x, yaw, yardimciVektor.z));
}
