#pragma once
// On the minimap: in the dungeon view a one-finger drag pans the map camera and a two-finger pinch
// zooms it (spreading the fingers zooms in). Nothing happens while no map camera is active.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class MinimapCamera;

class MapDragHandler : public engine::Component, public engine::IDragHandler {
    ENGINE_COMPONENT(MapDragHandler)
public:
    float pinchZoomSpeed = 5.f;

    void OnDrag(engine::PointerEventData& e) override;
    void Update() override;

private:
    static MinimapCamera* ActiveMapCamera();
};
