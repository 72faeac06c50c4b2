#pragma once
// The scene's handle on pointer input: the selected object and whether a pointer is over the
// interface. Pointer events are dispatched by the interface whether or not a scene holds an
// EventSystem; the component is what scenes and game code look for (EventSystem::current).
#include "engine/core/Handle.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem : public UIBehaviour {
    ENGINE_COMPONENT(EventSystem)
public:
    // The enabled event system (the most recently enabled one while several are).
    static EventSystem* current();

    int pixelDragThreshold = 10;

    Object* currentSelectedGameObject() const { return selectedObject(); }
    void SetSelectedGameObject(Object* o) { SetSelected(o); }
    // Over an element that catches pointers: the given pointer (a finger id, -1 the mouse), or any
    // pointer when none is given.
    bool IsPointerOverGameObject(int pointerId) const;
    bool IsPointerOverGameObject() const;

    static Object* selectedObject();
    static void SetSelected(Object* o);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
