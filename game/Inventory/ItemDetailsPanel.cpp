/*
 * Shows one item and offers the actions that fit how it was opened. Opening records the source (an
 * inventory widget, or a merchant's item and slot), sets the buttons, fills in texts and prices
 * and then activates the panel; the click handlers work from that record and hand trades,
 * equipping and chests on to the inventory and the chest controller, while disenchanting is rolled
 * and paid out here. Closing kills the panel's tweens and deactivates the object but leaves the
 * record, which the next opening replaces.
 */
#include "game/Inventory/ItemDetailsPanel.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/Inventory/ChestOpeningController.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/ItemAnimationManager.h"
#include "game/Inventory/LootManager.h"
#include "game/Inventory/MerchantItemSlot.h"
#include "game/Inventory/StackQuantitySelector.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/ProfessionManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(ItemDetailsPanel) {
    t.Field("equipButton", &ItemDetailsPanel::equipButton)
        .Field("unEquipButton", &ItemDetailsPanel::unEquipButton)
        .Field("buyButton", &ItemDetailsPanel::buyButton)
        .Field("sellButton", &ItemDetailsPanel::sellButton)
        .Field("learnButton", &ItemDetailsPanel::learnButton)
        .Field("unlockButton", &ItemDetailsPanel::unlockButton)
        .Field("disenchantButton", &ItemDetailsPanel::disenchantButton)
        .Field("gemIconSprite", &ItemDetailsPanel::gemIconSprite)
        .Field("itemIcon", &ItemDetailsPanel::itemIcon)
        .Field("StatSlotTopLeft", &ItemDetailsPanel::StatSlotTopLeft)
        .Field("StatSlotTopRight", &ItemDetailsPanel::StatSlotTopRight)
        .Field("StatSlotBottomCenter", &ItemDetailsPanel::StatSlotBottomCenter)
        .Field("itemNameText", &ItemDetailsPanel::itemNameText)
        .Field("itemDescriptionText", &ItemDetailsPanel::itemDescriptionText)
        .Field("itemRarityText", &ItemDetailsPanel::itemRarityText)
        .Field("itemPriceText", &ItemDetailsPanel::itemPriceText)
        .Field("sellPriceText", &ItemDetailsPanel::sellPriceText)
        .Field("itemDamageBonusText", &ItemDetailsPanel::itemDamageBonusText)
        .Field("itemDefenseBonusText", &ItemDetailsPanel::itemDefenseBonusText)
        .Field("itemHealthBonusText", &ItemDetailsPanel::itemHealthBonusText)
        .Field("itemHealthRegenerationBonusText", &ItemDetailsPanel::itemHealthRegenerationBonusText)
        .Field("itemManaBonusText", &ItemDetailsPanel::itemManaBonusText)
        .Field("itemManaRegenerationBonusText", &ItemDetailsPanel::itemManaRegenerationBonusText)
        .Field("itemStaminaBonusText", &ItemDetailsPanel::itemStaminaBonusText)
        .Field("itemStaminaRegenerationBonusText", &ItemDetailsPanel::itemStaminaRegenerationBonusText)
        .Field("itemCriticalChanceBonusText", &ItemDetailsPanel::itemCriticalChanceBonusText)
        .Field("itemCriticalDamageBonusText", &ItemDetailsPanel::itemCriticalDamageBonusText)
        .Field("itemMovementSpeedBonusText", &ItemDetailsPanel::itemMovementSpeedBonusText)
        .Field("itemAbilityDamageBonusText", &ItemDetailsPanel::itemAbilityDamageBonusText)
        .Field("warningText", &ItemDetailsPanel::warningText)
        .Field("recipeWarningText", &ItemDetailsPanel::recipeWarningText)
        .Field("stackQuantitySelector", &ItemDetailsPanel::stackQuantitySelector)
        .Field("scrollRect", &ItemDetailsPanel::scrollRect)
        .Method("OnClick_EquipItem", &ItemDetailsPanel::OnClick_EquipItem)
        .Method("OnClick_UnEquipItem", &ItemDetailsPanel::OnClick_UnEquipItem)
        .Method("OnClick_BuyItem", &ItemDetailsPanel::OnClick_BuyItem)
        .Method("OnClick_SellItem", &ItemDetailsPanel::OnClick_SellItem)
        .Method("OnClick_LearnRecipe", &ItemDetailsPanel::OnClick_LearnRecipe)
        .Method("OnClick_UnlockChest", &ItemDetailsPanel::OnClick_UnlockChest)
        .Method("OnClick_DisenchantItem", &ItemDetailsPanel::OnClick_DisenchantItem)
        .Method("CloseItemDetails", &ItemDetailsPanel::CloseItemDetails);
}

namespace {

using Type = ItemInfo::ItemType;

void ButtonSound() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

// Looked up anew on each use; it is null without a game manager or an inventory, so callers must
// check.
Inventory* Inv() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->inventory.Get() : nullptr;
}

void CentreText(const std::string& text, const engine::Color& color, float duration, int size) {
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->ShowGlobalFloatingText(text, color, duration, size);
}

void SetShown(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(on);
}

void SetShown(const engine::Ref<engine::Text>& text, bool on) {
    if (engine::Text* t = text.Get()) t->gameObject()->SetActive(on);
}

std::string Number(float v, bool isFloat) {
    return isFloat ? engine::Format::Fixed(v, 1) : std::to_string(engine::Mathf::RoundToInt(v));
}

