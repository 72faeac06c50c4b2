/*
 * Drives the shard shop panel: it ties buy buttons to offers, shows prices and the balance, and
 * greys out what the player cannot afford. A click looks up the offer and hands it to the shop
 * manager, and the results come back through two static events that the panel listens to while it
 * is enabled. A fixed table covers the six standard slots, and custom slots go through the same
 * binding and refresh methods. Opening binds the buttons again and refreshes the display; closing
 * hides the panel and hands control back to the portal room.
 */
#include "game/EndlessDungeon/Shop/EndlessShardShopUI.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/EndlessDungeon/PortalKeeperManager.h"

// The registered names leave out the members' leading underscore. A member can be renamed in the
// code while its registered string stays the same.
ENGINE_REGISTER(EndlessShardShopUI) {
    using U = EndlessShardShopUI;
    t.Field("hudContainer", &U::_hudContainer)
        .Field("shardsBalanceText", &U::_shardsBalanceText)
        .Field("closeButton", &U::_closeButton)
        .Field("shopScrollRect", &U::_shopScrollRect)
        .Field("talentPointBuyButton", &U::_talentPointBuyButton)
        .Field("talentPointPriceText", &U::_talentPointPriceText)
        .Field("rareChestBuyButton", &U::_rareChestBuyButton)
        .Field("rareChestPriceText", &U::_rareChestPriceText)
        .Field("epicChestBuyButton", &U::_epicChestBuyButton)
        .Field("epicChestPriceText", &U::_epicChestPriceText)
        .Field("legendaryChestBuyButton", &U::_legendaryChestBuyButton)
        .Field("legendaryChestPriceText", &U::_legendaryChestPriceText)
        .Field("hpPotionBuyButton", &U::_hpPotionBuyButton)
        .Field("hpPotionPriceText", &U::_hpPotionPriceText)
        .Field("manaPotionBuyButton", &U::_manaPotionBuyButton)
        .Field("manaPotionPriceText", &U::_manaPotionPriceText)
        .Field("shardsIconImage", &U::shardsIconImage)
        .Field("offersContainer", &U::offersContainer)
        .Method("OpenShop", &U::OpenShop)
        .Method("CloseShop", &U::CloseShop);
}

