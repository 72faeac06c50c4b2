/*
 * Passes a pointer click to Press, which checks that the button is active and interactable before
 * invoking onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

ENGINE_REGISTER(Button) { t.Base<Selectable>().Field("onClick", &Button::onClick); }

bool Button::Press() {
    if (!IsActive() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