// The crafting service's first Blacksmithing recipe that makes the item: the same definition, the
// same item name or the same asset.
std::optional<ItemDetailsPanel::RecipeView> BlacksmithingRecipeFor(const CraftingManager& crafting,
                                                                   const ItemInfoPtr& item) {
    for (const CraftingRecipePtr& recipe : crafting.blacksmithingRecipes) {
        // Empty entries and recipes without a result are passed over. The item itself is
        // dereferenced unchecked, so the caller has to rule out null first.
        const ItemInfoPtr& result = recipe ? recipe->resultItem : nullptr;
        if (!result) continue;
        if (result == item || result->itemName == item->itemName || result->name == item->name) {
            ItemDetailsPanel::RecipeView view;
            for (const RecipeIngredient& ingredient : recipe->ingredients)
                view.ingredients.emplace_back(ingredient.item, ingredient.quantity);
            view.experienceGained = recipe->experienceGained;
            return view;
        }
    }
    return std::nullopt;
}

// After `delay` seconds of real time, a message still shown shrinks away and hides; the call is
// bound to the panel, so closing it stops the call.
void HideLater(engine::Text* text, float delay, ItemDetailsPanel* panel) {
    // Two waits lie ahead, the delay and the shrinking, and the text may be destroyed in either,
    // so each callback asks the reference again.
    engine::Ref<engine::Text> ref(text);
    engine::Tweens::DelayedCall(
        delay,
        [ref] {
            engine::Text* t = ref.Get();
            if (!t || !t->gameObject()->activeSelf()) return;
            engine::Tweens::Scale(t->transform(), 0.f, 0.2f)
                .SetEase(engine::Ease::InBack)
                .SetUpdate(true)
                .OnComplete([ref] {
                    if (engine::Text* done = ref.Get()) done->gameObject()->SetActive(false);
                });
        },
        true)
        .SetTarget(panel, panel->gameObject());
}

