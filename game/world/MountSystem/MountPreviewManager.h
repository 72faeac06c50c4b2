#pragma once
// The mount shop's preview spot: its own camera and light, a turntable the model stands on, a
// slow automatic turn and a finger spin that keeps turning after release and slows down. The game
// is paused while the shop is open, so everything here runs on unscaled time. It sits on the
// shop's drag area, whose pointer events it takes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/ui/PointerEvents.h"
#include "game/world/MountSystem/MountData.h"

namespace engine {
class Animation;
class Camera;
class Light;
}  // namespace engine

class MountPreviewManager : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler {
    ENGINE_COMPONENT(MountPreviewManager)
public:
    engine::Ref<engine::Object> previewSpot;
    engine::Ref<engine::Object> mountSpawnPoint;  // the turntable when set, else previewSpot
    engine::Ref<engine::Camera> previewCamera;
    engine::Ref<engine::Light> previewLight;
    float rotationSpeed = 0.5f;  // degrees per pixel of drag
    bool enableSmoothRotation = true;
    float smoothDamping = 0.95f;   // per frame
    float _currentVelocity = 0.f;  // degrees per frame
    engine::Ref<engine::Object> currentPreviewObject;
    engine::Ref<engine::Animation> currentLegacyAnimation;
    std::string legacyIdleClipName;
    std::vector<engine::MaterialPtr> previewMaterials;  // those with "_CustomTime"
    bool _isDragging = false, _isPressed = false;
    float _lastPositionX = 0.f;
    bool enableAutoRotation = true;
    float autoRotationSpeed = 15.f;  // degrees per second

    void ActivatePreviewSpot(bool active);
    void SetPreview(const MountData* mountData);
    void ClearPreview();
    // Turns the turntable by -amount degrees about the world vertical.
    void ApplyRotation(float amount);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Start() override;
    void Update() override;

private:
    engine::Transform* Turntable();
    bool started_ = false, shownBeforeStart_ = false;
};
