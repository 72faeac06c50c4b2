/*
 * Shows one mount model on a turntable and turns it by drag, by leftover spin or on its own.
 * SetPreview switches the spot on, swaps the model and resets the motion; ClearPreview removes the
 * model and switches the spot off. The pointer handlers keep the drag flags and the last drag step
 * in _currentVelocity, and Update reads these to choose the turn for the frame. Drag, spin and
 * automatic turn all go through ApplyRotation.
 */
#include "game/world/MountSystem/MountPreviewManager.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

ENGINE_REGISTER(MountPreviewManager) {
    t.Field("previewSpot", &MountPreviewManager::previewSpot)
        .Field("mountSpawnPoint", &MountPreviewManager::mountSpawnPoint)
        .Field("previewCamera", &MountPreviewManager::previewCamera)
        .Field("previewLight", &MountPreviewManager::previewLight)
        .Field("rotationSpeed", &MountPreviewManager::rotationSpeed)
        .Field("enableSmoothRotation", &MountPreviewManager::enableSmoothRotation)
        .Field("smoothDamping", &MountPreviewManager::smoothDamping)
        .Field("enableAutoRotation", &MountPreviewManager::enableAutoRotation)
        .Field("autoRotationSpeed", &MountPreviewManager::autoRotationSpeed);
}

// The manager sits in the shop's panel, which is hidden until the first opening: its Start then
// runs on the frame after that opening has switched the spot on, and must leave it on.
void MountPreviewManager::Start() {
    started_ = true;
    if (!shownBeforeStart_) ActivatePreviewSpot(false);
}

// Resolved on every call, not cached; null when neither reference resolves, so callers must test
// it.
engine::Transform* MountPreviewManager::Turntable() {
    if (engine::Object* t = mountSpawnPoint.Get()) return &t->transform();
    if (engine::Object* s = previewSpot.Get()) return &s->transform();
    return nullptr;
}

void MountPreviewManager::ActivatePreviewSpot(bool active) {
    // Until Start has run, the last request is remembered here, so that Start hides the spot only
    // if the latest one did not ask to show it.
    if (!started_) shownBeforeStart_ = active;
    if (engine::Object* s = previewSpot.Get()) s->SetActive(active);
}

void MountPreviewManager::ClearPreview() {
    if (engine::Object* m = currentPreviewObject.Get()) engine::Destroy(m);
    currentPreviewObject = nullptr;
    currentLegacyAnimation = nullptr;
    legacyIdleClipName.clear();
    previewMaterials.clear();
    if (engine::Light* l = previewLight.Get()) l->SetEnabled(false);
    ActivatePreviewSpot(false);
}

void MountPreviewManager::SetPreview(const MountData* data) {
    // Comes before the data is checked: a null mount, or one without a valid template, leaves the
    // spot shown and lit but empty.
    ActivatePreviewSpot(true);
    // The animation and material lists belong to the old model and are dropped with it, or Update
    // would go on driving them.
    if (engine::Object* m = currentPreviewObject.Get()) engine::Destroy(m);
    currentPreviewObject = nullptr;
    currentLegacyAnimation = nullptr;
    legacyIdleClipName.clear();
    previewMaterials.clear();
    if (engine::Light* l = previewLight.Get()) l->SetEnabled(true);
    engine::Transform* turntable = Turntable();
    if (!data || !data->mountTemplate.valid() || !turntable) return;
    // The mount's offsets act at two levels: this one moves the turntable, previewOffset moves the
    // model on it, so a sideways previewOffset makes the model circle the axis.
    turntable->SetLocalPosition(data->spawnPointOffset);
    engine::Object* model = engine::Instantiate(data->mountTemplate, turntable);
    if (!model) return;
    currentPreviewObject = model;
    model->transform().SetLocalPosition(data->previewOffset);
    model->transform().SetLocalRotation(engine::Quat::Euler(data->previewRotation));
    model->transform().SetLocalScale(engine::Vector3(data->previewScale));
    if (engine::Animator* a = model->GetComponentInChildren<engine::Animator>()) {
        a->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
        a->Play("Idle");
        a->SetFloat(data->moveSpeedParamName, 0.f);
    } else if (engine::Animation* anim = model->GetComponentInChildren<engine::Animation>()) {
        currentLegacyAnimation = anim;
        // The mount's own clip name wins, and the component's default clip stands in when it is
        // empty. If no state has that name, nothing is played here or stepped in Update.
        legacyIdleClipName = !data->idleClipName.empty() ? data->idleClipName : anim->clip;
        if (engine::AnimationState* s = anim->GetState(legacyIdleClipName)) {
            s->enabled = true;
            s->weight = 1.f;
            anim->Play(legacyIdleClipName);
        }
    }
    // A material used by several renderers is listed more than once, which merely sets the same
    // value again in Update.
    for (engine::Renderer* r : model->GetComponentsInChildren<engine::Renderer>(true))
        for (const engine::MaterialPtr& m : r->sharedMaterials)
            if (m && m->HasProperty("_CustomTime")) previewMaterials.push_back(m);
    // Each new model starts from the same facing, with no spin or drag carried over from the one
    // before.
    turntable->SetLocalRotation(engine::Quat::identity);
    _currentVelocity = 0.f;
    _isDragging = _isPressed = false;
}

