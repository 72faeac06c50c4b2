/*
 * Writes the map camera's world yaw into this object's z angle on every update, since a flat UI
 * group turns about z; its own x and y stay.
 */
#include "game/world/MarkerGroup.h"

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(MarkerGroup) { t.Field("MinimapRenderCamera", &MarkerGroup::MinimapRenderCamera); }

engine::RectTransform* MarkerGroup::MarkerGroupRect() {
    if (!_rectTransform) _rectTransform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    return _rectTransform.Get();
}

void MarkerGroup::Update() {
    engine::Object* camera = MinimapRenderCamera.Get();
    if (!camera) return;
    engine::Vector3 own = transform().eulerAngles();
    transform().SetEulerAngles({own.x, own.y, camera->transform().eulerAngles().y});
}
