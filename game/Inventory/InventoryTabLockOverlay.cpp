/*
 * Covers a locked tab with its unlock offer and handles the purchase button. Show stores the tab
 * and the price and fills in the texts; OnUnlockClicked works from those stored values, so a tap
 * always concerns the offer shown last. The unlocking itself is left to Inventory::TryUnlockTab,
 * and the outcome appears as floating text, green for success and red otherwise.
 */
#include "game/Inventory/InventoryTabLockOverlay.h"

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(InventoryTabLockOverlay) {
    t.Field("overlayContainer", &InventoryTabLockOverlay::overlayContainer)
        .Field("titleText", &InventoryTabLockOverlay::titleText)
        .Field("descriptionText", &InventoryTabLockOverlay::descriptionText)
        .Field("gemCostText", &InventoryTabLockOverlay::gemCostText)
        .Field("gemIconImage", &InventoryTabLockOverlay::gemIconImage)
        .Field("unlockButton", &InventoryTabLockOverlay::unlockButton)
        .Field("tabIndex", &InventoryTabLockOverlay::tabIndex)
        .Field("gemCost", &InventoryTabLockOverlay::gemCost)
        .Method("OnUnlockClicked", &InventoryTabLockOverlay::OnUnlockClicked);
}

void InventoryTabLockOverlay::Awake() {
    // Without an assigned container the overlay switches its own object. The other methods repeat
    // this fallback, so they also work on an object whose Awake has not run yet.
    if (!overlayContainer) overlayContainer = engine::Ref<engine::Object>(gameObject());
    if (engine::Button* button = unlockButton.Get()) {
        // Both lists are emptied before the one listener is added. OnUnlockClicked is also
        // registered by name, so a binding made elsewhere could remain beside this one and run the
        // purchase twice on one tap.
        button->onClick.RemoveAllListeners();
        button->onClick.calls.clear();
        button->onClick.AddListener([this] { OnUnlockClicked(); }, this);
    }
}

bool InventoryTabLockOverlay::IsShown() const {
    const engine::Object* o = overlayContainer ? overlayContainer.Get() : gameObject();
    return o && o->activeSelf();
}

void InventoryTabLockOverlay::Hide() {
    if (engine::Object* o = overlayContainer ? overlayContainer.Get() : gameObject()) o->SetActive(false);
}

void InventoryTabLockOverlay::Show(int tab, int cost) {
    // Kept for the button, which receives no arguments when it is tapped.
    tabIndex = tab;
    gemCost = cost;
    engine::Object* o = overlayContainer ? overlayContainer.Get() : gameObject();
    if (o) o->SetActive(true);
    if (engine::Text* title = titleText.Get())
        title->text = VyLocalization::GetOr("UI_UnlockTab_Title", "Envanter Slotlarını Aç");
    if (engine::Text* desc = descriptionText.Get())
        desc->text = engine::Format::Indexed(
            VyLocalization::GetOr("UI_UnlockTab_Desc", "{0} Elmas karşılığında daha fazla slot açmak istiyor musunuz?"),
            {std::to_string(cost)});
    if (engine::Text* price = gemCostText.Get()) price->text = std::to_string(cost);
    // An icon that already has a sprite is left alone. Otherwise the interface's gem sprite is
    // used, or failing that the sprite of its gem icon.
    if (engine::Image* icon = gemIconImage.Get(); icon && icon->sprite.empty())
        if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
            if (!hud->GemSprite.empty())
                icon->sprite = hud->GemSprite;
            else if (engine::Image* gem = hud->GemIcon.Get())
                icon->sprite = gem->sprite;
        }
    // The price may have changed width, as from 50 to 150, so the row around it is laid out again
    // at once instead of showing the old spacing first.
    if (engine::Text* price = gemCostText.Get())
        if (engine::Transform* parent = price->transform().parent())
            if (auto* rect = parent->gameObject()->GetComponent<engine::RectTransform>())
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void InventoryTabLockOverlay::OnUnlockClicked() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    GameManager* hub = GameManager::Instance.Get();
    Inventory* inv = hub ? hub->inventory.Get() : nullptr;
    OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr;
    // Without an inventory or player stats the tap ends here, with the button sound as its only
    // effect.
    if (!inv || !stats) return;
    FeedbackManager* feedback = FeedbackManager::Instance.Get();
    // The store buys it for the tab's price (the one this overlay shows) and refreshes the slots,
    // which hides the overlay.
    if (stats->HasEnoughGem(gemCost) && inv->TryUnlockTab(tabIndex)) {
        if (feedback)
            feedback->ShowGlobalFloatingText(VyLocalization::GetOr("UI_UnlockTab_Success", "Slotlar Açıldı!"),
                                             {0.f, 1.f, 0.f, 1.f}, 2.5f, 45);
    } else if (feedback) {
        // Reached when the gems fall short, in which case TryUnlockTab was not called at all, and
        // also when that call returned false.
        std::string text = VyLocalization::GetOr("UI_NotEnoughGems", "");
        if (text.empty()) text = VyLocalization::GetOr("UI_Warn_NotEnoughGems", "Yetersiz elmas!");
        feedback->ShowGlobalFloatingText(text, {1.f, 0.f, 0.f, 1.f}, 2.f, 42);
    }
}
