#pragma once
// A pulsing glow for an interface image: its alpha (and optionally its scale) swings back and
// forth in unscaled time while the object is enabled.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

class UIPulseGlow : public engine::Component {
    ENGINE_COMPONENT(UIPulseGlow)
public:
    float minAlpha = 0.35f;
    float maxAlpha = 0.85f;
    float pulseDuration = 0.9f;
    bool pulseScale = false;
    float minScale = 0.96f;
    float maxScale = 1.04f;
    engine::Ref<engine::Image> _image;
    engine::Color _baseColor{1.f, 1.f, 1.f, 1.f};
    engine::Vector3 _baseScale{1.f};

    void StartPulseAnimation();
    void StopPulseAnimation();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween _fade, _scale;
};
