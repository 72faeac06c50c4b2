#pragma once
// Keeps the gameplay camera in front of walls. It places the first camera below it on the backward
// axis of the camera's parent (the pivot, the rig itself in the game) at the distance of the zoom
// level, shortened by a sphere probe against walls and lengthened by a mount's camera offset while
// the player rides. The zoom level comes from the options slider and lives in the plain store
// under "KameraMesafeSeviyesi" (10 when absent): distance = 12.23 + factor x (level - 10).
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"

namespace engine {
class Slider;
}  // namespace engine

class ProtectCameraFromWallClip : public engine::Component {
    ENGINE_COMPONENT(ProtectCameraFromWallClip)
public:
    static constexpr const char* kLevelKey = "KameraMesafeSeviyesi";
    static constexpr int kDefaultLevel = 10;
    static constexpr float kBaseDistance = 12.23f;  // the distance of level 10
    static constexpr float kMountOffsetSmoothTime = 0.4f;

    engine::Ref<engine::Slider> KameraMesafeSlider;
    float clipMoveTime = 0.05f;  // smooth time while the camera moves in
    float returnTime = 0.4f;     // smooth time while it moves back out
    float sphereCastRadius = 0.1f;
    float clipCushion = 0.3f;
    bool visualiseInEditor = false;  // kept for the content; nothing is drawn headless
    float closestDistance = 0.1f;
    std::string dontClipTag = "Player";
    int collisionLayerMask = ~(1 << 2);
    float kameraYaklastirmaKatsayisi = 0.4f;
    int kameraMesafeSeviyesi = 5;  // replaced at start by the stored level
    float mountCameraDistanceOffset = 0.f;
    float targetMountCameraDistanceOffset = 0.f;  // written by the mount code
    float offsetVelocity = 0.f;

    // An obstacle shortened the distance in the last frame.
    bool protecting() const { return _protecting; }
    float originalDist() const { return _originalDist; }
    float currentDist() const { return _currentDist; }
    engine::Transform* cam() const { return _cam.Get() ? &_cam->transform() : nullptr; }

    void SetMountCameraOffset(float offsetValue) { targetMountCameraDistanceOffset = offsetValue; }
    // Moves the zoom level by -deltaAmount: positive values bring the camera closer.
    void AdjustZoom(float deltaAmount);
    // Applies the slider's value (every slider change).
    void ValueChangeCheck();
    // Reads the stored zoom level.
    void Yukle();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float DistanceForLevel(float level) const { return kBaseDistance + kameraYaklastirmaKatsayisi * (level - 10.f); }
    bool IsIgnored(const engine::RaycastHit& hit, const engine::Transform* pivotRoot,
                   const engine::Transform* playerRoot) const;
    engine::Transform* PlayerRoot();

    engine::Ref<engine::Object> _cam;  // the camera's object; its parent is the pivot
    engine::Ref<engine::Object> _player;
    float _originalDist = 0.f;
    float _moveVelocity = 0.f;
    float _currentDist = 0.f;
    bool _protecting = false;
    int _sliderListener = 0;
    bool _warnedNoCamera = false;
    std::array<engine::RaycastHit, 32> _hits{};
};
