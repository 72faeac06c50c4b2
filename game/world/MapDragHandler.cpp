/*
 * Turns pointer drags into Pan and two-finger touches into AdjustZoom on the active map camera;
 * the touch count separates the two, so a pinch does not pan as well.
 */
#include "game/world/MapDragHandler.h"

#include "engine/content/Register.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/Dungeon/MinimapCamera.h"

ENGINE_REGISTER(MapDragHandler) { t.Field("pinchZoomSpeed", &MapDragHandler::pinchZoomSpeed); }

MinimapCamera* MapDragHandler::ActiveMapCamera() {
    MinimapCamera* map = MinimapCamera::Instance.Get();
    return map && map->isActiveAndEnabled() ? map : nullptr;
}

void MapDragHandler::OnDrag(engine::PointerEventData& e) {
    if (engine::Input::touchCount() > 1) return;  // the pinch has the fingers
    if (MinimapCamera* map = ActiveMapCamera()) map->Pan(e.delta);
}

void MapDragHandler::Update() {
    if (engine::Input::touchCount() != 2) return;
    MinimapCamera* map = ActiveMapCamera();
    if (!map) return;
    const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
    // Taking off each finger's movement gives its previous position. Fingers going from 100 to 120
    // apart yield (100 - 120) * 5 = -100 at the default speed.
    const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = glm::distance(a.position, b.position);
    map->AdjustZoom((before - now) * pinchZoomSpeed);
}
