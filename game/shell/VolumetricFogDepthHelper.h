#pragma once
// Keeps the realm's fog volume drawn right: gives its camera a depth texture and, when asked, lets
// the volume drift with the wind in game time.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class VolumetricFogDepthHelper : public engine::Component {
    ENGINE_COMPONENT(VolumetricFogDepthHelper)
public:
    bool _enableDepthTexture = true;
    bool _enableWindDrift = false;
    engine::Vector3 _windDirection{1.f, 0.f, 0.5f};
    float _windSpeed = 1.5f;  // units per second
    engine::Ref<engine::Object> _fogTargetTransform;
    engine::Ref<engine::Camera> _targetCamera;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
