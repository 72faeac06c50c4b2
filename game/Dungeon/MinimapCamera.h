#pragma once
// The dungeon map's top-down orthographic camera: it follows the player until the map fits it to
// the whole floor or the player drags it, zooms in steps or by pinch, and never pans the view past
// the floor's bounds (a floor smaller than the view keeps it near the floor's centre).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class MinimapCamera : public engine::Component {
    ENGINE_COMPONENT(MinimapCamera)
public:
    static inline engine::Ref<MinimapCamera> Instance;

    engine::Ref<engine::Object> targetToFollow;
    float heightOffset = 50.f;
    float smoothSpeed = 0.f;
    float zoomStep = 10.f;
    float minZoom = 10.f;
    float maxZoom = 300.f;
    bool isPanning = false;

    engine::Camera* camera() const { return _cam.Get(); }
    float defaultZoom() const { return _defaultZoom; }

    void FitCameraToDungeonBounds();
    engine::Bounds CalculateSceneDungeonBounds(bool& found) const;
    void ZoomIn();
    void ZoomOut();
    void AdjustZoom(float amount);
    void ResetZoom();
    void Pan(const engine::Vector2& delta);
    void ResetPan();
    engine::Vector3 ClampPositionToBounds(const engine::Vector3& position) const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Camera> _cam;
    float _defaultZoom = 5.f;
    bool Bounds(engine::Bounds& out) const;
    float Aspect() const;
};