// The quantity bar for a stack of `max`; the panel's handlers leave both events first, so none is
// ever registered twice.
void OpenSelector(StackQuantitySelector& selector, int max, ItemDetailsPanel* panel,
                  void (ItemDetailsPanel::*confirm)(int)) {
    selector.OnQuantityConfirmed.Remove(panel);
    selector.OnQuantityCancelled.Remove(panel);
    selector.Initialize(max, 1);
    selector.OnQuantityConfirmed.Add(panel, confirm);
    selector.OnQuantityCancelled.Add(panel, &ItemDetailsPanel::OnQuantityCancelled);
    selector.Show();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool ContainsIgnoringCase(const std::string& hay, const std::string& needle) {
    auto lower = [](std::string s) {
        // tolower is undefined for negative values, hence the unsigned char. Bytes are converted
        // one at a time, so this fits plain ASCII words such as the material names.
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    return lower(hay).find(lower(needle)) != std::string::npos;
}

}  // namespace

// ---- creation ----

void ItemDetailsPanel::Awake() {
    SetShown(warningText, false);
    SetShown(recipeWarningText, false);
}

// Labels are fetched on each opening, so a language chosen while the panel was closed takes
// effect. The layouts are rebuilt now and again a frame later, once the scroll position has been
// reset.
void ItemDetailsPanel::OnEnable() {
    LocalizeButtons();
    RefreshButtonLayouts();
    StartCoroutine(ScrollToTopNextFrame());
}

// The object can also be switched off from outside without CloseItemDetails, and the mode must not
// claim an open panel then.
void ItemDetailsPanel::OnDisable() {
    if (mode_ != Mode::Closed) mode_ = Mode::Closed;
}

engine::Routine ItemDetailsPanel::ScrollToTopNextFrame() {
    // The scroll view and its layout get a frame to settle after activation before the position is
    // set. Only y is reset, so a horizontal offset stays.
    co_await engine::NextFrame();
    if (engine::ScrollRect* scroll = scrollRect.Get())
        if (engine::RectTransform* content = scroll->content.Get()) {
            engine::Vector2 at = content->anchoredPosition();
            at.y = 0.f;
            content->SetAnchoredPosition(at);
        }
    RefreshButtonLayouts();
}

void ItemDetailsPanel::LocalizeButtons() {
    auto label = [](const engine::Ref<engine::Button>& button, const char* key) {
        if (engine::Button* b = button.Get())
            if (engine::Text* text = b->GetComponentInChildren<engine::Text>(true))
                text->text = VyLocalization::Get(key);
    };
    label(equipButton, "UI_Button_Equip");
    label(unEquipButton, "UI_Button_Unequip");
    label(unlockButton, "UI_Button_ChestUnlock");
    label(disenchantButton, "UI_Button_Disenchant");
}

// Returns a reference, so a missing button falls back to the panel's own transform.
engine::Transform& ItemDetailsPanel::BuyButtonTransform() {
    engine::Button* b = buyButton.Get();
    return b ? b->transform() : transform();
}

engine::Transform& ItemDetailsPanel::SellButtonTransform() {
    engine::Button* b = sellButton.Get();
    return b ? b->transform() : transform();
}

// ---- opening ----

void ItemDetailsPanel::SetButtons(bool equip, bool unequip, bool buy, bool sell, bool learn, bool unlock,
                                  bool disenchant) {
    // All seven buttons are set on each call, so none is left over from the item shown before.
    SetShown(equipButton, equip);
    SetShown(unEquipButton, unequip);
    SetShown(buyButton, buy);
    SetShown(sellButton, sell);
    SetShown(learnButton, learn);
    SetShown(unlockButton, unlock);
    SetShown(disenchantButton, disenchant);
}

// The mode is set before activation because SetActive can run OnEnable, and code run from there
// then already finds the new mode.
void ItemDetailsPanel::Open(Mode mode) {
    mode_ = mode;
    transform().SetLocalScale(engine::Vector3(1.f));
    gameObject()->SetActive(true);
}

// Opens for an item widget of the player. While a merchant container is shown the panel offers the
// sale alone, whatever the item type; otherwise the type and isItemEquipped choose the buttons.
void ItemDetailsPanel::ShowItemDetails(InventoryItem* item, bool isItemEquipped, bool isShopPreview) {
    _item = engine::Ref<InventoryItem>(item);
    // Dropping the merchant side rules out a purchase from this view: the buy handlers return when
    // there is no merchant item.
    _merchantItem = nullptr;
    _merchantSlot.Reset();
    const ItemInfoPtr info = item ? item->ItemInfo : nullptr;
    const Inventory* inv = Inv();
    if (inv && inv->IsMerchantContainerShown()) {
        SetButtons(false, false, false, true, false, false, false);
        ShowItemInfo(info, true, true);
    } else {
        // A missing item counts as a quest item, a type for which no button is shown.
        const Type type = info ? info->itemType : Type::Quest;
        const bool equipment = type == Type::Equipment;
        // A worn piece can only be taken off; a piece in the bag can be put on or disenchanted.
        // Recipes get the learn button and chests the unlock button.
        SetButtons(equipment && !isItemEquipped, equipment && isItemEquipped, false, false, type == Type::Recipe,
                   type == Type::Chest, equipment && !isItemEquipped);
        ShowItemInfo(info, isShopPreview, false);
    }
    Open(Mode::InventoryItem);
}

void ItemDetailsPanel::ShowInventoryItemForSale(InventoryItem* item) {
    _item = engine::Ref<InventoryItem>(item);
    _merchantItem = nullptr;
    _merchantSlot.Reset();
    SetButtons(false, false, false, true, false, false, false);
    ShowItemInfo(item ? item->ItemInfo : nullptr, true, true);
    Open(Mode::ForSale);
}

void ItemDetailsPanel::ShowMerchantItemDetails(const ItemInfoPtr& itemInfo, MerchantItemSlot* merchantSlot) {
    // Without an inventory widget the sell, equip and disenchant handlers find nothing to act on.
    _item.Reset();
    _merchantItem = itemInfo;
    _merchantSlot = engine::Ref<MerchantItemSlot>(merchantSlot);
    SetButtons(false, false, true, false, false, false, false);
    ShowItemInfo(itemInfo, true, false);
    Open(Mode::MerchantStock);
}

// A view without actions: both sources are cleared, and neither buttons nor a price are shown.
void ItemDetailsPanel::ShowPreviewItem(const ItemInfoPtr& itemInfo) {
    _item.Reset();
    _merchantItem = nullptr;
    _merchantSlot.Reset();
    SetButtons(false, false, false, false, false, false, false);
    ShowItemInfo(itemInfo, false, false);
    Open(Mode::Preview);
}

// ---- content ----

std::vector<engine::Text*> ItemDetailsPanel::StatTexts() const {
    // The order is a contract: ShowItemInfo writes by index, 0 for damage up to 11 for ability
    // damage, and ArrangeStats hands out the places in this order. Entries may be null when a text
    // is not assigned.
    return {itemDamageBonusText.Get(),         itemDefenseBonusText.Get(),
            itemHealthBonusText.Get(),         itemHealthRegenerationBonusText.Get(),
            itemManaBonusText.Get(),           itemManaRegenerationBonusText.Get(),
            itemStaminaBonusText.Get(),        itemStaminaRegenerationBonusText.Get(),
            itemCriticalChanceBonusText.Get(), itemCriticalDamageBonusText.Get(),
            itemMovementSpeedBonusText.Get(),  itemAbilityDamageBonusText.Get()};
}

// The price flags pick at most one of the two price texts: none, the sell price per piece, or the
// full buying price. The other is hidden, so the two do not show together.
void ItemDetailsPanel::ShowItemInfo(const ItemInfoPtr& itemInfo, bool showPrice, bool isSellPrice) {
    if (!itemInfo) return;
    if (engine::Image* icon = itemIcon.Get()) icon->sprite = itemInfo->icon;
    if (!showPrice) {
        SetShown(itemPriceText, false);
        SetShown(sellPriceText, false);
    } else if (isSellPrice) {
        SetShown(itemPriceText, false);
        if (engine::Text* sell = sellPriceText.Get()) {
            // The price of one piece, worked out by the same function that pays for the sale, so
            // the figure shown matches the payment.
            sell->text = std::to_string(Inventory::SellPricePerPiece(*itemInfo));
            sell->gameObject()->SetActive(true);
        } else {
            engine::Log::Error("[ItemDetailsPanel] sellPriceText is missing: the sell price cannot be shown.");
        }
    } else {
        SetShown(sellPriceText, false);
        if (engine::Text* price = itemPriceText.Get()) {
            price->text = std::to_string(itemInfo->price);
            price->gameObject()->SetActive(true);
        }
    }
    if (engine::Text* rarity = itemRarityText.Get()) {
        const Inventory* inv = Inv();
        rarity->color = inv ? inv->GetRarityColor(itemInfo->rarity) : engine::Colors::white;
        rarity->text = VyLocalization::Get(std::string("UI_Rarity_") + EnumText(itemInfo->rarity));
    }
    if (engine::Text* name = itemNameText.Get()) name->text = VyLocalization::Get(itemInfo->itemName);
    if (engine::Text* description = itemDescriptionText.Get()) {
        const std::string key = itemInfo->itemName + "_description";
        const std::string text = VyLocalization::Get(key);
        // A result equal to the key is taken as a missing translation, and the description stored
        // with the item is used instead.
        description->text = text == key ? itemInfo->description : text;
    }

    const std::vector<engine::Text*> texts = StatTexts();
    if (itemInfo->itemType != Type::Equipment) {
        // Other item types show no stats, so texts left from an earlier piece of equipment have to
        // be hidden.
        for (engine::Text* text : texts)
            if (text) text->gameObject()->SetActive(false);
    } else {
        // A piece of slot type None is compared with nothing, as with an empty slot.
        const Inventory* inv = Inv();
        const ItemInfoPtr worn = inv ? inv->WornItem(itemInfo->equipmentSlotType) : nullptr;
        // Takes the place of the worn piece so that w refers to a real object; zero then replaces
        // its values by 0 rather than relying on its defaults.
        const ItemInfo none;
        const ItemInfo& w = worn ? *worn : none;
        const ItemInfo& d = *itemInfo;
        auto zero = [&](float v) { return worn ? v : 0.f; };
        UpdateStatText(texts[0], d.damageBonus, zero(w.damageBonus), VyLocalization::Get("UI_ItemStat_Damage"), false,
                       "");
        UpdateStatText(texts[1], d.defenseBonus, zero(w.defenseBonus), VyLocalization::Get("UI_ItemStat_Defense"),
                       false, "");
        UpdateStatText(texts[2], d.healthBonus, zero(w.healthBonus), VyLocalization::Get("UI_ItemStat_Health"), false,
                       "");
        UpdateStatText(texts[3], d.healthRegenerationBonus, zero(w.healthRegenerationBonus),
                       VyLocalization::Get("UI_ItemStat_HealthRegen"), true, "");
        UpdateStatText(texts[4], d.manaBonus, zero(w.manaBonus), VyLocalization::Get("UI_ItemStat_Mana"), false, "");
        UpdateStatText(texts[5], d.manaRegenerationBonus, zero(w.manaRegenerationBonus),
                       VyLocalization::Get("UI_ItemStat_ManaRegen"), true, "");
        UpdateStatText(texts[6], d.staminaBonus, zero(w.staminaBonus), VyLocalization::Get("UI_ItemStat_Stamina"),
                       false, "");
        UpdateStatText(texts[7], d.staminaRegenerationBonus, zero(w.staminaRegenerationBonus),
                       VyLocalization::Get("UI_ItemStat_StaminaRegen"), true, "");
        UpdateStatText(texts[8], d.criticalChanceBonus, zero(w.criticalChanceBonus),
                       VyLocalization::Get("UI_ItemStat_CritChance"), true, "%");
        UpdateStatText(texts[9], d.criticalDamageBonus, zero(w.criticalDamageBonus),
                       VyLocalization::Get("UI_ItemStat_CritDamage"), true, "%");
        UpdateStatText(texts[10], d.movementSpeedBonus, zero(w.movementSpeedBonus),
                       VyLocalization::Get("UI_ItemStat_MoveSpeed"), true, "%");
        UpdateStatText(texts[11], d.abilityDamageBonus, zero(w.abilityDamageBonus),
                       VyLocalization::Get("UI_ItemStat_AbilityDmg"), true, "%");
    }
    // Has to follow the stat texts, because only the active ones are given a place.
    ArrangeStats();
    RefreshButtonLayouts();
}

std::string ItemDetailsPanel::StatLine(float currentValue, float equippedValue, const std::string& statName,
                                       bool isFloat, const std::string& suffix) {
    if (engine::Mathf::Approximately(currentValue, 0.f)) return {};
    std::string line = Number(currentValue, isFloat) + " " + statName + suffix;
    const float d = currentValue - equippedValue;
    // Equal values leave out the bracket. The plus sign is added by hand, while a minus comes with
    // the number itself.
    if (!engine::Mathf::Approximately(d, 0.f))
        line += std::string(" <color=") + (d > 0.f ? "#00FF00" : "#FF0000") + ">(" + (d > 0.f ? "+" : "") +
                Number(d, isFloat) + ")</color>";
    return line;
}

void ItemDetailsPanel::UpdateStatText(engine::Text* textComponent, float currentValue, float equippedValue,
                                      const std::string& statName, bool isFloat, const std::string& suffix) {
    if (!textComponent) return;
    const std::string line = StatLine(currentValue, equippedValue, statName, isFloat, suffix);
    // An empty line means the stat is absent, and hiding the text also keeps ArrangeStats from
    // giving it a place.
    if (line.empty()) {
        textComponent->gameObject()->SetActive(false);
        return;
    }
    // Needed for the colour tags that StatLine writes; without it they would appear as plain
    // characters.
    textComponent->richText = true;
    textComponent->text = line;
    textComponent->gameObject()->SetActive(true);
}

// Moves the visible stat texts into the three places: the first to the top left, the second to the
// top right, and the third and all later ones to the bottom centre.
void ItemDetailsPanel::ArrangeStats() {
    engine::RectTransform* places[3] = {StatSlotTopLeft.Get(), StatSlotTopRight.Get(), StatSlotBottomCenter.Get()};
    if (!places[0] || !places[1] || !places[2]) {
        engine::Log::Error(
            "[ItemDetailsPanel] One of the three stat places (StatSlotTopLeft, StatSlotTopRight, "
            "StatSlotBottomCenter) is missing.");
        return;
    }
    int n = 0;
    for (engine::Text* text : StatTexts()) {
        // The text's own flag is asked, because the panel itself may still be inactive while its
        // content is written.
        if (!text || !text->gameObject()->activeSelf()) continue;
        // The running number n is capped at 2, so five visible stats get the places 0, 1, 2, 2, 2.
        const int place = std::min(n++, 2);
        auto* rect = text->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        // The height is kept as it was; the width alone is set, 80 at the top and 120 at the
        // bottom.
        const float height = rect->sizeDelta().y;
        text->transform().SetParent(&places[place]->transform(), false);
        if (place == 0) {
            // The left text is anchored to the right edge of its place and the right one to the
            // left edge of its own, so the pair lines up towards the middle.
            rect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
            rect->SetPivot({1.f, 0.5f});
            rect->SetSizeDelta({80.f, height});
            text->alignment = engine::TextAnchor::MiddleRight;
        } else if (place == 1) {
            rect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
            rect->SetPivot({0.f, 0.5f});
            rect->SetSizeDelta({80.f, height});
            text->alignment = engine::TextAnchor::MiddleLeft;
        } else {
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->SetPivot({0.5f, 0.5f});
            rect->SetSizeDelta({120.f, height});
            text->alignment = engine::TextAnchor::MiddleCenter;
        }
        // Reparenting with false keeps the local values, so position, scale and rotation from the
        // previous place are cleared here.
        rect->SetAnchoredPosition({0.f, 0.f});
        text->transform().SetLocalScale(engine::Vector3(1.f));
        text->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        text->gameObject()->SetActive(true);
    }
    // Several texts can share this place, so it is laid out at once rather than a frame later.
    if (auto* bottom = places[2]) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*bottom);
}

