/*
 * Stretches a rect over its parent, then converts two opposite screen corners into the parent's
 * space and uses their distances from the parent's edges as offsets. Update compares the current
 * screen with the values the last Apply stored, so the conversion is repeated only after a change.
 */
#include "game/shell/FullscreenUnderSafeArea.h"

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/SafeAreaGeometry.h"

ENGINE_REGISTER(FullscreenUnderSafeArea) {}

using engine::Vector2;

void FullscreenUnderSafeArea::Awake() { _rectTransform = GetComponent<engine::RectTransform>(); }

void FullscreenUnderSafeArea::OnEnable() {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    Apply();
}

void FullscreenUnderSafeArea::Start() { Apply(); }

void FullscreenUnderSafeArea::Update() {
    if (engine::Screen::orientation != _lastOrientation || engine::Screen::width() != _lastScreenWidth ||
        engine::Screen::height() != _lastScreenHeight ||
        !safe_area::SameRect(engine::Screen::safeArea(), _lastSafeArea))
        Apply();
}

void FullscreenUnderSafeArea::Apply() {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    // Leaving before the screen values are stored keeps the comparison in Update unequal, so an
    // element without a canvas or parent rect yet is tried again next frame.
    if (!_rectTransform || !safe_area::HasCanvas(*_rectTransform)) return;
    engine::RectTransform* parent = safe_area::ParentRect(*_rectTransform);
    if (!parent) return;
    _lastOrientation = engine::Screen::orientation;
    _lastSafeArea = engine::Screen::safeArea();
    _lastScreenWidth = engine::Screen::width();
    _lastScreenHeight = engine::Screen::height();
    _rectTransform->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    const engine::Camera* cam = safe_area::ConversionCamera(*_rectTransform);
    Vector2 p0, p1;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {0.f, 0.f}, cam, p0) ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *parent, {static_cast<float>(_lastScreenWidth), static_cast<float>(_lastScreenHeight)}, cam, p1))
        return;
    const engine::Rect r = parent->rect();
    // With a parent whose xMin is -500 and a screen corner at -540, the offset is -40: the element
    // reaches 40 units past the parent's left edge.
    _rectTransform->SetOffsetMin({p0.x - r.xMin(), p0.y - r.yMin()});
    _rectTransform->SetOffsetMax({p1.x - r.xMax(), p1.y - r.yMax()});
}
