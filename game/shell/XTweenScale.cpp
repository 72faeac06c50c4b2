/*
 * Starts an endless scale swing on its own transform when enabled and kills it when disabled.
 */
#include "game/shell/XTweenScale.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(XTweenScale) {
    t.Field("pulseScale", &XTweenScale::pulseScale).Field("duration", &XTweenScale::duration);
}

void XTweenScale::OnEnable() {
    tween_.Kill();
    engine::Transform& t = transform();
    // Relative to the current scale: enabled again at 1.1, the default pulse peaks at 1.265.
    tween_ = engine::Tweens::Scale(t, t.localScale() * pulseScale, duration)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetUpdate(true);
}

void XTweenScale::OnDisable() { tween_.Kill(); }
