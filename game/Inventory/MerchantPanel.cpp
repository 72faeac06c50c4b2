/*
 * Fills the trade panel from a merchant's stock and keeps it and the gold labels in step with that
 * merchant. Opening marks the merchant as interacting, loads the slots and then listens for
 * restocks; closing undoes this in an order that matters. Slot i of the panel shows slot i of the
 * stock, so an index returned by the merchant can be used to find the slot on screen.
 */
#include "game/Inventory/MerchantPanel.h"

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Merchant.h"
#include "game/Inventory/MerchantItemSlot.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(MerchantPanel) {
    t.Field("merchantItemSlots", &MerchantPanel::merchantItemSlots)
        .Field("merchantPanelContainer", &MerchantPanel::merchantPanelContainer)
        .Field("playerGoldText", &MerchantPanel::playerGoldText)
        .Field("merchantGoldText", &MerchantPanel::merchantGoldText)
        .Field("animationDuration", &MerchantPanel::animationDuration)
        .Field("animationEase", &MerchantPanel::animationEase)
        .Method("OnClick_RefreshStore", &MerchantPanel::OnClick_RefreshStore)
        .Method("OnClick_ClosePanel", &MerchantPanel::OnClick_ClosePanel);
}

namespace {
void ButtonSound() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}
}  // namespace

void MerchantPanel::Awake() {
    if (merchantItemSlots.empty())
        for (MerchantItemSlot* slot : GetComponentsInChildren<MerchantItemSlot>(true))
            merchantItemSlots.emplace_back(slot);
    // Remembered so that OpenMerchantPanel can start from the authored scale, whatever an
    // animation left behind.
    _originalScale = Container()->transform().localScale();
}

// Without an assigned container the panel's own object is shown and hidden instead, so the result
// is never null.
engine::Object* MerchantPanel::Container() {
    engine::Object* container = merchantPanelContainer.Get();
    return container ? container : gameObject();
}

// A disabled panel must not go on reacting to restocks.
void MerchantPanel::OnDisable() { UnsubscribeFromMerchant(); }

void MerchantPanel::OpenMerchantPanel(Merchant* merchant) {
    _currentMerchant = engine::Ref<Merchant>(merchant);
    // Set before the stock is read: from here on a restock that falls due is queued, so the goods
    // do not change under the player through the cooldown alone.
    if (merchant) merchant->SetInteracting(true);
    engine::Object* container = Container();
    container->transform().SetLocalScale(_originalScale);
    container->SetActive(true);
    LoadMerchantItems();
    SubscribeToMerchant();
    UpdateGoldDisplay();
}

void MerchantPanel::CloseMerchantPanel() {
    // Stop listening first, because SetInteracting(false) may run a queued restock at once and its
    // event would reload and animate a panel that is closing. The reference is reset last, as both
    // steps before it need the merchant.
    UnsubscribeFromMerchant();
    if (Merchant* merchant = _currentMerchant.Get()) merchant->SetInteracting(false);
    Container()->SetActive(false);
    _currentMerchant.Reset();
}

void MerchantPanel::OnClick_ClosePanel() {
    ButtonSound();
    CloseMerchantPanel();
}

void MerchantPanel::LoadMerchantItems() { LoadMerchantItems(_currentMerchant.Get()); }

void MerchantPanel::LoadMerchantItems(Merchant* merchant) {
    if (!merchant) return;
    // Clear everything first, since the loop skips empty stock entries and would leave old items
    // standing in those slots.
    ClearAllSlots();
    const std::vector<MerchantInventorySlot>& stock = merchant->GetMerchantInventory();
    // The shorter list sets the limit: with 20 stock entries and 16 slots, the last 4 are not
    // shown.
    for (size_t i = 0; i < merchantItemSlots.size() && i < stock.size(); ++i)
        if (MerchantItemSlot* slot = merchantItemSlots[i].Get(); slot && !stock[i].IsEmpty())
            slot->SetItem(stock[i].itemInfo, stock[i].stackCount);
    UpdateGoldDisplay();
}

