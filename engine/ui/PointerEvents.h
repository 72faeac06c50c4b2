#pragma once
// What a pointer event carries, and the handler interfaces a component implements to receive one.
//
// A component takes part by deriving from a handler interface beside engine::Component:
//
//   class SlotDrop : public engine::Component, public engine::IDropHandler {
//       ENGINE_COMPONENT(SlotDrop)
//   public:
//       void OnDrop(engine::PointerEventData& e) override { ... e.pointerDrag ... }
//   };
//
// Press, release, click, drag and drop go to the first object, from the element under the pointer
// up through its parents, that has an active and enabled component with the handler; enter and
// exit go to every object of the chain that the pointer entered or left.
#include "engine/core/Math.h"

namespace engine {

class Object;
class Camera;

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = 0;  // the finger (0, 1, ...) or -1 for the mouse
    PointerButton button = PointerButton::Left;
    Vector2 position{0.f};       // screen pixels, origin bottom-left
    Vector2 delta{0.f};          // since the previous event of this pointer
    Vector2 pressPosition{0.f};  // where the pointer went down
    bool dragging = false;
    int clickCount = 0;
    // Valid during the call only: the element under the pointer, the object that took the press,
    // the object being dragged and the innermost object the pointer is over.
    Object* pointerCurrentRaycast = nullptr;
    Object* pointerPress = nullptr;
    Object* pointerDrag = nullptr;
    Object* pointerEnter = nullptr;
    // A handler may mark the event as used (for its own bookkeeping; dispatch does not change).
    bool used = false;
};

struct IEventHandler {
    virtual ~IEventHandler() = default;
};
struct IPointerDownHandler : virtual IEventHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler : virtual IEventHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventHandler {
    virtual void OnDrop(PointerEventData& e) = 0;
};

// Asked before an element is taken as hit: false lets the pointer pass through to what lies below
// (round buttons, masked images). The camera is null for screen-overlay canvases.
struct IRaycastFilter {
    virtual ~IRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

}  // namespace engine
