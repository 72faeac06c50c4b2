/*
 * Drives the glow with two endless tweens, a fade and an optional scale, started on enable and
 * killed on disable. Both work from the colour and scale recorded in Awake.
 */
#include "game/EndlessDungeon/UI/UIPulseGlow.h"

#include "engine/content/Register.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

ENGINE_REGISTER(UIPulseGlow) {
    t.Field("minAlpha", &UIPulseGlow::minAlpha)
        .Field("maxAlpha", &UIPulseGlow::maxAlpha)
        .Field("pulseDuration", &UIPulseGlow::pulseDuration)
        .Field("pulseScale", &UIPulseGlow::pulseScale)
        .Field("minScale", &UIPulseGlow::minScale)
        .Field("maxScale", &UIPulseGlow::maxScale);
}

void UIPulseGlow::Awake() {
    _image = GetComponent<engine::Image>();
    // Recorded before a tween touches them; reading them at each start would build on a
    // half-finished pulse.
    if (engine::Image* img = _image.Get()) _baseColor = img->color;
    _baseScale = transform().localScale();
}

void UIPulseGlow::OnEnable() { StartPulseAnimation(); }

void UIPulseGlow::OnDisable() { StopPulseAnimation(); }

void UIPulseGlow::StartPulseAnimation() {
    // Ends the former tweens first, so a repeated start never leaves two fighting over one value.
    StopPulseAnimation();
    if (engine::Image* img = _image.Get()) {
        // Starting at minAlpha, the defaults rise to 0.85 in 0.9 s and return in another 0.9 s.
        img->color = engine::Color(_baseColor.r, _baseColor.g, _baseColor.b, minAlpha);
        _fade = engine::UiTweens::Fade(*img, maxAlpha, pulseDuration)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetUpdate(true);
    }
    if (pulseScale) {
        transform().SetLocalScale(_baseScale * minScale);
        _scale = engine::Tweens::Scale(transform(), _baseScale * maxScale, pulseDuration)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetUpdate(true);
    }
}

void UIPulseGlow::StopPulseAnimation() {
    _fade.Kill();
    _scale.Kill();
}
