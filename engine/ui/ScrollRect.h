#pragma once
// A scroll area: the content rectangle moves inside the viewport when dragged, along the allowed
// axes. Normalized positions run from 0 (left, bottom) to 1 (right, top) over the part of the
// content that does not fit. With inertia the content glides on after a drag and slows down;
// unless the movement is unrestricted the content never leaves the viewport's edges (elastic
// movement is kept within the edges too).
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll rect's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1.f;
    Vector2 velocity{0.f};
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = Vector2(0.f); }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View();
    // Content and view bounds in the view's local space.
    bool Bounds(Rect& view, Rect& contentBounds);
    void MoveContent(Vector2 viewDelta);
    // The move that keeps the content over the view after moving it by `delta`.
    Vector2 KeepInside(Vector2 delta);
    void SetAxis(int axis, float v);
    bool dragging_ = false;
    Vector2 lastLocal_{0.f};
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::MovementType, "Unrestricted", "Elastic", "Clamped");
