#pragma once
// The base of the controls a player presses (buttons, toggles, sliders, dropdowns, text fields).
// A control reacts only while it is active, enabled and interactable, and every canvas group above
// it allows interaction. It keeps the state a renderer tints it by.
#include "engine/content/Register.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;
};
void to_json(Json& j, const ColorBlock& c);
void from_json(const Json& j, ColorBlock& c);

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    ENGINE_COMPONENT(Selectable)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // Own flag and every canvas group above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // The tint a renderer applies to the target graphic now.
    Color currentTint() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnDisable() override;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace engine
