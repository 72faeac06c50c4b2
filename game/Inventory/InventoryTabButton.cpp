/*
 * Paints a tab button from the state the inventory passes in, and forwards clicks and item drops
 * to that inventory. A dragged item over the button enlarges and tints it; leaving or dropping
 * runs ResetHover, which eases both back. Awake records the resting scale, and the scale tweens
 * are all measured from that value. They use unscaled time, because the open screen stops the game
 * clock.
 */
#include "game/Inventory/InventoryTabButton.h"

#include "engine/content/Register.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(InventoryTabButton) {
    t.Field("tabIndex", &InventoryTabButton::tabIndex)
        .Field("notificationIndicator", &InventoryTabButton::notificationIndicator)
        .Field("buttonImage", &InventoryTabButton::buttonImage)
        .Field("activeColor", &InventoryTabButton::activeColor)
        .Field("inactiveColor", &InventoryTabButton::inactiveColor)
        .Field("hoverColor", &InventoryTabButton::hoverColor)
        .Field("lockIndicator", &InventoryTabButton::lockIndicator)
        .Field("tabNumberText", &InventoryTabButton::tabNumberText)
        .Field("inventory", &InventoryTabButton::inventory)
        .Method("OnClick", &InventoryTabButton::OnClick);
}

void InventoryTabButton::Awake() {
    rectTransform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    originalScale = transform().localScale();
    // A text on the button's own object is passed over. Refresh switches the number's object off
    // for a locked tab, and with such a text that would hide the whole button.
    if (!tabNumberText)
        for (engine::Text* text : GetComponentsInChildren<engine::Text>(true))
            if (text->gameObject() != gameObject()) {
                tabNumberText = engine::Ref<engine::Text>(text);
                break;
            }
    if (!buttonImage) buttonImage = engine::Ref<engine::Image>(GetComponent<engine::Image>());
}

::Inventory* InventoryTabButton::Owner() {
    // Looked up on first need and then kept, so a button without an assigned inventory still finds
    // the game manager's.
    if (!inventory)
        if (GameManager* hub = GameManager::Instance.Get()) inventory = hub->inventory;
    return inventory.Get();
}

void InventoryTabButton::OnClick() {
    SetNotification(false);
    if (::Inventory* inv = Owner()) inv->OnTabClicked(tabIndex);
}

void InventoryTabButton::SetNotification(bool active) {
    if (engine::Object* dot = notificationIndicator.Get()) dot->SetActive(active);
}

void InventoryTabButton::Refresh(bool isCurrent, bool unlocked) {
    if (engine::Object* lock = lockIndicator.Get()) lock->SetActive(!unlocked);
    if (engine::Text* number = tabNumberText.Get()) number->gameObject()->SetActive(unlocked);
    // A locked tab has the inactive colour here even while it is the current one.
    if (engine::Image* img = buttonImage.Get()) img->color = isCurrent && unlocked ? activeColor : inactiveColor;
}

void InventoryTabButton::ResetHover() {
    isDragHovering = false;
    // The enlarging tween may still be running, and two tweens must not drive the same scale.
    engine::Tweens::Kill(&transform());
    engine::Tweens::Scale(transform(), originalScale, 0.15f).SetEase(engine::Ease::OutQuad).SetUpdate(true);
    const ::Inventory* inv = inventory.Get();
    const bool current = inv && inv->currentTabIndex == tabIndex;
    if (engine::Image* img = buttonImage.Get())
        engine::UiTweens::Color(*img, current ? activeColor : inactiveColor, 0.15f).SetUpdate(true);
}

void InventoryTabButton::PunchAfterMove() {
    engine::Tweens::Kill(&transform());
    // A drop has just started ResetHover's shrink, so the scale may be anywhere up to about 1.15
    // times the resting one. Snapping it back first makes the bounce end at the resting size.
    transform().SetLocalScale(originalScale);
    engine::Tweens::PunchScale(transform(), engine::Vector3(0.15f), 0.25f, 8, 0.5f).SetUpdate(true);
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

void InventoryTabButton::OnPointerEnter(engine::PointerEventData& e) {
    if (!e.dragging || !e.pointerDrag || !e.pointerDrag->GetComponent<InventoryItem>()) return;
    isDragHovering = true;
    engine::Tweens::Kill(&transform());
    engine::Tweens::Scale(transform(), originalScale * 1.15f, 0.15f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    if (engine::Image* img = buttonImage.Get()) engine::UiTweens::Color(*img, hoverColor, 0.15f).SetUpdate(true);
}

void InventoryTabButton::OnPointerExit(engine::PointerEventData&) {
    if (isDragHovering) ResetHover();
}

void InventoryTabButton::OnDrop(engine::PointerEventData& e) {
    // Runs before the checks, so the button does not stay enlarged when the dropped object is no
    // item. It also has to precede the move, whose bounce replaces this tween.
    ResetHover();
    InventoryItem* dragged = e.pointerDrag ? e.pointerDrag->GetComponent<InventoryItem>() : nullptr;
    if (!dragged) return;
    if (::Inventory* inv = Owner()) inv->DropOnTabButton(this, dragged);
}
