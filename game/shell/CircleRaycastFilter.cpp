/*
 * Converts the screen point into the element's local space and measures its distance from the
 * local origin, reading the rectangle on each call so that resizing needs no update.
 */
#include "game/shell/CircleRaycastFilter.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(CircleRaycastFilter) {}

void CircleRaycastFilter::Awake() { _rectTransform = GetComponent<engine::RectTransform>(); }

bool CircleRaycastFilter::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    // With no rectangle there is no circle to test, so the press is let through.
    if (!_rectTransform) return true;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*_rectTransform, screenPoint, eventCamera,
                                                                          local))
        return false;
    const engine::Rect r = _rectTransform->rect();
    // A 200 by 100 element has a radius of 50: local (30, 40) lies exactly on the edge and passes,
    // (40, 40) at about 56.6 does not.
    return glm::length(local) <= std::min(r.width, r.height) * 0.5f;
}
