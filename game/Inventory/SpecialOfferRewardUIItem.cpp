/*
 * Fills one reward cell and opens the item's preview when it is clicked. Setup stores the item and
 * the optional parent for the details, then wires the button; OnItemClicked reads both later.
 * Setup can run again on the same cell, since each run replaces what the last one stored and
 * wired.
 */
#include "game/Inventory/SpecialOfferRewardUIItem.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(SpecialOfferRewardUIItem) {
    t.Field("IconImage", &SpecialOfferRewardUIItem::IconImage)
        .Field("AmountText", &SpecialOfferRewardUIItem::AmountText)
        .Field("ClickButton", &SpecialOfferRewardUIItem::ClickButton)
        .Method("OnItemClicked", &SpecialOfferRewardUIItem::OnItemClicked);
}

void SpecialOfferRewardUIItem::Setup(const std::string& icon, int amount, const ItemInfoPtr& itemInfo,
                                     engine::Transform* detailsParentOverride) {
    if (engine::Image* image = IconImage.Get()) image->sprite = icon;
    _currentItem = itemInfo;
    // Held as a handle because the click comes later, when the parent may be gone; the preview
    // then gets a null parent.
    _detailsParentOverride =
        engine::Ref<engine::Object>(detailsParentOverride ? detailsParentOverride->gameObject() : nullptr);
    if (!itemInfo)
        engine::Log::Error("[SpecialOfferRewardUIItem] Setup called with NULL ItemInfo (icon: " + icon + ")");
    // An amount of 3 shows "x3"; zero or less leaves the text blank.
    if (engine::Text* text = AmountText.Get()) text->text = amount > 0 ? "x" + std::to_string(amount) : std::string();
    engine::Button* button = ClickButton.Get();
    if (!button) {
        engine::Log::Error("[SpecialOfferRewardUIItem] ClickButton is missing on " + gameObject()->name);
        return;
    }
    // Without this a second Setup would make one click run OnItemClicked twice. With no item the
    // button ends up without a listener.
    button->onClick.RemoveAllListeners();
    button->onClick.calls.clear();
    if (itemInfo) button->onClick.AddListener([this] { OnItemClicked(); }, this);
}

void SpecialOfferRewardUIItem::OnItemClicked() {
    // The method is also registered by name, so it can be reached without a stored item.
    if (!_currentItem) {
        engine::Log::Error(
            "[SpecialOfferRewardUIItem] Clicked but _currentItem is NULL! This should not happen if listener was added "
            "correctly.");
        return;
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    GameManager* hub = GameManager::Instance.Get();
    Inventory* inv = hub ? hub->inventory.Get() : nullptr;
    if (!inv) {
        engine::Log::Error("[SpecialOfferRewardUIItem] GameManager or Inventory is null!");
        return;
    }
    engine::Object* parent = _detailsParentOverride.Get();
    inv->ShowPreviewItemDetails(_currentItem, parent ? &parent->transform() : nullptr);
}
