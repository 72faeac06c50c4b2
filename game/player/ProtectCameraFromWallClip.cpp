/*
 * Sets the camera's distance behind its pivot every frame. The stored level, the slider or
 * AdjustZoom decides _originalDist; LateUpdate adds the smoothed mount offset to get the full
 * distance, probes backwards that far, and eases _currentDist towards the nearest obstacle that
 * counts, or back out to the full distance. Start has to run first, since it finds the camera and
 * loads the level. Each of the two SmoothDamp calls keeps its own velocity field from frame to
 * frame.
 */
#include "game/player/ProtectCameraFromWallClip.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/ui/Slider.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(ProtectCameraFromWallClip) {
    t.Field("KameraMesafeSlider", &ProtectCameraFromWallClip::KameraMesafeSlider)
        .Field("clipMoveTime", &ProtectCameraFromWallClip::clipMoveTime)
        .Field("returnTime", &ProtectCameraFromWallClip::returnTime)
        .Field("sphereCastRadius", &ProtectCameraFromWallClip::sphereCastRadius)
        .Field("clipCushion", &ProtectCameraFromWallClip::clipCushion)
        .Field("visualiseInEditor", &ProtectCameraFromWallClip::visualiseInEditor)
        .Field("closestDistance", &ProtectCameraFromWallClip::closestDistance)
        .Field("dontClipTag", &ProtectCameraFromWallClip::dontClipTag)
        .Field("collisionLayerMask", &ProtectCameraFromWallClip::collisionLayerMask)
        .Field("kameraYaklastirmaKatsayisi", &ProtectCameraFromWallClip::kameraYaklastirmaKatsayisi)
        .Field("kameraMesafeSeviyesi", &ProtectCameraFromWallClip::kameraMesafeSeviyesi)
        .Field("targetMountCameraDistanceOffset", &ProtectCameraFromWallClip::targetMountCameraDistanceOffset)
        .Method("AdjustZoom", &ProtectCameraFromWallClip::AdjustZoom)
        .Method("ValueChangeCheck", &ProtectCameraFromWallClip::ValueChangeCheck)
        .Method("SetMountCameraOffset", &ProtectCameraFromWallClip::SetMountCameraOffset);
}

void ProtectCameraFromWallClip::Start() {
    if (engine::Slider* slider = KameraMesafeSlider.Get())
        _sliderListener = slider->onValueChanged.AddListener([this](float) { ValueChangeCheck(); }, this);
    // The placed offset gives _currentDist its first value, so the camera eases from where it was
    // put; _originalDist is overwritten by Yukle below.
    if (auto* camera = GetComponentInChildren<engine::Camera>(true)) {
        _cam = engine::Ref<engine::Object>(camera->gameObject());
        const float d = engine::Vec3::Magnitude(camera->transform().localPosition());
        _originalDist = _currentDist = d;
    }
    Yukle();
}

void ProtectCameraFromWallClip::OnDestroy() {
    // The listener's lambda holds a raw this, so it is taken off the slider, which may outlive
    // this component.
    if (engine::Slider* slider = KameraMesafeSlider.Get()) slider->onValueChanged.RemoveListener(_sliderListener);
}

void ProtectCameraFromWallClip::Yukle() {
    kameraMesafeSeviyesi = engine::PlainStore::GetInt(kLevelKey, kDefaultLevel);
    if (engine::Slider* slider = KameraMesafeSlider.Get()) slider->SetValue(static_cast<float>(kameraMesafeSeviyesi));
    _originalDist = DistanceForLevel(static_cast<float>(kameraMesafeSeviyesi));
}

void ProtectCameraFromWallClip::ValueChangeCheck() {
    engine::Slider* slider = KameraMesafeSlider.Get();
    if (!slider) return;
    const float value = slider->value();
    // The stored level is whole (halves go to the even neighbour); the distance follows the slider.
    kameraMesafeSeviyesi = engine::Mathf::RoundToInt(value);
    engine::PlainStore::SetInt(kLevelKey, kameraMesafeSeviyesi);
    _originalDist = DistanceForLevel(value);
}

