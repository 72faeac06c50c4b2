#pragma once
// A colour pulse on an interface text or image: while enabled, its colour swings between its own
// and `pulseColor`, endlessly and in real time. Switched off, it stops and gives the element its
// own colour back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class XTweenColor : public engine::Component {
    ENGINE_COMPONENT(XTweenColor)
public:
    engine::Color pulseColor{1.f, 1.f, 1.f, 0.35f};
    float duration = 0.6f;  // seconds of one swing

    bool pulsing() const { return tween_.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween tween_;
    engine::Color ownColor_{1.f};
    bool hasOwnColor_ = false;
};
