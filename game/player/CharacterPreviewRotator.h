#pragma once
// Spins a character model shown in an interface image when the player drags across the image, and
// lets it coast after the finger lifts (the spin shrinks by `smoothRotationDamping` every frame until
// it falls to `minVelocityThreshold` degrees per frame). While enabled, the preview camera may be
// taken out of its parent; disabling puts the model's rotation and the camera back.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

class CharacterPreviewRotator : public engine::Component,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler {
    ENGINE_COMPONENT(CharacterPreviewRotator)
public:
    engine::Ref<engine::Object> characterTransform;
    float rotationSpeed = 0.5f;  // degrees per pixel of horizontal drag
    bool invertRotation = false;
    engine::Ref<engine::Camera> previewCamera;
    bool detachCameraOnEnable = true;
    bool enableSmoothRotation = true;
    float smoothRotationDamping = 0.95f;
    float minVelocityThreshold = 0.1f;  // degrees per frame

    void SetCharacterTransform(engine::Object* character) {
        characterTransform = engine::Ref<engine::Object>(character);
    }
    void SetRotationSpeed(float speed) { rotationSpeed = speed; }
    void SetPreviewCamera(engine::Camera* camera);
    void DetachCamera();
    void ReattachCamera();
    void ApplyRotation(float rotationAmount);
    static float GetDragPositionX(const engine::PointerEventData& eventData) { return eventData.position.x; }

    float currentRotationVelocity() const { return _currentRotationVelocity; }
    bool isDragging() const { return _isDragging; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    bool _isDragging = false;
    float _lastDragPositionX = 0.f;
    float _currentRotationVelocity = 0.f;
    engine::Ref<engine::RawImage> _rawImage;
    engine::Ref<engine::Object> _originalCameraParent;
    engine::Vector3 _originalCameraLocalPosition{0.f};
    engine::Quaternion _originalCameraLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Quaternion _originalCharacterRotation{1.f, 0.f, 0.f, 0.f};
    bool _cameraDetached = false;
};