namespace {

// Ties a slot's button and price label to its offer. The member pointers belong to no particular
// panel, so one constant table serves whichever instance applies them with this->*.
struct FixedBinding {
    engine::Ref<engine::Button> EndlessShardShopUI::*button;
    engine::Ref<engine::Text> EndlessShardShopUI::*price;
    ShardShopOfferType type;
    const char* id;
    int fallback;
};

// Both binding and refreshing loop over this table, so a new standard slot needs one row here and
// its two members. The last number is the price used while the shop manager or the offer cannot be
// found; it equals the default offer's cost.
const FixedBinding kFixed[] = {
    {&EndlessShardShopUI::_talentPointBuyButton, &EndlessShardShopUI::_talentPointPriceText,
     ShardShopOfferType::TalentPoint, "offer_talent_point", 150},
    {&EndlessShardShopUI::_rareChestBuyButton, &EndlessShardShopUI::_rareChestPriceText, ShardShopOfferType::RareChest,
     "offer_rare_chest", 100},
    {&EndlessShardShopUI::_epicChestBuyButton, &EndlessShardShopUI::_epicChestPriceText, ShardShopOfferType::EpicChest,
     "offer_epic_chest", 300},
    {&EndlessShardShopUI::_legendaryChestBuyButton, &EndlessShardShopUI::_legendaryChestPriceText,
     ShardShopOfferType::LegendaryChest, "offer_legendary_chest", 750},
    {&EndlessShardShopUI::_hpPotionBuyButton, &EndlessShardShopUI::_hpPotionPriceText,
     ShardShopOfferType::HealthPotionPack, "offer_hp_potions", 50},
    {&EndlessShardShopUI::_manaPotionBuyButton, &EndlessShardShopUI::_manaPotionPriceText,
     ShardShopOfferType::ManaPotionPack, "offer_mana_potions", 50},
};

// Paths are tried in order, and a slash steps down into a child. A path that exists but lacks the
// wanted component does not end the search; the next one is tried.
template <class T>
T* AtChild(engine::Object* root, std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (engine::Transform* t = root->transform().Find(p))
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace

void EndlessShardShopUI::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    FindPrefabReferences();
    RegisterButtonListeners();
}

void EndlessShardShopUI::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// Repeating the work of Awake does no harm: the search fills only empty references, and binding
// clears old listeners first.
void EndlessShardShopUI::Start() {
    FindPrefabReferences();
    RegisterButtonListeners();
    // Hides the container only when it is a separate object. Switching off this object instead
    // would also disable the component and drop its event listeners.
    if (engine::Object* c = _hudContainer.Get(); c && c != gameObject()) c->SetActive(false);
}

// The refresh comes after subscribing and picks up balance changes that happened while the panel
// was disabled.
void EndlessShardShopUI::OnEnable() {
    RegisterButtonListeners();
    EndlessMetaManager::OnShardsChanged.Add(this, &EndlessShardShopUI::UpdateShardsBalance);
    EndlessShardShopManager::OnPurchaseSuccessful.Add(this, &EndlessShardShopUI::OnPurchase);
    RefreshUI();
}

// The events are static and outlive this panel, so a listener left behind would still be called
// after the panel is gone.
void EndlessShardShopUI::OnDisable() {
    EndlessMetaManager::OnShardsChanged.Remove(this);
    EndlessShardShopManager::OnPurchaseSuccessful.Remove(this);
}

// References that are already set are kept. Buy buttons and price labels are not searched for
// here; a slot without them is simply passed over later.
void EndlessShardShopUI::FindPrefabReferences() {
    engine::Object* root = gameObject();
    if (!_hudContainer)
        for (const char* name : {"HUDContainer", "ShopContainer", "ContentContainer", "PanelRoot"})
            if (engine::Transform* t = root->transform().Find(name)) {
                _hudContainer = t->gameObject();
                break;
            }
    if (!_closeButton)
        _closeButton =
            AtChild<engine::Button>(root, {"CloseButton", "UI_Button_Close_X", "Close_Button", "Header/CloseButton",
                                           "HUDContainer/CloseButton", "HUDContainer/UI_Button_Close_X"});
    if (!_shardsBalanceText)
        _shardsBalanceText = AtChild<engine::Text>(
            root, {"BalanceContainer/ShardsBalanceText", "ShardsBalance", "BalanceText", "Header/ShardsBalanceText",
                   "HUDContainer/BalanceContainer/ShardsBalanceText"});
    if (!_shopScrollRect) _shopScrollRect = root->GetComponentInChildren<engine::ScrollRect>(true);
}

// May be called repeatedly for the same button, as enabling, starting and opening all do. Clearing
// first keeps one click from buying twice, but it also removes listeners added to the button
// elsewhere.
void EndlessShardShopUI::BindOfferButton(engine::Button* button, ShardShopOfferType offerType,
                                         const std::string& offerId) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    // Type and id are captured by value and the offer is looked up at the click. An offer pointer
    // held from binding time could dangle once the list changes, and a new price would be missed.
    button->onClick.AddListener([offerType, offerId] {
        EndlessShardShopManager* shop = EndlessShardShopManager::Instance.Get();
        if (!shop) return;
        if (const ShardShopOffer* offer = shop->FindOffer(offerType, offerId)) {
            shop->TryPurchaseOffer(offer);
            return;
        }
        // The name is read by the enum's number, so the list of names must keep the order of the
        // enum values.
        engine::Log::Warning(fmt::format("[EndlessShardShopUI] Mağaza teklifi bulunamadı: {} ({})",
                                         engine::EnumNames<ShardShopOfferType>::names[static_cast<int>(offerType)],
                                         offerId));
    });
}

void EndlessShardShopUI::RegisterButtonListeners() {
    if (engine::Button* close = _closeButton.Get()) {
        // The button may outlive the panel. The handle then comes back empty and the click does
        // nothing, where a captured this would dangle.
        engine::Ref<EndlessShardShopUI> self = this;
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([self] {
            if (EndlessShardShopUI* ui = self.Get()) ui->CloseShop();
        });
    }
    for (const FixedBinding& b : kFixed) BindOfferButton((this->*b.button).Get(), b.type, b.id);
    for (const CustomShopSlot& slot : _customSlots) BindOfferButton(slot.buyButton.Get(), slot.offerType, slot.offerId);
}