void ProtectCameraFromWallClip::AdjustZoom(float deltaAmount) {
    engine::Slider* slider = KameraMesafeSlider.Get();
    float lo = 1.f, hi = 20.f;
    // A slider whose maximum is not above its minimum offers no range, so 1 to 20 stays in force.
    if (slider && slider->maxValue() > slider->minValue()) {
        lo = slider->minValue();
        hi = slider->maxValue();
    }
    if (slider) {
        slider->SetValue(engine::Mathf::Clamp(slider->value() - deltaAmount, lo, hi));
        // Called directly so that level, store and distance are current on return, whether or not
        // SetValue notifies the listener.
        ValueChangeCheck();
        return;
    }
    const float factor = kameraYaklastirmaKatsayisi > 0.f ? kameraYaklastirmaKatsayisi : 0.4f;
    // Without a slider the level is recovered by inverting DistanceForLevel, which keeps its
    // fraction. A distance of 14.23 gives 2 / 0.4 + 10 = 15; a delta of 1 makes it 14, and the new
    // distance is 13.83. The factor must be above zero for this division, hence the fallback to
    // 0.4.
    float v = (_originalDist - kBaseDistance) / factor + 10.f - deltaAmount;
    v = engine::Mathf::Clamp(v, lo, hi);
    kameraMesafeSeviyesi = engine::Mathf::RoundToInt(v);
    engine::PlainStore::SetInt(kLevelKey, kameraMesafeSeviyesi);
    _originalDist = kBaseDistance + factor * (v - 10.f);
}

engine::Transform* ProtectCameraFromWallClip::PlayerRoot() {
    // Looked up again on each call while the reference is empty, so a player that appears after
    // Start is still found. Null is a valid result: IsIgnored then skips the root comparison.
    if (!_player) {
        if (GameManager* hub = GameManager::Instance.Get()) _player = hub->oyuncu;
        if (!_player) _player = engine::Ref<engine::Object>(engine::Runtime::Get().FindWithTag("Player"));
    }
    engine::Object* p = _player.Get();
    return p ? p->transform().root() : nullptr;
}

bool ProtectCameraFromWallClip::IsIgnored(const engine::RaycastHit& hit, const engine::Transform* pivotRoot,
                                          const engine::Transform* playerRoot) const {
    engine::Collider* c = hit.collider;
    if (!c) return true;
    engine::Transform* root = c->transform().root();
    if (root == pivotRoot || (playerRoot && root == playerRoot)) return true;
    if (c->CompareTag("Player") || c->CompareTag(dontClipTag)) return true;
    // A collider may sit on an untagged child of a tagged body, so the body's tags are tested as
    // well.
    if (engine::Rigidbody* body = c->attachedRigidbody())
        if (body->CompareTag(dontClipTag) || body->CompareTag("Player")) return true;
    return false;
}

void ProtectCameraFromWallClip::LateUpdate() {
    engine::Object* camObject = _cam.Get();
    engine::Transform* pivot = camObject ? camObject->transform().parent() : nullptr;
    if (!pivot) {
        if (!_warnedNoCamera) {
            _warnedNoCamera = true;
            engine::Log::Warning("[ProtectCameraFromWallClip] No camera with a parent below '" + name() +
                                 "'; the camera distance is not guarded.");
        }
        return;
    }
    const float dt = engine::Time::deltaTime;
    mountCameraDistanceOffset = engine::Mathf::SmoothDamp(mountCameraDistanceOffset, targetMountCameraDistanceOffset,
                                                          offsetVelocity, kMountOffsetSmoothTime, dt);
    const float fullDist = _originalDist + mountCameraDistanceOffset;

    const engine::Vector3 origin = pivot->position();
    const engine::Vector3 back = engine::Vec3::Normalized(-pivot->forward());
    // The return value limits the loop below; entries of _hits past n may be left over from an
    // earlier frame.
    const int n = engine::Physics::SphereCastNonAlloc(origin, sphereCastRadius, back, _hits, fullDist,
                                                      collisionLayerMask, engine::QueryTriggerInteraction::Ignore);

    float target = fullDist;
    float nearest = engine::Mathf::Infinity;
    _protecting = false;
    const engine::Transform* pivotRoot = pivot->root();
    const engine::Transform* playerRoot = PlayerRoot();
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = _hits[static_cast<size_t>(i)];
        // Keeps the minimum, so the order of the hits does not matter. A wall at 5 with a cushion
        // of 0.3 gives a target of 4.7.
        if (hit.distance < nearest && !IsIgnored(hit, pivotRoot, playerRoot)) {
            nearest = hit.distance;
            target = hit.distance - clipCushion;
            _protecting = true;
        }
    }

    // A NaN would feed itself through every later SmoothDamp, so both carried values are reset
    // before use.
    if (std::isnan(_moveVelocity)) _moveVelocity = 0.f;
    if (std::isnan(_currentDist)) _currentDist = fullDist;

    const float smooth = _currentDist > target ? clipMoveTime : returnTime;
    _currentDist = engine::Mathf::SmoothDamp(_currentDist, target, _moveVelocity, smooth, dt);
    // The lower bound covers a wall nearer than the cushion: a hit at 0.2 gives a target of -0.1,
    // which would put the camera in front of the pivot. The upper bound makes a shorter zoom apply
    // in the same frame instead of easing in.
    _currentDist = engine::Mathf::Clamp(_currentDist, closestDistance, fullDist);

    if (engine::Time::timeScale != 0.f) camObject->transform().SetLocalPosition({0.f, 0.f, -_currentDist});
}
