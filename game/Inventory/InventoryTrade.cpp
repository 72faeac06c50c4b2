// Trading with a merchant through the inventory screen: the details of a stock slot or of one of
// the player's items, buying (all pieces fit or nothing happens) and selling within the merchant's
// purse, with the coins and items flying between the two panels.
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/CoinAnimationManager.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/ItemAnimationManager.h"
#include "game/Inventory/ItemDetailsPanel.h"
#include "game/Inventory/Merchant.h"
#include "game/Inventory/MerchantItemSlot.h"
#include "game/Inventory/MerchantPanel.h"
#include "game/Inventory/MerchantWarningUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

namespace {

// A missing object, or one without a RectTransform, counts as 100 x 100, so a flight still gets a
// usable icon size.
engine::Vector2 SizeOf(engine::Object* o) {
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->sizeDelta() : engine::Vector2(100.f, 100.f);
}

// The icon shows again when the stream lands and, in any case, 2 s of real time later.
template <class Widget>
void FlyStream(const std::string& sprite, engine::Vector3 from, Widget* target, engine::Vector2 size, int quantity) {
    // The callback holds a Ref and asks it again when it runs, because the widget may have been
    // destroyed by then, for example by another rebuild of the inventory widgets.
    engine::Ref<Widget> ref(target);
    auto show = [ref] {
        if (Widget* w = ref.Get()) w->SetIconVisible(true);
    };
    // Hiding has to come before the stream is started: with an empty sprite the stream calls show
    // at once, and hiding afterwards would leave the icon invisible until the timer below.
    target->SetIconVisible(false);
    ItemAnimationManager::Instance()->AnimateItemTransferStream(sprite, from, &target->transform(), size, quantity,
                                                                show);
    // The timer also covers a stream that does not report back, since a flight ends without its
    // callback when its icon is destroyed. With the manager's default timing the first icon lands
    // after 0.2 + 2.5 = 2.7 s, so the timer fires first and the later call merely sets the same
    // state again.
    engine::Tweens::DelayedCall(2.f, show, true).SetLink(target->gameObject());
}

// Call this after the gold has changed hands: player_gold is read from the record here, so it
// reports the balance after the trade.
void LogTrade(const char* event, const ItemInfo& item, int quantity, int total, const OyuncuUI& stats) {
    AnalyticsManager::LogEventWithParams(event, {{"item_name", item.name},
                                                 {"item_type", std::string(EnumText(item.itemType))},
                                                 {"item_quantity", quantity},
                                                 {"item_total_price", total},
                                                 {"player_gold", stats.SkorInt},
                                                 {"player_level", stats.OyuncuLeveli}});
}

}  // namespace

// A tenth of the buying price, rounded for one piece before any multiplication: a price of 47
// gives 4.7 and so 5, and ten pieces bring 50, not 47. A price of 4 rounds to 0.
int Inventory::SellPricePerPiece(const ItemInfo& item) {
    return engine::Mathf::RoundToInt(static_cast<float>(item.price) / 10.f);
}

void Inventory::ShowMerchantItemDetails(const ItemInfoPtr& itemInfo, MerchantItemSlot* merchantSlot) {
    ItemDetailsPanel* panel = itemDetailsPanel.Get();
    if (!panel || IsDetailsOpen()) return;
    panel->ShowMerchantItemDetails(itemInfo, merchantSlot);
}

void Inventory::ShowInventoryItemForSale(InventoryItem* item) {
    ItemDetailsPanel* panel = itemDetailsPanel.Get();
    if (!panel || IsDetailsOpen()) return;
    panel->ShowInventoryItemForSale(item);
}

// A panel's answer is final, even when it is null. Only without a panel are the merchants in the
// scene searched, and then the first one found within 5 units of the player is taken, which need
// not be the nearest.
Merchant* Inventory::FindCurrentMerchant() const {
    if (const MerchantPanel* panel = merchantPanel.Get()) return panel->GetCurrentMerchant();
    engine::Object* player = Player();
    if (!player) return nullptr;
    for (Merchant* merchant : engine::Runtime::Get().FindObjectsOfType<Merchant>())
        if (glm::distance(merchant->transform().position(), player->transform().position()) <= 5.f) return merchant;
    return nullptr;
}

void Inventory::ShowMerchantGoldWarning() { ShowWarning("Merchant doesn't have enough gold"); }

void Inventory::ShowWarning(const std::string& message) {
    if (MerchantWarningUI* popup = merchantWarningUI.Get()) {
        popup->ShowWarning(message);
        return;
    }
    engine::Log::Warning("[Inventory] MerchantWarningUI reference is missing!");
}

