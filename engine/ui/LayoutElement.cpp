/*
 * Settles one value per layout property from the components on an object. GetLayoutProperty asks
 * each live, enabled ILayoutElement and keeps the winner; the preferred getters then raise it to
 * the minimum.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"

namespace engine {

ENGINE_REGISTER(LayoutElement) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::layoutPriorityValue);
}

float LayoutUtility::GetLayoutProperty(const Object* o, Property p, float fallback, const ILayoutElement* skip,
                                       int maxPriority) {
    if (!o) return fallback;
    float best = fallback;
    int bestPriority = -(1 << 30);
    bool any = false;
    for (auto& up : o->components()) {
        Component* c = up.get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || e == skip) continue;
        int prio = 0;
        // Stays -1, no opinion, if the query ends before a value is read, so that component is
        // passed over.
        float v = -1.f;
        Runtime::Guard(c, "layout query", [&] {
            prio = e->layoutPriority();
            if (prio > maxPriority) return;
            switch (p) {
                case Property::MinWidth: v = e->minWidth(); break;
                case Property::PreferredWidth: v = e->preferredWidth(); break;
                case Property::FlexibleWidth: v = e->flexibleWidth(); break;
                case Property::MinHeight: v = e->minHeight(); break;
                case Property::PreferredHeight: v = e->preferredHeight(); break;
                case Property::FlexibleHeight: v = e->flexibleHeight(); break;
            }
        });
        if (prio > maxPriority || v < 0.f) continue;
        // Values 50 at priority 1, then 30 and 40 at priority 2, give 40: priority decides first,
        // size only among equals. The first opinion is taken even when it is below the fallback.
        if (!any || prio > bestPriority || (prio == bestPriority && v > best)) {
            best = v;
            bestPriority = prio;
            any = true;
        }
    }
    return any ? best : fallback;
}

// The preferred size is never below the minimum.
float LayoutUtility::GetPreferredWidth(const Object* o) {
    // A minimum of 100 and a preferred width of 80 give 100; with no opinions the result is 0.
    return std::max(GetMinWidth(o), GetLayoutProperty(o, Property::PreferredWidth, 0.f));
}
float LayoutUtility::GetPreferredHeight(const Object* o) {
    return std::max(GetMinHeight(o), GetLayoutProperty(o, Property::PreferredHeight, 0.f));
}

// One enabled LayoutElement with the flag set is enough, whatever its priority. Unlike
// GetLayoutProperty, this needs an object that is not null.
bool LayoutUtility::IgnoresLayout(const Object* o) {
    for (auto& c : o->components())
        if (auto* e = dynamic_cast<const LayoutElement*>(c.get());
            e && e->alive() && e->isActiveAndEnabled() && e->ignoreLayout)
            return true;
    return false;
}

}  // namespace engine
