/*
 * Holds a camera above the player, following x and z and keeping its own height, after scaling its
 * view once in Start.
 */
#include "game/player/MinimapKameraKontrol.h"

#include "engine/content/Register.h"
#include "engine/render/Camera.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(MinimapKameraKontrol) { t.Field("zoomOutMultiplier", &MinimapKameraKontrol::zoomOutMultiplier); }

engine::Transform* MinimapKameraKontrol::OyuncuTransform() {
    // Tried again on each call until the game manager has a player, so the start order of the two
    // does not matter.
    if (!_oyuncu)
        if (GameManager* hub = GameManager::Instance.Get()) _oyuncu = hub->oyuncu;
    engine::Object* o = _oyuncu.Get();
    return o ? &o->transform() : nullptr;
}

void MinimapKameraKontrol::Start() {
    _myTransform = &transform();
    OyuncuTransform();
    if (auto* cam = GetComponent<engine::Camera>()) {
        // Only the perspective angle is clamped: at 1.4, 60 degrees become 84, while 130 would
        // give 182 and stops at 170.
        if (cam->orthographic)
            cam->orthographicSize *= zoomOutMultiplier;
        else
            cam->fieldOfView = engine::Mathf::Clamp(cam->fieldOfView * zoomOutMultiplier, 1.f, 170.f);
    }
}

void MinimapKameraKontrol::LateUpdate() {
    engine::Transform* player = OyuncuTransform();
    if (!player || !_myTransform) return;
    const engine::Vector3 p = player->position();
    _myTransform->SetPosition({p.x, _myTransform->position().y, p.z});
    _myTransform->SetEulerAngles({90.f, 180.f, 0.f});
}
