/*
 * Decides whether a screen point hits the element by its distance to a rounded rectangle. The
 * setter keeps the radius fraction in 0..0.5, and OnValidate sends the field through it. The rect
 * transform is looked up in Awake, or at the query if still unset.
 */
#include "game/shell/RoundedRaycastFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(RoundedRaycastFilter) {
    t.Field("_cornerRadiusNormalized", &RoundedRaycastFilter::_cornerRadiusNormalized);
}

void RoundedRaycastFilter::Awake() { _rectTransform = GetComponent<engine::RectTransform>(); }

void RoundedRaycastFilter::OnValidate() { SetCornerRadiusNormalized(_cornerRadiusNormalized); }

void RoundedRaycastFilter::SetCornerRadiusNormalized(float v) { _cornerRadiusNormalized = std::clamp(v, 0.f, 0.5f); }

bool RoundedRaycastFilter::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    // With no rect there is no shape to test, so the point is let through.
    if (!_rectTransform) return true;
    engine::Vector2 p;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*_rectTransform, screenPoint, eventCamera, p))
        return false;
    const engine::Rect r = _rectTransform->rect();
    if (r.width <= 0.f || r.height <= 0.f) return false;
    // Signed distance to the rounded rectangle centred on the pivot.
    const float c = std::min(r.width, r.height) * _cornerRadiusNormalized;
    // Example: 200 x 100 at 0.1 gives c = 10. Point (99, 49) has q = (9, 9) and distance 12.7 - 10
    // = 2.7, outside; (99, 0) has q = (9, -40) and distance 9 - 10 = -1, inside.
    const engine::Vector2 q = glm::abs(p) - engine::Vector2(r.width, r.height) * 0.5f + engine::Vector2(c);
    const float distance = glm::length(glm::max(q, engine::Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - c;
    return distance <= 0.f;
}
