/*
 * Turns pointer positions and direct sets into one stored number, and mirrors it in the anchors of
 * the fill and the handle. Pointer input becomes a normalized position, then a value in the range,
 * and ends in the same setter that code calls use. That setter limits the value, moves the visuals
 * and only then tells listeners, so a listener finds the anchors already updated. Changes of the
 * limits or of rounding pass through it too.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine {

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
}
ENGINE_REGISTER(Slider) { Slider::Describe(t); }

// The limits are ordered first, so a range with minValue above maxValue still works. NaN and
// infinities become the lower limit.
float Slider::Clamp(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) { Set(v, notify, value()); }

// `before` is the value as seen ahead of the change. With 8 in a range of 0 to 10, lowering the
// maximum to 5 compares 5 with 8 and notifies.
void Slider::Set(float v, bool notify, float before) {
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Changing the range keeps the value inside it, and reports when that moved it.
void Slider::SetMinValue(float v) {
    // Read before the limit changes, because value() clamps with the current limits and would hide
    // the move.
    float before = value();
    minValue_ = v;
    Set(before, true, before);
}
void Slider::SetMaxValue(float v) {
    float before = value();
    maxValue_ = v;
    Set(before, true, before);
}
void Slider::SetWholeNumbers(bool on) {
    float before = value();
    wholeNumbers_ = on;
    Set(before, true, before);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(n)); }

// Only the anchors on the sliding axis change. At n = 0.25 the fill spans 0 to 0.25 and the handle
// sits at 0.25; reversed, they are 0.75 to 1 and 0.75.
bool Slider::PlaceVisuals(float n, bool write) {
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    bool differs = false;
    if (RectTransform* f = fillRect.Get()) {
        Vector2 lo = f->anchorMin(), hi = f->anchorMax();
        lo[axis] = reversed ? 1.f - n : 0.f;
        hi[axis] = reversed ? 1.f : n;
        if (lo != f->anchorMin() || hi != f->anchorMax()) {
            differs = true;
            if (!write) return true;
            f->SetAnchors(lo, hi);
        }
    }
    if (RectTransform* h = handleRect.Get()) {
        Vector2 lo = h->anchorMin(), hi = h->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.f - n : n;
        if (lo != h->anchorMin() || hi != h->anchorMax()) {
            differs = true;
            if (!write) return true;
            h->SetAnchors(lo, hi);
        }
    }
    return differs;
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    // A health bar is set every frame, mostly to the value it shows already.
    if (placedAt_ == RectTransform::anchorWrites() && n == placedN_ && direction == placedDirection_ &&
        fillRect.Key() == placedFill_ && handleRect.Key() == placedHandle_)
        return;
    // Dropped before the move, so the old record does not outlive the early return below.
    placedAt_ = 0;
    PlaceVisuals(n, true);
    // Kept only when the targets now match (a size listener run by the move may have set them
    // again, and a NaN never matches).
    if (PlaceVisuals(n, false)) return;
    // The count is taken after the slider's own anchor writes, which would otherwise make the
    // record stale at once.
    placedAt_ = RectTransform::anchorWrites();
    placedN_ = n;
    placedDirection_ = direction;
    placedFill_ = fillRect.Key();
    placedHandle_ = handleRect.Key();
}

void Slider::OnEnable() {
    // Content fills value_ directly, bypassing the setter, so it is limited here, without
    // notifying.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!IsActive() || !IsInteractable()) return;
    // Measured along the area the fill (or the handle) moves in, else the slider itself.
    RectTransform* area = nullptr;
    if (RectTransform* f = fillRect.Get()) area = f->parentRect();
    if (!area)
        if (RectTransform* h = handleRect.Get()) area = h->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, nullptr, local)) return;
    Rect r = area->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    float size = vertical ? r.height : r.width;
    if (size <= 0.f) return;
    // With r.x = -50, a width of 200 and local.x = 0, n is 0.25, or 0.75 from right to left. A
    // pointer beyond either end is held at that end by SetNormalizedValue.
    float n = vertical ? (local.y - r.y) / size : (local.x - r.x) / size;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

}  // namespace engine
