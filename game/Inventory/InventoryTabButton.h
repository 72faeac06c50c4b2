#pragma once
// One tab button of the inventory screen: shows its tab's number or lock, the current tab's colour,
// and a dot for items that arrived in its tab while another one was on screen. It also takes drops:
// an item dragged onto it moves to the first empty slot of its tab.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class Inventory;

class InventoryTabButton : public engine::Component,
                           public engine::IDropHandler,
                           public engine::IPointerEnterHandler,
                           public engine::IPointerExitHandler {
    ENGINE_COMPONENT(InventoryTabButton)
public:
    int tabIndex = 0;
    engine::Ref<engine::Object> notificationIndicator;
    engine::Ref<engine::Image> buttonImage;
    engine::Color activeColor{1.f, 1.f, 1.f, 1.f};
    engine::Color inactiveColor{0.7f, 0.7f, 0.7f, 1.f};
    engine::Color hoverColor{0.9f, 1.f, 0.9f, 1.f};
    engine::Ref<engine::Object> lockIndicator;
    engine::Ref<engine::Text> tabNumberText;  // the first text below it when not authored
    engine::Ref<::Inventory> inventory;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector3 originalScale{1.f};
    bool isDragHovering = false;

    // The button's click: shows its tab and hides its dot.
    void OnClick();
    void SetNotification(bool active);
    void Refresh(bool isCurrent, bool unlocked);
    // Back to the normal size and colour after a hover (also on a drop).
    void ResetHover();
    // The little bounce after an item moved into this tab.
    void PunchAfterMove();

    void OnDrop(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void Awake() override;

private:
    ::Inventory* Owner();
};
