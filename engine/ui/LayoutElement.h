#pragma once
// The layout protocol: components on an element report minimum, preferred and flexible sizes
// (-1: no opinion) with a priority; for each value the highest priority with an opinion wins,
// and among equal priorities the largest value. Layout groups read the result.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

class LayoutElement : public UIBehaviour, public ILayoutElement {
    ENGINE_COMPONENT(LayoutElement)
public:
    bool ignoreLayout = false;
    float minWidthValue = -1.f, minHeightValue = -1.f;
    float preferredWidthValue = -1.f, preferredHeightValue = -1.f;
    float flexibleWidthValue = -1.f, flexibleHeightValue = -1.f;
    int layoutPriorityValue = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return layoutPriorityValue; }
};

class LayoutUtility {
public:
    enum class Property { MinWidth, PreferredWidth, FlexibleWidth, MinHeight, PreferredHeight, FlexibleHeight };
    // The winning value among the enabled layout elements of the object, or `fallback` when none
    // has an opinion. `skip` leaves one element out (an element asking about its neighbours).
    static float GetLayoutProperty(const Object* o, Property p, float fallback, const ILayoutElement* skip = nullptr,
                                   int maxPriority = 1 << 30);
    static float GetMinWidth(const Object* o) { return GetLayoutProperty(o, Property::MinWidth, 0.f); }
    static float GetPreferredWidth(const Object* o);
    static float GetFlexibleWidth(const Object* o) { return GetLayoutProperty(o, Property::FlexibleWidth, 0.f); }
    static float GetMinHeight(const Object* o) { return GetLayoutProperty(o, Property::MinHeight, 0.f); }
    static float GetPreferredHeight(const Object* o);
    static float GetFlexibleHeight(const Object* o) { return GetLayoutProperty(o, Property::FlexibleHeight, 0.f); }
    // Whether a layout group leaves the element alone.
    static bool IgnoresLayout(const Object* o);
};

}  // namespace engine
