/*
 * Saves the graphic's colour when enabled, pulses away from it, and writes it back when disabled.
 */
#include "game/shell/XTweenColor.h"

#include "engine/content/Register.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTweens.h"

ENGINE_REGISTER(XTweenColor) {
    t.Field("pulseColor", &XTweenColor::pulseColor).Field("duration", &XTweenColor::duration);
}

void XTweenColor::OnEnable() {
    tween_.Kill();
    engine::Graphic* graphic = GetComponent<engine::Graphic>();
    if (!graphic) return;
    // Must be read before the tween starts, or a half-pulsed colour would be saved.
    ownColor_ = graphic->color;
    hasOwnColor_ = true;
    tween_ = engine::UiTweens::Color(*graphic, pulseColor, duration)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetUpdate(true);
}

void XTweenColor::OnDisable() {
    tween_.Kill();
    // The flag skips the restore when OnEnable found no graphic and so saved no colour.
    if (engine::Graphic* graphic = GetComponent<engine::Graphic>(); graphic && hasOwnColor_) graphic->color = ownColor_;
    hasOwnColor_ = false;
}