// Returns true once the goods are paid for and moved. The refusals all come before the first
// change, so a false result leaves gold, stock and inventory untouched.
bool Inventory::BuyItemFromMerchant(const ItemInfoPtr& item, MerchantItemSlot* merchantSlot, int quantity) {
    OyuncuUI* stats = Record();
    if (!item || !merchantSlot || !stats) return false;
    // Zero or less means one piece, and a request above the stack is cut to it: 10 asked from a
    // stack of 4 buys 4. The price and the room check below use this corrected number.
    quantity = quantity <= 0 ? 1 : std::min(quantity, merchantSlot->StackCount());
    const int total = item->price * quantity;
    if (stats->SkorInt < total) {
        stats->TetikleBuyuluMarketHatirlatma("YetersizAltinHatirlatma");
        return false;
    }
    // Every piece must find room before anything is paid or moved.
    if (!CanFitAll({{item, quantity}})) {
        if (WarningUI* toast = WarningUI::Instance.Get())
            toast->ShowError(VyLocalization::GetOr("UI_Warn_InvFull", "Inventory Full!"));
        engine::Log::Warning("[Inventory] Cannot buy " + item->itemName + " - Inventory is full!");
        return false;
    }
    stats->SkorInt -= total;
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
    const int landed = AddItemToInventory(item, true, quantity);
    MerchantPanel* panel = merchantPanel.Get();
    if (Merchant* merchant = panel ? panel->GetCurrentMerchant() : nullptr) merchant->PurchaseItem(item, quantity);
    const engine::Vector3 slotPosition = merchantSlot->transform().position();
    const engine::Vector2 slotSize = SizeOf(merchantSlot->gameObject());
    if (quantity < merchantSlot->StackCount())
        merchantSlot->TryRemoveFromStack(quantity);
    else
        merchantSlot->ClearSlot();
    // The widgets' counts reach the arrays first, so the rebuilt widgets show them.
    SaveInventory();
    RefreshInventoryUI();
    if (panel) panel->UpdateGoldDisplay();
    UpdateInventoryGoldDisplay();

    CoinAnimationManager* coins = CoinAnimationManager::Instance.Get();
    if (coins && inventoryPlayerGoldText && panel)
        coins->PlayCoinAnimationWithBounce(&inventoryPlayerGoldText->transform(), &panel->GoldTextTransform(), {});
    // The widget is looked up by index only now, since the refresh above may have replaced the one
    // that was there when the item was added.
    InventoryItemSlot* target = GetInventoryItemSlot(landed);
    if (target && target->item) FlyStream(item->icon, slotPosition, target->item.Get(), slotSize, quantity);
    LogTrade("item_bought", *item, quantity, total, *stats);
    return true;
}

// The merchant decides first. Until BuyItemFromPlayer accepts, nothing on the player's side has
// changed, so each early return leaves the item and the gold as they were.
bool Inventory::SellItemToMerchant(InventoryItem* item, int quantity) {
    if (!item || !item->ItemInfo) return false;
    // These values are taken up front because the slot is emptied and the widgets are rebuilt
    // before the log entry and the flight need them.
    const ItemInfoPtr info = item->ItemInfo;
    const std::string icon = info->icon;
    const engine::Vector3 from = item->transform().position();
    const engine::Vector2 size = SizeOf(item->gameObject());
    Merchant* merchant = FindCurrentMerchant();
    if (!merchant) return false;
    InventoryItemSlot* slot = item->inventoryItemSlot.Get();
    OyuncuUI* stats = Record();
    if (!slot) {
        engine::Log::Error("Item slot bulunamadı!");
        return false;
    }
    if (!stats) return false;
    quantity = quantity <= 0 ? 1 : std::min(quantity, slot->StackCount());
    std::string error;
    const int stockSlot = merchant->BuyItemFromPlayer(info, error, quantity);
    if (stockSlot == -1) {
        engine::Log::Warning("Item satılamadı: " + error);
        // The reason is recognised by its exact text, so these strings must match what the
        // merchant writes into error. Other reasons reach the log alone.
        if (error == "Merchant doesn't have enough gold")
            ShowMerchantGoldWarning();
        else if (error == "Merchant inventory is full")
            ShowWarning(error);
        return false;
    }
    const int paid = quantity * SellPricePerPiece(*info);
    stats->SkorInt += paid;
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
    if (quantity < slot->StackCount()) {
        slot->TryRemoveFromStack(quantity);
    } else {
        // When the whole stack goes, the entry in the arrays is cleared along with the widget, so
        // the save and rebuild below do not bring the item back.
        SetSlotEntry(slot->itemSlotIndex, nullptr, 1);
        slot->RemoveItem();
    }
    // The widgets' counts reach the arrays first, so the rebuilt widgets show them.
    SaveInventory();
    RefreshInventoryUI();
    MerchantPanel* panel = merchantPanel.Get();
    if (panel) panel->LoadMerchantItems(merchant);
    UpdateInventoryGoldDisplay();
    LogTrade("item_sold", *info, quantity, paid, *stats);

    CoinAnimationManager* coins = CoinAnimationManager::Instance.Get();
    if (coins && inventoryPlayerGoldText && panel)
        coins->PlayCoinAnimationWithBounce(&panel->GoldTextTransform(), &inventoryPlayerGoldText->transform(), {});
    if (panel && !icon.empty()) {
        MerchantItemSlot* target = panel->GetMerchantItemSlot(stockSlot);
        // The reloaded panel may show the piece elsewhere than in the returned slot. The names are
        // compared, then slots 0 to 19 are searched for the first match; with none, the sale
        // stands but no icon flies.
        if (!target || !target->CurrentItem() || target->CurrentItem()->name != info->name) {
            target = nullptr;
            for (int i = 0; i < 20 && !target; ++i)
                if (MerchantItemSlot* s = panel->GetMerchantItemSlot(i);
                    s && s->CurrentItem() && s->CurrentItem()->name == info->name)
                    target = s;
        }
        if (target) FlyStream(icon, from, target, size, quantity);
    }
    return true;
}
