#pragma once
// Alpha and interaction for a whole subtree. Nested groups multiply their alphas and combine
// their flags (a group that ignores its parents starts afresh). A group that does not block
// raycasts lets pointers pass through its elements to what lies below; a group that is not
// interactable still catches pointers, but the buttons and other controls inside do not react.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Object;

class CanvasGroup : public UIBehaviour {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    unsigned uiRole() const override { return kCanvasGroup; }

    struct State {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // Folds this group into the state inherited from above.
    State Apply(const State& inherited) const;
    // The combined state of the enabled groups on an object and above it.
    static State Effective(const Object* o);
};

}  // namespace engine
