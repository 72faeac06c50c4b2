#pragma once
// Single-instance managers: the first copy becomes Instance; a later copy destroys its whole object
// (dead at once, so its Start and Update never run).
//
//   static inline engine::Ref<GameManager> Instance;
//   void Awake() override { if (!engine::ClaimInstance(Instance, this)) return; ... }
//   void OnDestroy() override { engine::ReleaseInstance(Instance, this); }
#include "engine/core/Component.h"

namespace engine {

template <class T>
bool ClaimInstance(Ref<T>& instance, T* self, bool destroyWholeObject = true) {
    T* current = instance.Get();
    if (current && current != self) {
        if (destroyWholeObject)
            Destroy(self->gameObject());
        else
            Destroy(static_cast<Component*>(self));
        return false;
    }
    instance = Ref<T>(self);
    return true;
}

template <class T>
void ReleaseInstance(Ref<T>& instance, T* self) {
    // The slot already reads empty once its target died; clear it only if it still names us.
    T* current = instance.Get();
    if (!current || current == self) instance.Reset();
}

}  // namespace engine
