/*
 * Sets a panel's offsets from the gap between its anchors and the screen's safe area. Start looks
 * up the rect transform and runs Refresh; Update runs it again only when the orientation and then
 * the safe area differ from the last ones seen. Refresh converts two corners of the safe area into
 * the parent's local space, so the gaps are in the same units as the offsets.
 */
#include "game/shell/SafeAreaPadding.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/SafeAreaGeometry.h"

ENGINE_REGISTER(SafeAreaPadding) {
    t.Field("applyLeft", &SafeAreaPadding::applyLeft)
        .Field("applyRight", &SafeAreaPadding::applyRight)
        .Field("applyTop", &SafeAreaPadding::applyTop)
        .Field("applyBottom", &SafeAreaPadding::applyBottom)
        .Field("paddingMultiplier", &SafeAreaPadding::paddingMultiplier);
}

using engine::Vector2;

void SafeAreaPadding::Start() {
    _rectTransform = GetComponent<engine::RectTransform>();
    Refresh();
}

void SafeAreaPadding::Update() {
    // The last orientation starts as Unknown, so the first Update normally gets past this line;
    // the safe-area comparison then avoids repeating the refresh done in Start.
    if (engine::Screen::orientation == _lastOrientation) return;
    _lastOrientation = engine::Screen::orientation;
    const engine::Rect area = engine::Screen::safeArea();
    if (!safe_area::SameRect(area, _lastSafeArea)) Refresh();
}

void SafeAreaPadding::Refresh() {
    const engine::Rect area = engine::Screen::safeArea();
    _lastSafeArea = area;
    if (!_rectTransform) return;
    engine::RectTransform* parent = safe_area::ParentRect(*_rectTransform);
    const engine::Camera* cam = safe_area::ConversionCamera(*_rectTransform);
    if (!parent || !safe_area::HasCanvas(*_rectTransform)) return;
    Vector2 pMin, pMax;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {area.x, area.y}, cam, pMin);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *parent, {area.x + area.width, area.y + area.height}, cam, pMax);
    const engine::Rect r = parent->rect();
    const Vector2 aMin = glm::clamp(_rectTransform->anchorMin(), Vector2(0.f), Vector2(1.f));
    const Vector2 aMax = glm::clamp(_rectTransform->anchorMax(), Vector2(0.f), Vector2(1.f));
    // Example: a parent from -500 to 500, anchor 0 and a safe left edge at -440 give a gap of 60,
    // and 30 after the 0.5 multiplier. An anchor already inside the safe area gives a negative
    // gap, which max turns into 0.
    const float left = paddingMultiplier * std::max(0.f, pMin.x - (r.x + r.width * aMin.x));
    const float bottom = paddingMultiplier * std::max(0.f, pMin.y - (r.y + r.height * aMin.y));
    // The upper offsets point inward when negative, hence min: a safe right edge at 440 against an
    // anchor at 500 gives -60, then -30.
    const float right = paddingMultiplier * std::min(0.f, pMax.x - (r.x + r.width * aMax.x));
    const float top = paddingMultiplier * std::min(0.f, pMax.y - (r.y + r.height * aMax.y));
    const Vector2 oldMin = _rectTransform->offsetMin(), oldMax = _rectTransform->offsetMax();
    // Offsets are replaced, not added to, so repeated refreshes do not pile up. A side that is not
    // applied keeps its current offset.
    _rectTransform->SetOffsetMin({applyLeft ? left : oldMin.x, applyBottom ? bottom : oldMin.y});
    _rectTransform->SetOffsetMax({applyRight ? right : oldMax.x, applyTop ? top : oldMax.y});
}
