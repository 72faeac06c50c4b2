/*
 * Moves a content rectangle behind a view rectangle, by dragging, by gliding after a drag, or by
 * setting a normalized position. The work is done in the view's local space: Bounds measures both
 * rectangles there, and MoveContent turns a move in that space into a change of the content's
 * anchored position. Drags and glides first pass their move through KeepInside; setting a position
 * does not. A drag leaves its velocity behind, and LateUpdate uses it up once the drag has ended.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER(ScrollRect) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}

RectTransform* ScrollRect::View() {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// The content's world corners are brought into the view's space and boxed, so a content with its
// own scale or rotation is measured as the view sees it. Returns false, with both outputs
// untouched, when either rectangle is missing.
bool ScrollRect::Bounds(Rect& view, Rect& bounds) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->rect();
    auto corners = c->GetWorldCorners();
    Vector2 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    for (auto& w : corners) {
        Vector3 l = v->transform().InverseTransformPoint(w);
        lo = glm::min(lo, Vector2(l.x, l.y));
        hi = glm::max(hi, Vector2(l.x, l.y));
    }
    bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

Vector2 ScrollRect::normalizedPosition() {
    Rect view, b;
    if (!Bounds(view, b)) return Vector2(0.f);
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = b.size()[axis] - view.size()[axis];
        float viewMin = axis == 0 ? view.xMin() : view.yMin();
        float contentMin = axis == 0 ? b.xMin() : b.yMin();
        // With content and view the same size the division would blow up, so the answer becomes 1
        // or 0 by whether the content starts before the view.
        if (std::fabs(hidden) < 1e-3f)
            out[axis] = viewMin > contentMin + 1e-3f ? 1.f : 0.f;
        else
            out[axis] = (viewMin - contentMin) / hidden;
    }
    return out;
}

// The inverse of normalizedPosition. With the view starting at 0, 200 units hidden and v = 0.5,
// the content should start at -100; if it starts at -200 it moves by +100. v is not clamped, and a
// move under 1e-4 raises no event.
void ScrollRect::SetAxis(int axis, float v) {
    Rect view, b;
    if (!Bounds(view, b)) return;
    float hidden = b.size()[axis] - view.size()[axis];
    float viewMin = axis == 0 ? view.xMin() : view.yMin();
    float contentMin = axis == 0 ? b.xMin() : b.yMin();
    float want = viewMin - v * hidden;
    Vector2 d(0.f);
    d[axis] = want - contentMin;
    if (std::fabs(d[axis]) < 1e-4f) return;
    MoveContent(d);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    // The axes are set in turn, so a listener can be called twice, the first time with y still at
    // its old value.
    SetAxis(0, v.x);
    SetAxis(1, v.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetAxis(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetAxis(1, v); }

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    // The view's local move, as a move in the content's parent.
    Vector3 w0 = v->transform().TransformPoint(Vector3(0.f));
    // Taking the difference of two mapped points cancels the offset between the spaces and leaves
    // their rotation and scale.
    Vector3 w1 = v->transform().TransformPoint(Vector3(viewDelta, 0.f));
    Transform* parent = c->transform().parent();
    Vector3 p0 = parent ? parent->InverseTransformPoint(w0) : w0;
    Vector3 p1 = parent ? parent->InverseTransformPoint(w1) : w1;
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2(p1.x - p0.x, p1.y - p0.y));
}

Vector2 ScrollRect::KeepInside(Vector2 delta) {
    if (movementType == MovementType::Unrestricted) return delta;
    Rect view, b;
    if (!Bounds(view, b)) return delta;
    Vector2 out = delta;
    for (int axis = 0; axis < 2; ++axis) {
        float vMin = axis == 0 ? view.xMin() : view.yMin(), vMax = axis == 0 ? view.xMax() : view.yMax();
        float cMin = (axis == 0 ? b.xMin() : b.yMin()) + delta[axis];
        float cMax = (axis == 0 ? b.xMax() : b.yMax()) + delta[axis];
        if (cMax - cMin <= vMax - vMin) {
            // Smaller than the view: held at the top (vertical) or the left (horizontal).
            out[axis] += axis == 0 ? vMin - cMin : vMax - cMax;
        } else if (cMin > vMin) {
            out[axis] += vMin - cMin;
        } else if (cMax < vMax) {
            out[axis] += vMax - cMax;
        }
    }
    return out;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !IsActive()) return;
    // From where the finger went down, so the content follows it from the first pixel.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.pressPosition, nullptr, local)) return;
    dragging_ = true;
    velocity = Vector2(0.f);
    lastLocal_ = local;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!dragging_ || !v || !IsActive()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, nullptr, local)) return;
    Vector2 d = local - lastLocal_;
    // Stored before the move is limited, so after pulling past an edge the content follows as soon
    // as the pointer turns back.
    lastLocal_ = local;
    if (!horizontal) d.x = 0.f;
    if (!vertical) d.y = 0.f;
    d = KeepInside(d);
    if (d == Vector2(0.f)) return;
    MoveContent(d);
    float dt = Time::unscaledDeltaTime;
    if (dt > 0.f) velocity = d / dt;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia || velocity == Vector2(0.f)) return;
    float dt = Time::unscaledDeltaTime;
    if (dt <= 0.f) return;
    Vector2 d = velocity * dt;
    if (!horizontal) d.x = 0.f;
    if (!vertical) d.y = 0.f;
    Vector2 kept = KeepInside(d);
    // The exact comparison works because KeepInside returns the move unchanged when no correction
    // is needed. An edge on one axis stops both.
    if (kept != d)
        velocity = Vector2(0.f);  // reached an edge
    else
        velocity *= std::pow(decelerationRate, dt);
    // Decay alone only approaches zero, so a speed under one unit per second is cut off to end the
    // glide.
    if (glm::length(velocity) < 1.f) velocity = Vector2(0.f);
    if (kept != Vector2(0.f)) {
        MoveContent(kept);
        onValueChanged.Invoke(normalizedPosition());
    }
}

// Without this a glide would carry on when the component is enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = Vector2(0.f);
}

}  // namespace engine
