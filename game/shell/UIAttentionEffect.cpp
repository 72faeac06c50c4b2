/*
 * Update runs two independent effects: a sine-driven scale on this object, and a separate shine
 * object that waits, crosses and hides again. Start records the rest scale, which the pulse
 * multiplies and OnDisable puts back.
 */
#include "game/shell/UIAttentionEffect.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(UIAttentionEffect) {
    t.Field("UsePulse", &UIAttentionEffect::UsePulse)
        .Field("PulseSpeed", &UIAttentionEffect::PulseSpeed)
        .Field("PulseScaleMin", &UIAttentionEffect::PulseScaleMin)
        .Field("PulseScaleMax", &UIAttentionEffect::PulseScaleMax)
        .Field("ShineObject", &UIAttentionEffect::ShineObject)
        .Field("ShineSpeed", &UIAttentionEffect::ShineSpeed)
        .Field("ShineDelay", &UIAttentionEffect::ShineDelay)
        .Field("ShineWidth", &UIAttentionEffect::ShineWidth);
}

void UIAttentionEffect::Start() {
    _originalScale = transform().localScale();
    _started = true;
    if (engine::RectTransform* shine = ShineObject.Get()) shine->gameObject()->SetActive(false);
}

void UIAttentionEffect::Update() {
    if (UsePulse) {
        // Maps the sine from -1..1 to 0..1: with limits 0.95 and 1.05, a sine of 0 gives t = 0.5
        // and a factor of 1.
        const float t =
            engine::Mathf::Clamp01((std::sin(static_cast<float>(engine::Time::time) * PulseSpeed) + 1.f) * 0.5f);
        transform().SetLocalScale(_originalScale * (PulseScaleMin + (PulseScaleMax - PulseScaleMin) * t));
    }
    engine::RectTransform* shine = ShineObject.Get();
    if (!shine) return;
    _shineTimer += engine::Time::deltaTime;
    // The timer is reset only when a sweep ends, so the delay runs from the end of one sweep to
    // the start of the next.
    if (_shineTimer < ShineDelay) return;
    if (!shine->gameObject()->activeSelf()) {
        shine->gameObject()->SetActive(true);
        shine->SetAnchoredPosition({-ShineWidth, 0.f});
    }
    engine::Vector2 p = shine->anchoredPosition();
    // At ShineSpeed 1 this is 500 units per second, so the 400 units from -200 to 200 take 0.8 s.
    p.x += ShineSpeed * 500.f * engine::Time::deltaTime;
    shine->SetAnchoredPosition(p);
    if (p.x > ShineWidth) {
        shine->gameObject()->SetActive(false);
        _shineTimer = 0.f;
    }
}

void UIAttentionEffect::OnDisable() {
    // Before Start the recorded scale is still the default 1, and restoring it would overwrite the
    // authored scale.
    if (_started) transform().SetLocalScale(_originalScale);
}
