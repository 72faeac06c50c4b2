/*
 * Turns horizontal drags into yaw on the model and carries the last drag step on as a coasting
 * spin. The handlers share `_lastDragPositionX` and `_currentRotationVelocity`: a begin sets the
 * reference position, each drag turns by the difference and stores it, and the frame update spends
 * the stored step once the drag has ended. OnEnable saves the model's rotation for OnDisable to
 * write back.
 */
#include "game/player/CharacterPreviewRotator.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"

ENGINE_REGISTER(CharacterPreviewRotator) {
    t.Field("characterTransform", &CharacterPreviewRotator::characterTransform)
        .Field("rotationSpeed", &CharacterPreviewRotator::rotationSpeed)
        .Field("invertRotation", &CharacterPreviewRotator::invertRotation)
        .Field("previewCamera", &CharacterPreviewRotator::previewCamera)
        .Field("detachCameraOnEnable", &CharacterPreviewRotator::detachCameraOnEnable)
        .Field("enableSmoothRotation", &CharacterPreviewRotator::enableSmoothRotation)
        .Field("smoothRotationDamping", &CharacterPreviewRotator::smoothRotationDamping)
        .Field("minVelocityThreshold", &CharacterPreviewRotator::minVelocityThreshold);
}

void CharacterPreviewRotator::Awake() {
    _rawImage = engine::Ref<engine::RawImage>(GetComponent<engine::RawImage>());
    if (engine::RawImage* image = _rawImage.Get())
        image->raycastTarget = true;
    else
        engine::Log::Error("[CharacterPreviewRotator] It must sit on a RawImage to receive the drags.");
}

void CharacterPreviewRotator::SetPreviewCamera(engine::Camera* camera) {
    previewCamera = engine::Ref<engine::Camera>(camera);
}

void CharacterPreviewRotator::OnEnable() {
    if (engine::Object* c = characterTransform.Get()) _originalCharacterRotation = c->transform().rotation();
    if (detachCameraOnEnable && previewCamera.Get()) DetachCamera();
}

void CharacterPreviewRotator::OnDisable() {
    if (engine::Object* c = characterTransform.Get()) c->transform().SetRotation(_originalCharacterRotation);
    if (detachCameraOnEnable) ReattachCamera();
    // Cleared so that a drag or spin cut off by disabling does not go on at the next enable.
    _isDragging = false;
    _currentRotationVelocity = 0.f;
}

void CharacterPreviewRotator::DetachCamera() {
    engine::Camera* cam = previewCamera.Get();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    engine::Transform* parent = t.parent();
    _originalCameraParent = engine::Ref<engine::Object>(parent ? parent->gameObject() : nullptr);
    _originalCameraLocalPosition = t.localPosition();
    _originalCameraLocalRotation = t.localRotation();
    t.SetParent(nullptr, true);
    _cameraDetached = true;
}

void CharacterPreviewRotator::ReattachCamera() {
    engine::Camera* cam = previewCamera.Get();
    engine::Object* parent = _originalCameraParent.Get();
    // Needs an earlier detach and a living old parent, so a repeated call cannot overwrite a pose
    // set since.
    if (!cam || !parent || !_cameraDetached) return;
    engine::Transform& t = cam->transform();
    // Parent first: the saved position and rotation are local to it.
    t.SetParent(&parent->transform(), false);
    t.SetLocalPosition(_originalCameraLocalPosition);
    t.SetLocalRotation(_originalCameraLocalRotation);
    _cameraDetached = false;
}

// The sign flips only here, so the stored velocity keeps the drag's own direction and a coast is
// inverted just as the drag was.
void CharacterPreviewRotator::ApplyRotation(float rotationAmount) {
    engine::Object* c = characterTransform.Get();
    if (!c) return;
    c->transform().Rotate(engine::Vec3::up, invertRotation ? -rotationAmount : rotationAmount, true);
}

void CharacterPreviewRotator::OnBeginDrag(engine::PointerEventData& e) {
    if (!characterTransform.Get()) return;
    // Touching the image again stops a running coast.
    _currentRotationVelocity = 0.f;
    _isDragging = true;
    _lastDragPositionX = GetDragPositionX(e);
}

void CharacterPreviewRotator::OnDrag(engine::PointerEventData& e) {
    if (!characterTransform.Get()) return;
    const float x = GetDragPositionX(e);
    // Degrees for this event, not per second: 10 pixels at speed 0.5 turn the model by 5.
    const float amount = (x - _lastDragPositionX) * rotationSpeed;
    _currentRotationVelocity = amount;
    ApplyRotation(amount);
    _lastDragPositionX = x;
}

void CharacterPreviewRotator::OnEndDrag(engine::PointerEventData&) {
    _isDragging = false;
    // With smoothing on, the last step stays for Update to spend.
    if (!enableSmoothRotation) _currentRotationVelocity = 0.f;
}

// Coasting counts frames, not time: the spin shrinks by the same share every frame.
void CharacterPreviewRotator::Update() {
    if (_isDragging || !enableSmoothRotation) return;
    // From 5 degrees at the default damping the turns are 5, 4.75, 4.51 and so on, about 98
    // degrees over 77 frames. The small remainder is not zeroed, so `currentRotationVelocity()`
    // can still report it.
    if (std::fabs(_currentRotationVelocity) > minVelocityThreshold) {
        ApplyRotation(_currentRotationVelocity);
        _currentRotationVelocity *= smoothRotationDamping;
    }
}
