#pragma once
// A fade of an interface image or text: each time it is enabled its alpha runs from `from` to `to`
// over `duration` seconds of real time (once, or back and forth with `yoyo`), so a screen fade plays
// while the game is paused too. Switched off, it stops where it is.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class XTweenAlpha : public engine::Component {
    ENGINE_COMPONENT(XTweenAlpha)
public:
    float from = 0.f;
    float to = 1.f;
    float duration = 1.f;
    bool yoyo = true;  // back to `from` after reaching `to`

    bool fading() const { return tween_.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween tween_;
};
