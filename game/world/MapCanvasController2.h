#pragma once
// The radar minimap on the HUD: exactly one in a scene. Every marker asks it to place its icon
// (`checkIn`): by the marked object's direction and horizontal distance from the radar centre, the
// player in the open world. Markers beyond the radar radius are hidden, or pinned to the rim and
// faded with distance; in the dungeon view only the markers flagged for it take part.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

class MapMarker2;
class MarkerGroup;
class MinimapCamera;

class MapCanvasController2 : public engine::Component {
    ENGINE_COMPONENT(MapCanvasController2)
public:
    engine::Ref<engine::Object> playerTransform;
    float radarDistance = 15.f;
    bool hideOutOfRadius = true;
    bool useOpacity = true;
    float maxRadarDistance = 500.f;
    bool rotateMap = false;
    float scale = 1.f;
    float minimalOpacity = 0.3f;
    engine::Ref<engine::RectTransform> mapRect;
    engine::Ref<engine::RectTransform> innerMap;
    engine::Ref<engine::RectTransform> mapArrow;
    engine::Ref<::MarkerGroup> markerGroup;
    float innerMapRadius = 0.f;

    // The cached controller, looked up again when it is gone: none (with an error) when the scene
    // has no controller or more than one.
    static MapCanvasController2* Instance();
    engine::RectTransform* InnerMapComponent() const { return innerMap.Get(); }
    ::MarkerGroup* MarkerGroup() const { return markerGroup.Get(); }

    void checkIn(MapMarker2& marker);
    engine::Vector3 GetCenterPosition() const;
    // The dungeon map camera while the dungeon view is on, else none.
    static MinimapCamera* MapCamera();
    float distanceToPlayer(const engine::Vector3& point) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<MapCanvasController2> _instance;
    bool _iconsTurnWithMap = false;
};