void MountPreviewManager::Update() {
    const float dt = engine::Time::unscaledDeltaTime;
    // At timeScale 0 the legacy clip is stepped by hand with unscaled time, and Sample then poses
    // the model at the new time.
    if (engine::Animation* anim = currentLegacyAnimation.Get();
        anim && engine::Time::timeScale == 0.f && !legacyIdleClipName.empty())
        if (engine::AnimationState* s = anim->GetState(legacyIdleClipName)) {
            s->time += dt;
            anim->Sample();
        }
    for (const engine::MaterialPtr& m : previewMaterials)
        m->SetFloat("_CustomTime", static_cast<float>(engine::Time::realtimeSinceStartup));
    // While the pointer is down, the drag alone may turn the model.
    if (_isDragging || _isPressed) return;
    // The velocity is per frame, so dt is not applied. A last drag step of 5 degrees goes on as 5,
    // 4.75, 4.51 and so on at damping 0.95; once it is down to 0.01 the automatic turn takes over.
    if (enableSmoothRotation && std::fabs(_currentVelocity) > 0.01f) {
        ApplyRotation(_currentVelocity);
        _currentVelocity *= smoothDamping;
    } else if (enableAutoRotation) {
        ApplyRotation(autoRotationSpeed * dt);
    }
}

void MountPreviewManager::ApplyRotation(float amount) {
    if (engine::Transform* t = Turntable()) t->Rotate(engine::Vec3::up, -amount, true);
}

// A press stops the spin at once, and holding still keeps the model still because Update returns
// early.
void MountPreviewManager::OnPointerDown(engine::PointerEventData& e) {
    _isPressed = true;
    _currentVelocity = 0.f;
    _lastPositionX = e.position.x;
}

// _currentVelocity is left alone, as it is what Update spins on with after the release.
void MountPreviewManager::OnPointerUp(engine::PointerEventData&) { _isDragging = _isPressed = false; }

void MountPreviewManager::OnBeginDrag(engine::PointerEventData& e) {
    _isDragging = true;
    _currentVelocity = 0.f;
    _lastPositionX = e.position.x;
}

void MountPreviewManager::OnDrag(engine::PointerEventData& e) {
    if (!Turntable()) return;
    if (_isDragging) {
        // Moving from x = 40 to x = 50 at 0.5 degrees per pixel gives 5 degrees. Only the latest
        // step is kept as the velocity.
        const float amount = (e.position.x - _lastPositionX) * rotationSpeed;
        _currentVelocity = amount;
        ApplyRotation(amount);
    } else {
        // Reached when SetPreview has cleared the flag in mid-drag: this event only records the
        // position, so the new model does not jump.
        _isDragging = true;
        _currentVelocity = 0.f;
    }
    _lastPositionX = e.position.x;
}

void MountPreviewManager::OnEndDrag(engine::PointerEventData&) { _isDragging = false; }