// The current offer's cost takes precedence over the fallback. With a cost of 300, a balance of
// 250 shows "300" and disables the button, while a balance of exactly 300 enables it.
void EndlessShardShopUI::UpdateSlotState(engine::Button* button, engine::Text* priceText, ShardShopOfferType offerType,
                                         const std::string& offerId, int fallbackCost, int currentShards) {
    int price = fallbackCost;
    if (EndlessShardShopManager* shop = EndlessShardShopManager::Instance.Get())
        if (const ShardShopOffer* offer = shop->FindOffer(offerType, offerId)) price = offer->shardCost;
    // A price of 0 means there is no cost to show, so the label keeps its earlier text.
    if (priceText && price > 0) priceText->text = engine::Format::Thousands(price);
    if (button) button->interactable = currentShards >= price;
}

void EndlessShardShopUI::UpdateAllOfferBindings(int currentShards) {
    for (const FixedBinding& b : kFixed)
        UpdateSlotState((this->*b.button).Get(), (this->*b.price).Get(), b.type, b.id, b.fallback, currentShards);
    // Custom slots carry no fallback price, hence the 0: their labels stay as they are until an
    // offer is found.
    for (const CustomShopSlot& slot : _customSlots)
        UpdateSlotState(slot.buyButton.Get(), slot.priceText.Get(), slot.offerType, slot.offerId, 0, currentShards);
}

void EndlessShardShopUI::UpdateShardsBalance(int shards) {
    if (engine::Text* text = _shardsBalanceText.Get()) text->text = engine::Format::Thousands(shards);
}

// The balance is read once, so the label and the buttons agree. Without a meta manager it counts
// as 0, which disables every slot that has a price above zero.
void EndlessShardShopUI::RefreshUI() {
    const int balance = EndlessMetaManager::_instance ? EndlessMetaManager::_instance->AbyssShards() : 0;
    UpdateShardsBalance(balance);
    UpdateAllOfferBindings(balance);
}

void EndlessShardShopUI::OpenShop() {
    RegisterButtonListeners();
    engine::Object* panel = hudContainer();
    // The panel is made active before the scroll view is reset and the list refreshed, so both
    // work on a visible panel. As last sibling it is drawn over its neighbours.
    panel->SetActive(true);
    if (panel != gameObject()) panel->transform().SetAsLastSibling();
    ResetScrollPosition();
    // Layout of a panel just shown may be settled only later in the frame and move the content
    // again, so the reset is repeated one frame on.
    StartCoroutine(ResetScrollNextFrame());
    RefreshUI();
}

// With a separate container this object stays active and keeps listening. Otherwise the whole
// object is switched off, which also runs OnDisable and removes the event listeners. The room is
// asked for its own panel after the shop is hidden, so the two do not overlap.
void EndlessShardShopUI::CloseShop() {
    if (engine::Object* c = _hudContainer.Get(); c && c != gameObject())
        c->SetActive(false);
    else
        gameObject()->SetActive(false);
    if (PortalKeeperManager* room = PortalKeeperManager::Instance.Get()) room->ReopenPortalKeeperPanel();
}

void EndlessShardShopUI::ResetScrollPosition() {
    if (!_shopScrollRect) _shopScrollRect = gameObject()->GetComponentInChildren<engine::ScrollRect>(true);
    engine::ScrollRect* scroll = _shopScrollRect.Get();
    if (!scroll) return;
    // Leftover momentum from an earlier drag would carry the list away from the position set next.
    scroll->StopMovement();
    // Vertical positions count from the bottom, so 1 is the top of the list; horizontally, 0 is
    // the left edge.
    scroll->SetVerticalNormalizedPosition(1.f);
    scroll->SetHorizontalNormalizedPosition(0.f);
    // Sets the content's own offset as well, changing the height alone and keeping x as the layout
    // has it.
    if (engine::RectTransform* content = scroll->content.Get()) {
        engine::Vector2 p = content->anchoredPosition();
        content->SetAnchoredPosition({p.x, 0.f});
    }
}

engine::Routine EndlessShardShopUI::ResetScrollNextFrame() {
    co_await engine::NextFrame();
    ResetScrollPosition();
}
