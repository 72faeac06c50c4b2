/*
 * Holds a whole number within a range and shows it as a label, a fill bar and two step buttons.
 * The step buttons and picks on the bar both end in SetQuantity, which clamps the number and then
 * redraws through Refresh, so the widgets don't drift from the value. Initialize sets the maximum
 * and the starting number for a use, and Show switches the object on. Confirm and cancel each
 * raise their event first and switch the object off afterwards.
 */
#include "game/Inventory/StackQuantitySelector.h"

#include <algorithm>
#include <string>

#include "engine/content/Register.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(StackQuantitySelector) {
    t.Field("quantityFillBar", &StackQuantitySelector::quantityFillBar)
        .Field("quantityBarBackground", &StackQuantitySelector::quantityBarBackground)
        .Field("decreaseButton", &StackQuantitySelector::decreaseButton)
        .Field("increaseButton", &StackQuantitySelector::increaseButton)
        .Field("quantityDisplayText", &StackQuantitySelector::quantityDisplayText)
        .Field("confirmButton", &StackQuantitySelector::confirmButton)
        .Field("cancelButton", &StackQuantitySelector::cancelButton)
        .Field("minQuantity", &StackQuantitySelector::minQuantity)
        .Field("maxQuantity", &StackQuantitySelector::maxQuantity)
        .Field("currentQuantity", &StackQuantitySelector::currentQuantity);
}

namespace {
void ButtonSound() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}
}  // namespace

// Show calls this directly, in addition to the engine's own call, so wired_ makes the second run
// do nothing. Without it a click would reach its handler twice and one press would step by two.
void StackQuantitySelector::Awake() {
    if (wired_) return;
    wired_ = true;
    auto wire = [this](const engine::Ref<engine::Button>& button, void (StackQuantitySelector::*fn)()) {
        if (engine::Button* b = button.Get()) b->onClick.AddListener([this, fn] { (this->*fn)(); }, this);
    };
    wire(decreaseButton, &StackQuantitySelector::DecreaseQuantity);
    wire(increaseButton, &StackQuantitySelector::IncreaseQuantity);
    wire(confirmButton, &StackQuantitySelector::ConfirmQuantity);
    wire(cancelButton, &StackQuantitySelector::CancelQuantity);
}

void StackQuantitySelector::Initialize(int max, int initialQuantity) {
    maxQuantity = std::max(1, max);
    // The upper bound is never below minQuantity, because std::clamp is undefined when its low
    // bound exceeds its high one. With a range of 1 to 5, a starting value of 9 becomes 5.
    currentQuantity = std::clamp(initialQuantity, minQuantity, std::max(minQuantity, maxQuantity));
    Refresh();
}

void StackQuantitySelector::Show() {
    Awake();  // a selector shown for the first time wires its buttons here
    gameObject()->SetActive(true);
    Refresh();
}

void StackQuantitySelector::Hide() { gameObject()->SetActive(false); }

void StackQuantitySelector::Refresh() {
    if (engine::Text* text = quantityDisplayText.Get())
        text->text = std::to_string(currentQuantity) + " / " + std::to_string(maxQuantity);
    // 3 of 4 fills the bar to 0.75. The divisor is at least 1 because maxQuantity is a registered
    // field and may be zero when Initialize has not run.
    if (engine::Image* fill = quantityFillBar.Get())
        fill->SetFillAmount(static_cast<float>(currentQuantity) / static_cast<float>(std::max(1, maxQuantity)));
    if (engine::Button* minus = decreaseButton.Get()) minus->interactable = currentQuantity > minQuantity;
    if (engine::Button* plus = increaseButton.Get()) plus->interactable = currentQuantity < maxQuantity;
}

void StackQuantitySelector::SetQuantity(int quantity) {
    currentQuantity = std::clamp(quantity, minQuantity, std::max(minQuantity, maxQuantity));
    Refresh();
}

void StackQuantitySelector::IncreaseQuantity() {
    ButtonSound();
    SetQuantity(currentQuantity + 1);
}

void StackQuantitySelector::DecreaseQuantity() {
    ButtonSound();
    SetQuantity(currentQuantity - 1);
}

void StackQuantitySelector::ConfirmQuantity() {
    ButtonSound();
    // The event goes out before the hide, so a Show made by a listener during this call is undone
    // by the Hide that follows.
    OnQuantityConfirmed.Invoke(currentQuantity);
    Hide();
}

void StackQuantitySelector::CancelQuantity() {
    ButtonSound();
    OnQuantityCancelled.Invoke();
    Hide();
}

void StackQuantitySelector::SelectAt(engine::Vector2 screenPoint) {
    engine::Image* bar = quantityBarBackground.Get();
    auto* rect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    engine::Canvas* canvas = bar->GetComponentInParent<engine::Canvas>();
    // An overlay canvas has no camera of its own, so the conversion gets null there; the other
    // render modes pass the canvas's world camera.
    const engine::Camera* cam =
        canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay ? canvas->worldCamera.Get() : nullptr;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, cam, local)) return;
    const float width = rect->rect().width;
    if (width <= 0.f) return;
    // local.x is taken as an offset from the bar's middle, so half the width turns it into a
    // distance from the left edge. On a bar 200 wide, 40 gives (100 + 40) / 200 = 0.7, which picks
    // 7 of 10.
    const float t = engine::Mathf::Clamp01((width / 2.f + local.x) / width);
    // The far left rounds to 0 and is raised to 1; SetQuantity then applies minQuantity as well.
    // The clamp needs maxQuantity to be at least 1, which Initialize ensures.
    const int picked = std::clamp(engine::Mathf::RoundToInt(t * static_cast<float>(maxQuantity)), 1, maxQuantity);
    SetQuantity(picked);
}

void StackQuantitySelector::OnPointerDown(engine::PointerEventData& e) {
    engine::Image* bar = quantityBarBackground.Get();
    auto* rect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
    if (rect && engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, e.position, nullptr))
        SelectAt(e.position);
}

// Drags skip the containment test of a press, so a finger may slide past either end: Clamp01 then
// holds the pick at that end.
void StackQuantitySelector::OnBeginDrag(engine::PointerEventData& e) { SelectAt(e.position); }

void StackQuantitySelector::OnDrag(engine::PointerEventData& e) { SelectAt(e.position); }
