/*
 * Tracks the pointer over a control and derives from it the state and tint to show. The pointer
 * handlers only record two flags; the state is worked out afresh at each query from those flags,
 * the interactable settings and the EventSystem's selection, so there is no stored state to keep
 * in step.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void to_json(Json& j, const ColorBlock& c) {
    auto col = [](const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); };
    j = Json{{"normalColor", col(c.normalColor)},     {"highlightedColor", col(c.highlightedColor)},
             {"pressedColor", col(c.pressedColor)},   {"selectedColor", col(c.selectedColor)},
             {"disabledColor", col(c.disabledColor)}, {"colorMultiplier", c.colorMultiplier},
             {"fadeDuration", c.fadeDuration}};
}

// A missing key keeps the value c already has. Codec errors gather in ctx and the first is thrown
// at the end, by which time c may be partly changed.
void from_json(const Json& j, ColorBlock& c) {
    LoadContext ctx;
    auto col = [&](const char* key, Color& v) {
        if (j.contains(key)) FieldCodec<Vector4>::Read(j.at(key), v, ctx);
    };
    col("normalColor", c.normalColor);
    col("highlightedColor", c.highlightedColor);
    col("pressedColor", c.pressedColor);
    col("selectedColor", c.selectedColor);
    col("disabledColor", c.disabledColor);
    if (j.contains("colorMultiplier")) c.colorMultiplier = j.at("colorMultiplier").get<float>();
    if (j.contains("fadeDuration")) c.fadeDuration = j.at("fadeDuration").get<float>();
    if (!ctx.ok()) throw std::runtime_error(ctx.errors().front());
}

ENGINE_REGISTER(Selectable) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Effective(gameObject()).interactable; }

// The order of the tests is the priority: a selected control that is held down reports Pressed,
// and a disabled one reports Disabled whatever the pointer does.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (EventSystem::selectedObject() == gameObject()) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::currentTint() const {
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
        default: break;
    }
    return c * colors.colorMultiplier;
}

void Selectable::Select() { EventSystem::SetSelected(gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    // A press on a disabled control is not recorded, so enabling it during that press does not
    // make it look pressed.
    if (IsInteractable()) pointerDown_ = true;
}
// Clears without asking IsInteractable, so a control disabled while held does not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnDisable() { pointerDown_ = pointerInside_ = false; }

}  // namespace engine
