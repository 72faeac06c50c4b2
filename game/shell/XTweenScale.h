#pragma once
// A scale pulse on an interface element: while enabled, the element's scale swings between what it
// was and `pulseScale` times that, endlessly and in real time (it pulses over paused menus too).
// Switched off, it stops and leaves the scale where it was; its owner resets the scale.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class XTweenScale : public engine::Component {
    ENGINE_COMPONENT(XTweenScale)
public:
    float pulseScale = 1.15f;
    float duration = 0.5f;  // seconds of one swing

    bool pulsing() const { return tween_.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween tween_;
};
