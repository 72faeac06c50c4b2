#pragma once
// The small quantity bar of the item details: minus, plus, a bar that takes taps and drags, and
// confirm and cancel. It hands the chosen quantity to whoever listens and hides itself.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class StackQuantitySelector : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler {
    ENGINE_COMPONENT(StackQuantitySelector)
public:
    engine::Ref<engine::Image> quantityFillBar, quantityBarBackground;
    engine::Ref<engine::Button> decreaseButton, increaseButton;
    engine::Ref<engine::Text> quantityDisplayText;
    engine::Ref<engine::Button> confirmButton, cancelButton;
    int minQuantity = 1;
    int maxQuantity = 1;
    int currentQuantity = 1;
    engine::Event<int> OnQuantityConfirmed;
    engine::Event<> OnQuantityCancelled;

    void Initialize(int max, int initialQuantity);
    void Show();
    void Hide();
    void IncreaseQuantity();
    void DecreaseQuantity();
    void SetQuantity(int quantity);
    int GetSelectedQuantity() const { return currentQuantity; }
    void ConfirmQuantity();
    void CancelQuantity();
    // A press or a drag on the bar at a screen point picks the share of the maximum under it.
    void SelectAt(engine::Vector2 screenPoint);

    // Presses and drags that land on the bar's background (the buttons take their own).
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void Awake() override;

private:
    void Refresh();
    bool wired_ = false;
};
