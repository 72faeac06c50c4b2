#pragma once
// Draws the eye to an element: a pulse of its scale between `PulseScaleMin` and `PulseScaleMax`, and
// a shine that sweeps across it every `ShineDelay` seconds. In scaled time: still while paused.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

class UIAttentionEffect : public engine::Component {
    ENGINE_COMPONENT(UIAttentionEffect)
public:
    bool UsePulse = true;
    float PulseSpeed = 2.f;
    float PulseScaleMin = 0.95f;
    float PulseScaleMax = 1.05f;
    engine::Ref<engine::RectTransform> ShineObject;
    float ShineSpeed = 1.f;
    float ShineDelay = 2.f;
    float ShineWidth = 200.f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    float _shineTimer = 0.f;
    engine::Vector3 _originalScale{1.f};
    bool _started = false;
};