void ItemDetailsPanel::RefreshButtonLayouts() {
    for (const auto* button : {&buyButton, &sellButton})
        if (engine::Button* b = button->Get(); b && b->gameObject()->activeSelf())
            if (auto* rect = b->GetComponent<engine::RectTransform>())
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// ---- closing and messages ----

void ItemDetailsPanel::CloseItemDetails() {
    ButtonSound();
    // The messages are stopped before they are hidden, so no running tween goes on scaling a text
    // that the next opening may use.
    _warningTween.Kill();
    if (engine::Text* w = warningText.Get()) engine::Tweens::Kill(&w->transform());
    if (engine::Text* r = recipeWarningText.Get()) engine::Tweens::Kill(&r->transform());
    SetShown(warningText, false);
    SetShown(recipeWarningText, false);
    // Ends the delayed hiding set up by HideLater, which has the panel as its target. Otherwise a
    // timer from this opening could hide a message of the next one.
    engine::Tweens::Kill(this);
    mode_ = Mode::Closed;
    gameObject()->SetActive(false);
}

void ItemDetailsPanel::ShowWarning(const std::string& message) {
    engine::Text* text = warningText.Get();
    if (!text) return;
    // A warning still on show is cut short together with its hide timer, so the new one gets its
    // full time.
    _warningTween.Kill();
    engine::Tweens::Kill(this);
    engine::Tweens::Kill(&text->transform());
    text->text = message;
    text->color = {1.f, 0.f, 0.f, 1.f};
    text->gameObject()->SetActive(true);
    text->transform().SetLocalScale(engine::Vector3(0.f));
    _warningTween = engine::Tweens::Scale(text->transform(), 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    // The text grows for 0.3 s, stays until 2 s and takes 0.2 s to shrink, so it is gone after 2.2
    // s of real time.
    HideLater(text, 2.f, this);
}

void ItemDetailsPanel::ShowRecipeMessage(const std::string& message, const engine::Color& color) {
    engine::Text* text = recipeWarningText.Get();
    if (!text) return;
    engine::Tweens::Kill(&text->transform());
    text->text = message;
    text->color = color;
    text->gameObject()->SetActive(true);
    text->transform().SetLocalScale(engine::Vector3(0.f));
    engine::Tweens::Scale(text->transform(), 1.2f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    // The 0.3 s of growing counts into the delay: shrinking starts at 3 s and the text is gone at
    // 3.2 s.
    HideLater(text, 0.3f + 2.7f, this);
}

// ---- equip and unequip ----

void ItemDetailsPanel::OnClick_EquipItem() {
    ButtonSound();
    InventoryItem* item = _item.Get();
    // The panel closes before the type is checked, so a click closes it even when there is nothing
    // to equip.
    CloseItemDetails();
    if (item && item->ItemInfo && item->ItemInfo->itemType == Type::Equipment)
        if (Inventory* inv = Inv()) inv->EquipItem(item);
}

void ItemDetailsPanel::OnClick_UnEquipItem() {
    ButtonSound();
    Inventory* inv = Inv();
    // A worn piece needs a free slot to go to. -1 stands for a full bag and for a missing
    // inventory alike, so past the check below inv can be used without another test.
    const int empty = inv ? inv->GetEmptyInventorySlotIndex() : -1;
    engine::Log::Info("OnClick_UnEquipItem");
    engine::Log::Info("emptyInventorySlotIndex= " + std::to_string(empty));
    if (empty == -1) {
        engine::Log::Info("Inventory is full");
        return;
    }
    InventoryItem* item = _item.Get();
    CloseItemDetails();
    if (item && item->ItemInfo && item->ItemInfo->itemType == Type::Equipment) inv->UnequipItem(item);
}

// ---- buy and sell ----

void ItemDetailsPanel::OnClick_BuyItem() {
    ButtonSound();
    MerchantItemSlot* slot = _merchantSlot.Get();
    if (!_merchantItem || !slot) return;
    // A stack of more than one asks for the quantity first, and the purchase happens when the
    // selector confirms it. A single piece is bought right away.
    if (_merchantItem->isStackable && slot->StackCount() > 1)
        ShowBuyQuantitySelector();
    else
        BuyItemWithQuantity(1);
}

// The panel closes only after a successful purchase. On a refusal it stays open with the same
// item, so the player can try another quantity.
bool ItemDetailsPanel::BuyItemWithQuantity(int quantity) {
    Inventory* inv = Inv();
    if (!inv || !_merchantItem) return false;
    const ItemInfoPtr item = _merchantItem;
    if (!inv->BuyItemFromMerchant(item, _merchantSlot.Get(), quantity)) return false;
    CloseItemDetails();
    return true;
}

void ItemDetailsPanel::OnClick_SellItem() {
    InventoryItem* item = _item.Get();
    if (!item) return;
    const InventoryItemSlot* slot = item->inventoryItemSlot.Get();
    // The quantity bar needs the stack in the widget's slot; without a slot the path goes to
    // SellItemWithQuantity, where the inventory refuses the sale.
    if (item->ItemInfo && item->ItemInfo->isStackable && slot && slot->StackCount() > 1)
        ShowQuantitySelector();
    else
        SellItemWithQuantity(1);
}

bool ItemDetailsPanel::SellItemWithQuantity(int quantity) {
    Inventory* inv = Inv();
    InventoryItem* item = _item.Get();
    if (!inv || !item || !inv->SellItemToMerchant(item, quantity)) return false;
    CloseItemDetails();
    return true;
}

void ItemDetailsPanel::ShowBuyQuantitySelector() {
    StackQuantitySelector* selector = stackQuantitySelector.Get();
    MerchantItemSlot* slot = _merchantSlot.Get();
    if (!selector || !slot) return;
    OpenSelector(*selector, slot->StackCount(), this, &ItemDetailsPanel::OnBuyQuantityConfirmed);
}

void ItemDetailsPanel::ShowQuantitySelector() {
    StackQuantitySelector* selector = stackQuantitySelector.Get();
    InventoryItem* item = _item.Get();
    const InventoryItemSlot* slot = item ? item->inventoryItemSlot.Get() : nullptr;
    if (!selector || !slot) return;
    OpenSelector(*selector, slot->StackCount(), this, &ItemDetailsPanel::OnQuantityConfirmed);
}

// The event expects a handler without a result, so success or failure shows itself in whether the
// panel closes.
void ItemDetailsPanel::OnBuyQuantityConfirmed(int quantity) { BuyItemWithQuantity(quantity); }

void ItemDetailsPanel::OnQuantityConfirmed(int quantity) { SellItemWithQuantity(quantity); }

// ---- recipes ----

bool ItemDetailsPanel::IsRecipeItem(const ItemInfoPtr& itemInfo) {
    return itemInfo && itemInfo->itemType == Type::Recipe;
}

ProfessionType ItemDetailsPanel::GetRecipeProfessionType(const ItemInfoPtr& itemInfo) {
    return itemInfo ? itemInfo->recipeProfessionType : ProfessionType::Mining;
}

void ItemDetailsPanel::FindRecipeByItem(const ItemInfoPtr& itemInfo) {
    if (!itemInfo) return;
    const ProfessionType profession = GetRecipeProfessionType(itemInfo);
    if (profession == ProfessionType::Cooking) engine::Log::Warning("Cooking recipe learning not yet implemented");
    if (profession == ProfessionType::Alchemy) engine::Log::Warning("Alchemy recipe learning not yet implemented");
    engine::Log::Warning("Recipe not found for item: " + itemInfo->itemName + " (Profession: " + EnumText(profession) +
                         ")");
}

void ItemDetailsPanel::OnClick_LearnRecipe() {
    ButtonSound();
    InventoryItem* item = _item.Get();
    if (!item || !item->ItemInfo) return;
    // Handled before the crafting manager is looked up, so the message appears even where there is
    // none.
    if (GetRecipeProfessionType(item->ItemInfo) == ProfessionType::Blacksmithing) {
        ShowRecipeMessage(
            "Blacksmithing recipes are no longer needed! Equipment unlocks automatically as you level up.",
            {1.f, 0.6f, 0.f, 1.f});
        return;
    }
    GameManager* hub = GameManager::Instance.Get();
    if (!hub || !hub->craftingManager) {
        engine::Log::Error("CraftingManager not found!");
        return;
    }
    FindRecipeByItem(item->ItemInfo);
    engine::Log::Error("Recipe not found for item: " + item->ItemInfo->name);
}

// ---- chest items ----

void ItemDetailsPanel::OnClick_UnlockChest() {
    InventoryItem* item = _item.Get();
    if (!item || !item->ItemInfo || item->ItemInfo->itemType != Type::Chest) return;
    // Scenes are told apart by name: in one whose name begins with "Dungeon" chests stay shut, so
    // naming a new scene decides how it behaves here.
    if (StartsWith(engine::SceneManager::GetActiveScene().name, "Dungeon")) {
        CentreText(VyLocalization::Get("CannotUnlockInDungeon"), {1.f, 0.f, 0.f, 1.f}, 2.f, 48);
        return;
    }
    if (auto* chests = engine::Runtime::Get().FindObjectOfType<ChestOpeningController>()) {
        // The chest controller judges whether the chest can be opened; a false result is reported
        // to the player as a lack of space, and the panel stays open.
        if (chests->OpenChest(item))
            CloseItemDetails();
        else
            CentreText(
                VyLocalization::GetOr("UI_Warn_InvFullDrops", "Inventory Full! Not enough space for these drops."),
                {1.f, 0.f, 0.f, 1.f}, 2.f, 48);
        return;
    }
    engine::Log::Error("ChestOpeningController not found in the scene!");
}

// ---- disenchanting ----

const char* ItemDetailsPanel::FallbackMaterialWord(int level, ItemRarity rarity) {
    // The tests run from the best material down, and either level or rarity is enough: level 8
    // Common gives Iron, level 12 Common Silver, level 8 Rare Gold, and level 40 Common Mithril.
    if (level >= 50 || rarity == ItemRarity::Legendary) return "Adamantite";
    if (level >= 35 || rarity == ItemRarity::Epic) return "Mithril";
    if (level >= 20 || rarity == ItemRarity::Rare) return "Gold";
    if (level < 10) return "Iron";
    return "Silver";
}

// Picks the material paid when no recipe supplies ingredients. The loot manager's items are
// searched first, and the full item list is loaded only when they hold no material.
ItemInfoPtr ItemDetailsPanel::GetFallbackCraftingMaterial(const ItemInfoPtr& itemInfo) {
    auto isMaterial = [](const ItemInfoPtr& d) {
        return d && !d->unknown && (d->itemType == Type::Material || d->itemType == Type::Resource);
    };
    std::vector<ItemInfoPtr> candidates;
    GameManager* hub = GameManager::Instance.Get();
    if (const LootManager* loot = hub ? hub->lootManager.Get() : nullptr)
        std::copy_if(loot->items.begin(), loot->items.end(), std::back_inserter(candidates), isMaterial);
    if (candidates.empty()) {
        const std::vector<ItemInfoPtr> all = ItemInfo::LoadAll();
        std::copy_if(all.begin(), all.end(), std::back_inserter(candidates), isMaterial);
    }
    if (candidates.empty()) return nullptr;
    const std::string word =
        FallbackMaterialWord(itemInfo ? itemInfo->level : 1, itemInfo ? itemInfo->rarity : ItemRarity::Common);
    // Three passes, from the best match to any: a name holding the chosen word, then an ore or
    // ingot, then the first candidate. As candidates is not empty here, a result is certain.
    for (const ItemInfoPtr& c : candidates)
        if (ContainsIgnoringCase(c->itemName, word)) return c;
    for (const ItemInfoPtr& c : candidates)
        if (ContainsIgnoringCase(c->itemName, "Ore") || ContainsIgnoringCase(c->itemName, "Ingot")) return c;
    return candidates.front();
}

// A missing crafting manager is treated the same as an unknown recipe: no result, and
// RollDisenchant then falls back on the item's rarity and level.
std::optional<ItemDetailsPanel::RecipeView> ItemDetailsPanel::FindCraftingRecipeForItem(const ItemInfoPtr& itemInfo) {
    GameManager* hub = GameManager::Instance.Get();
    const CraftingManager* crafting = hub ? hub->craftingManager.Get() : nullptr;
    if (!crafting || !itemInfo) return std::nullopt;
    return BlacksmithingRecipeFor(*crafting, itemInfo);
}

// Draws the rewards without granting them, so the caller can check the room before anything
// changes hands. A missing item is rolled as Common.
ItemDetailsPanel::DisenchantResult ItemDetailsPanel::RollDisenchant(const ItemInfoPtr& itemInfo,
                                                                    const std::optional<RecipeView>& recipe) {
    DisenchantResult r;
    const ItemRarity rarity = itemInfo ? itemInfo->rarity : ItemRarity::Common;
    switch (rarity) {
        case ItemRarity::Legendary:
            r.gems = engine::Random::Range(6, 8);
            break;
        case ItemRarity::Epic:
            r.gems = engine::Random::Range(4, 6);
            break;
        case ItemRarity::Rare:
            r.gems = engine::Random::Range(2, 4);
            break;
        case ItemRarity::Common:
            r.gems = engine::Random::value() < 0.5f ? 1 : 0;
            break;
        default:
            r.gems = 0;
    }
    if (recipe && !recipe->ingredients.empty()) {
        // A quarter of each ingredient comes back, rounded down but at least one: 10 gives 2 and 3
        // gives 1. Entries without an item are skipped.
        for (const auto& [item, quantity] : recipe->ingredients)
            if (item) r.materials.emplace_back(item, std::max(1, quantity / 4));
    } else if (ItemInfoPtr material = GetFallbackCraftingMaterial(itemInfo)) {
        // Reached when there is no recipe or it lists no ingredients; the one fallback material is
        // then paid in pieces by rarity. Without a candidate the material list stays empty.
        int pieces = 1;
        switch (rarity) {
            case ItemRarity::Legendary:
                pieces = engine::Random::Range(10, 16);
                break;
            case ItemRarity::Epic:
                pieces = engine::Random::Range(6, 10);
                break;
            case ItemRarity::Rare:
                pieces = engine::Random::Range(3, 6);
                break;
            case ItemRarity::Common:
                pieces = engine::Random::Range(1, 3);
                break;
            default:
                pieces = 1;
        }
        r.materials.emplace_back(std::move(material), pieces);
    }
    // Decided separately from the materials: a recipe without ingredients can still set the
    // experience. A sixth is paid, at least 1, so 100 gives 16 and 4 gives 1.
    if (recipe && recipe->experienceGained >= 1) {
        r.experience = std::max(1, recipe->experienceGained / 6);
    } else {
        switch (rarity) {
            case ItemRarity::Legendary:
                r.experience = engine::Random::Range(75, 101);
                break;
            case ItemRarity::Epic:
                r.experience = engine::Random::Range(35, 51);
                break;
            case ItemRarity::Rare:
                r.experience = engine::Random::Range(15, 26);
                break;
            case ItemRarity::Common:
                r.experience = engine::Random::Range(5, 11);
                break;
            default:
                r.experience = 5;
        }
    }
    return r;
}

// Effects rise from the middle of the disenchant button, or of the panel when the button is
// missing.
engine::Vector3 ItemDetailsPanel::EffectStart() {
    engine::Button* button = disenchantButton.Get();
    return ItemAnimationManager::GetRectTransformCenter(button ? &button->transform() : &transform());
}

// Destroys a piece of equipment for gems, materials and Blacksmithing experience. The order is
// roll, room check, payment: the one roll is both checked and paid, and nothing is changed until
// the check has passed.
void ItemDetailsPanel::OnClick_DisenchantItem() {
    InventoryItem* item = _item.Get();
    Inventory* inv = Inv();
    if (!item || !item->ItemInfo || item->ItemInfo->itemType != Type::Equipment || !inv) return;
    ButtonSound();
    const ItemInfoPtr info = item->ItemInfo;
    const DisenchantResult pay = RollDisenchant(info, FindCraftingRecipeForItem(info));
    // Nothing changes hands unless every piece fits; the item's own slot is about to be free.
    const int ownSlot = inv->SlotIndexOf(item);
    if (!inv->CanFitAll(pay.materials, ownSlot)) {
        CentreText(VyLocalization::GetOr("UI_Warn_InvFullDrops", "Inventory Full! Not enough space for these drops."),
                   {1.f, 0.f, 0.f, 1.f}, 2.f, 48);
        return;
    }
    const engine::Vector3 start = EffectStart();
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (pay.gems > 0) {
        if (OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr) stats->AddGem(pay.gems);
        CentreText("+" + std::to_string(pay.gems) + " " + VyLocalization::Get("Gem"), {0.2f, 0.85f, 1.f, 1.f}, 2.5f,
                   42);
        // The panel's own sprite comes first, then the HUD's gem sprite, then the picture on the
        // HUD's gem icon.
        std::string sprite = gemIconSprite;
        if (sprite.empty() && hud)
            sprite = !hud->GemSprite.empty() ? hud->GemSprite : (hud->GemIcon ? hud->GemIcon->sprite : "");
        engine::Transform* target = hud && hud->GemIcon   ? &hud->GemIcon->transform()
                                    : hud && hud->GemText ? &hud->GemText->transform()
                                                          : nullptr;
        // With no sprite or no target this returns without a flight; the payment above does not
        // depend on it.
        ItemAnimationManager::Instance()->AnimateItemTransfer(sprite, start, target, {30.f, 30.f}, {});
    }
    // The item goes first, so the pieces may take its slot.
    if (ownSlot >= 0) inv->TakeItemFromInventory(ownSlot);
    inv->RefreshInventoryUI();
    for (const auto& [material, amount] : pay.materials) {
        const int slot = inv->AddItemToInventory(material, true, amount);
        CentreText("+" + std::to_string(amount) + " " + VyLocalization::Get(material->itemName), {0.f, 1.f, 0.f, 1.f},
                   2.5f, 42);
        // The widget is looked up by the index just returned; without one, only the flight is left
        // out.
        if (InventoryItemSlot* landed = inv->GetInventoryItemSlot(slot))
            ItemAnimationManager::Instance()->AnimateItemTransfer(material->icon, start, &landed->transform(),
                                                                  {50.f, 50.f}, {});
    }
    ProfessionManager* professions = hub ? hub->professionManager.Get() : nullptr;
    // Without a profession manager the experience and its message are left out, but the item is
    // spent and the materials are paid all the same.
    if (professions) {
        professions->AddExperience(ProfessionType::Blacksmithing, pay.experience);
        CentreText("+" + std::to_string(pay.experience) + " " + VyLocalization::Get("Blacksmithing") + " XP",
                   {1.f, 0.8f, 0.2f, 1.f}, 2.5f, 42);
    }
    CloseItemDetails();
}
