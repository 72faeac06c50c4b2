#pragma once
// The rectangle of an interface element, laid out in its parent's rectangle.
//
// Anchors (0..1 fractions of the parent's rectangle) fix a reference area in the parent; sizeDelta
// is how much larger than that area the element is, and anchoredPosition is where the element's
// pivot sits relative to the point of the area that the pivot names. The element's local position
// on its Transform always follows: setting the anchored position moves the Transform, and moving
// the Transform directly (a panel parked at (0, 4000, 0)) changes the anchored position. When the
// parent's rectangle changes size, children keep their anchored positions and move with their
// anchors, as a layout should. A RectTransform added to an existing object takes its anchored
// position from where the Transform already puts it.
//
// The root element of a screen-space canvas covers the screen (divided by the canvas's scale
// factor). A root without a canvas, or with a world-space one, takes its size from sizeDelta.
//
// Local coordinates have their origin at the pivot; rect() is the rectangle in them. Under a
// screen-overlay canvas world coordinates are screen pixels (origin bottom-left, y up).
#include <array>

#include "engine/content/Register.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;
class Canvas;
class Camera;

enum class RectAxis { Horizontal, Vertical };

// An authored field of a RectTransform that goes through its setters (see RectTransform.cpp).
struct RectField {
    RectTransform* owner = nullptr;
    int which = 0;
};
template <>
struct FieldCodec<RectField> {
    static void Read(const Json& j, RectField& v, LoadContext& ctx);
    static Json Write(const RectField& v);
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// What a refresh reads and writes sits on the first two cache lines (the anchors, pivot, size
// and what the last refresh saw); the authored-field hooks and the size listeners after them.
class alignas(64) RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
    // What the last refresh saw: to tell a direct move of the Transform from a parent resize.
    bool initialized_ = false;  // beside the component's own flags
    bool notifying_ = false;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
    Vector2 anchored_{0.f};
    Vector2 lastLocal_{0.f};
    const RectTransform* lastParent_ = nullptr;
    Rect lastParentRect_;
    Rect lastRect_;

public:
    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // How many times any element's anchors have been set, from 1 up: a reader that saw some
    // elements' anchors at one count knows them unchanged while the count stays.
    static uint64_t anchorWrites();
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);

    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 v);
    // The same for a caller that has just measured an element on the way up from this one (the
    // canvas, say) and got `ancestorRect`, nothing having changed since: the walk up to measure
    // the parent stops there instead of measuring that element again.
    void SetAnchoredPosition(Vector2 v, const RectTransform& ancestor, const Rect& ancestorRect);
    // Sets one axis (0: x, 1: y) of the anchored position and keeps the other as a refresh finds
    // it: what reading anchoredPosition() and setting it back with that axis changed does, with
    // the parent measured once instead of twice.
    void SetAnchoredPositionAxis(int axis, float v);
    Vector3 anchoredPosition3D();  // z is the local z
    void SetAnchoredPosition3D(Vector3 v);

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Anchors over the whole parent, offsets 0: the element covers its parent.
    void Stretch();
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // In local coordinates (origin at the pivot).
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners();
    void GetWorldCorners(Vector3* out);

    // The parent object's RectTransform, if it has one.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or above it.
    Canvas* canvas() const;

    // Brings the Transform and the derived values up to date with the parent's rectangle; with
    // `propagate` the children follow when this rectangle changed. Returns whether it changed.
    bool Refresh(bool propagate = true);
    // The same, given the parent's rectangle (null: no parent rectangle), for walks that carry it.
    bool RefreshWith(const Rect* parentRect, bool propagate);
    // The rectangle this element would have in a parent rectangle (null: as a root).
    Rect RectInParent(const Rect* parentRect) const {
        return parentRect ? RectIn(*parentRect, true) : RectIn({}, false);
    }
    // Refreshes this element and every ancestor from the root canvas down.
    void RefreshChain();

    void Awake() override;
    static void Describe(TypeBuilder<RectTransform>& t);
    // Used by the field codec.
    void ReadField(int which, const Json& j, LoadContext& ctx);
    Json WriteField(int which) const;

private:
    Vector2 AnchorReference(const Rect& parent, bool hasParent) const;
    Rect RectIn(const Rect& parent, bool hasParent) const;
    // rect(), taking `knownRect` as the rectangle of `known` when the walk up meets it.
    Rect RectKnowing(const RectTransform& known, const Rect& knownRect) const;
    Vector2 RootSize() const;
    void NotifySizeChanged();
    // RefreshWith for a caller that found the parent's element already (`parent`: the element
    // parentRect() gives now, null with no parent rectangle), and that passes this element's last
    // rectangle in `sameRect` when nothing it is measured by changed since that refresh.
    bool RefreshKnown(const Rect* parentRect, const RectTransform* parent, const Rect* sameRect, bool propagate);
    // Refresh, change, refresh again; `keepsSize`: the change moves the element without touching
    // anything its rectangle is measured by.
    // With `known` set, `*knownRect` is that element's rectangle now (see RectKnowing).
    template <class F>
    void RefreshAround(F&& change, bool keepsSize, const RectTransform* known = nullptr,
                       const Rect* knownRect = nullptr);

    RectField fAnchorMin_{this, 0}, fAnchorMax_{this, 1}, fPivot_{this, 2}, fSizeDelta_{this, 3}, fAnchored_{this, 4},
        fOffsetMin_{this, 5}, fOffsetMax_{this, 6}, fStretch_{this, 7};

public:
    // Raised when the rectangle's size changes (with OnRectTransformDimensionsChange on the
    // object's interface components).
    Event<> onSizeChanged;
};

// Conversions between screen points and element rectangles. The camera is the canvas's event
// camera (Canvas::eventCamera): null for screen-overlay canvases and for camera canvases without a
// camera, which are drawn as overlays.
class RectTransformUtility {
public:
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint, const Camera* cam = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
    // The screen-space bounding rectangle of an element (empty and far off when any corner lies
    // behind the camera).
    static Rect ScreenRect(RectTransform& rect, const Camera* cam = nullptr);
};

}  // namespace engine
