/*
 * Computes the alpha and interaction flags that apply to an object by folding the groups on it and
 * its ancestors, outermost first. Effective starts the recursion, and Apply merges one group into
 * the state so far.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Apply(const State& in) const {
    State base = ignoreParentGroups ? State{} : in;
    // Alpha is clamped before multiplying, so a group set to 3 counts as 1; 0.5 inside 0.5 gives
    // 0.25. A flag turned off above stays off below.
    return {base.alpha * Mathf::Clamp01(alpha), base.interactable && interactable,
            base.blocksRaycasts && blocksRaycasts};
}

namespace {
// Outermost groups first, without a list: the state above is folded in before this object's.
CanvasGroup::State Fold(const Transform* t) {
    bool ignoresAbove = false;
    for (auto& c : t->gameObject()->components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->alive() && g->enabled())
            ignoresAbove = ignoresAbove || g->ignoreParentGroups;
    // Apply would throw away the inherited state at an ignoring group anyway, so stopping here
    // only saves the walk up the parents.
    CanvasGroup::State s = ignoresAbove || !t->parent() ? CanvasGroup::State{} : Fold(t->parent());
    for (auto& c : t->gameObject()->components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->alive() && g->enabled()) s = g->Apply(s);
    return s;
}
}  // namespace

CanvasGroup::State CanvasGroup::Effective(const Object* o) { return o ? Fold(&o->transform()) : State{}; }

}  // namespace engine