void MerchantPanel::ClearAllSlots() {
    for (const auto& ref : merchantItemSlots)
        if (MerchantItemSlot* slot = ref.Get()) slot->ClearSlot();
}

// Each label is updated on its own and keeps its text when its source is missing. The merchant's
// gold is read from _currentMerchant, even when LoadMerchantItems was given another one.
void MerchantPanel::UpdateGoldDisplay() {
    GameManager* hub = GameManager::Instance.Get();
    const OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr;
    if (engine::Text* text = playerGoldText.Get(); text && stats)
        text->text = engine::Format::Indexed(VyLocalization::GetOr("UI_YourGoldLabel", "Your Gold: {0}"),
                                          {engine::Format::Thousands(stats->SkorInt)});
    if (engine::Text* text = merchantGoldText.Get())
        if (const Merchant* merchant = _currentMerchant.Get())
            text->text = engine::Format::Indexed(VyLocalization::GetOr("UI_MerchantGoldLabel", "Merchant Gold: {0}"),
                                              {engine::Format::Thousands(merchant->CurrentGold())});
}

void MerchantPanel::SubscribeToMerchant() {
    Merchant* merchant = _currentMerchant.Get();
    // The flag keeps repeated calls from adding the handler twice, which would reload the panel
    // twice per restock.
    if (!merchant || subscribed_) return;
    merchant->OnMerchantRefresh.Add(this, &MerchantPanel::HandleMerchantRefresh);
    subscribed_ = true;
}

void MerchantPanel::UnsubscribeFromMerchant() {
    if (Merchant* merchant = _currentMerchant.Get()) merchant->OnMerchantRefresh.Remove(this);
    subscribed_ = false;
}

void MerchantPanel::HandleMerchantRefresh() {
    Merchant* merchant = _currentMerchant.Get();
    engine::Log::Info("[MerchantPanel] Automatic refresh detected for " +
                      (merchant ? merchant->gameObject()->name : std::string()) + ". Updating UI...");
    LoadMerchantItems();
    engine::Transform& t = Container()->transform();
    // End the running punch before starting the next, so that two do not work on the same scale.
    engine::Tweens::Kill(&t, true);
    engine::Tweens::PunchScale(t, engine::Vector3(0.05f), 0.3f, 5, 0.5f).SetUpdate(true);
}

void MerchantPanel::OnClick_RefreshStore() {
    ButtonSound();
    Merchant* merchant = _currentMerchant.Get();
    // The button obeys the same cooldown as the timed restock, but not the interacting flag, which
    // is set while the panel is open: RefreshStore is called directly instead of being queued.
    if (!merchant || !merchant->CanRefreshStore()) return;
    merchant->RefreshStore();
    LoadMerchantItems();
    engine::Transform& t = Container()->transform();
    // While subscribed, the restock above has already started the handler's smaller punch of 0.05;
    // it is ended here and replaced by the button's 0.1.
    engine::Tweens::Kill(&t, true);
    engine::Tweens::PunchScale(t, engine::Vector3(0.1f), 0.3f, 5, 0.5f).SetUpdate(true);
}

Merchant* MerchantPanel::GetCurrentMerchant() const { return _currentMerchant.Get(); }

MerchantItemSlot* MerchantPanel::GetMerchantItemSlot(int slotIndex) const {
    // Takes any index, including the -1 a refused sale returns, and gives null outside the list.
    if (slotIndex < 0 || slotIndex >= static_cast<int>(merchantItemSlots.size())) return nullptr;
    return merchantItemSlots[static_cast<size_t>(slotIndex)].Get();
}

engine::Transform& MerchantPanel::GetSlotTransform(int slotIndex) {
    MerchantItemSlot* slot = GetMerchantItemSlot(slotIndex);
    // Falls back to the panel's own transform, so callers always get a valid reference, though not
    // always a slot's.
    return slot ? slot->transform() : transform();
}

engine::Transform& MerchantPanel::GoldTextTransform() {
    engine::Text* text = merchantGoldText.Get();
    return text ? text->transform() : transform();
}
