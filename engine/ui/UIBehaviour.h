#pragma once
// The base of the interface components. It tells the hit test and the layout what a component is
// without a cast per role, and receives the size changes of its element.
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    // What the hit test and the visibility walk look for on an object.
    enum Role : unsigned {
        kNone = 0,
        kGraphic = 1,
        kCanvasGroup = 2,
        kCanvas = 4,
        kMask = 8,
    };
    virtual unsigned uiRole() const { return kNone; }

    bool IsActive() const { return isActiveAndEnabled(); }
    RectTransform* rectTransform() const;

    // The element's rectangle changed size (its own setters, its parent's size, the screen).
    virtual void OnRectTransformDimensionsChange() {}
};

}  // namespace engine
