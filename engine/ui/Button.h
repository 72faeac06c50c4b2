#pragma once
// A button: a click (press and release on it) raises onClick, its authored calls first, then the
// listeners added in code.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
public:
    UIEvent<> onClick;

    // Raises onClick as a click would, with the same conditions (active, enabled, interactable).
    // Returns whether it did.
    bool Press();
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
