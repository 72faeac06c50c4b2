/*
 * Runs the in-game store, which sells potions for gold, and potions, gold and chests for gems.
 * Opening it stops game time and picks a tab; Update then keeps the open panel's figures current
 * until closing restores time and the HUD. A purchase looks up the player's stats record, which
 * holds the gold and potion counts, takes payment first and only then hands over goods and plays
 * the feedback. Chest purchases also check the inventory for room before payment. The stats
 * reference, the open flag and the warning timer are the state these steps share.
 */
#include "game/progression/BuyuluMarketKontrol.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/content/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

using BMK = BuyuluMarketKontrol;

// The offers as a scene writes them; the labels are references into the scene.
template <>
struct engine::FieldCodec<GemToGoldOffer> {
    // The offer is reset first, so a key absent from the JSON keeps the struct's default rather
    // than a value left from an earlier load. Anything but an object is reported through the
    // context and leaves the defaults in place.
    static void Read(const Json& j, GemToGoldOffer& o, LoadContext& ctx) {
        o = GemToGoldOffer{};
        if (!j.is_object()) return ctx.Error("expected a gold offer");
        o.OfferName = j.value("OfferName", o.OfferName);
        o.GemCost = j.value("GemCost", o.GemCost);
        o.GoldReward = j.value("GoldReward", o.GoldReward);
        if (j.contains("GemCostText")) FieldCodec<Ref<Text>>::Read(j.at("GemCostText"), o.GemCostText, ctx);
        if (j.contains("GoldRewardText")) FieldCodec<Ref<Text>>::Read(j.at("GoldRewardText"), o.GoldRewardText, ctx);
    }
    // Only the name and the two amounts are written; the label references stay out.
    static Json Write(const GemToGoldOffer& o) {
        return {{"OfferName", o.OfferName}, {"GemCost", o.GemCost}, {"GoldReward", o.GoldReward}};
    }
};
template <>
struct engine::FieldCodec<GemChestOffer> {
    static void Read(const Json& j, GemChestOffer& o, LoadContext& ctx) {
        o = GemChestOffer{};
        if (!j.is_object()) return ctx.Error("expected a chest offer");
        o.OfferName = j.value("OfferName", o.OfferName);
        if (j.contains("ChestType")) FieldCodec<ChestRarityType>::Read(j.at("ChestType"), o.ChestType, ctx);
        o.GemCost = j.value("GemCost", o.GemCost);
        // A filled list decides what PurchaseChestWithGem hands out. When it is absent the list
        // stays empty and the chest type decides.
        if (j.contains("ChestItemInfos"))
            FieldCodec<std::vector<ItemInfoPtr>>::Read(j.at("ChestItemInfos"), o.ChestItemInfos, ctx);
        if (j.contains("GemCostText")) FieldCodec<Ref<Text>>::Read(j.at("GemCostText"), o.GemCostText, ctx);
    }
    static Json Write(const GemChestOffer& o) {
        return {{"OfferName", o.OfferName}, {"ChestType", EnumText(o.ChestType)}, {"GemCost", o.GemCost}};
    }
};

// The quoted names are separate from the C++ identifiers. Renaming a member does not rename its
// string, so data that uses the string keeps matching only while the string stays as it is.
ENGINE_REGISTER(BuyuluMarketKontrol) {
    t.Field("InterfaceRealm", &BMK::InterfaceRealm)
        .Field("BuyuluMarketPanel", &BMK::BuyuluMarketPanel)
        .Field("GamePanel", &BMK::GamePanel)
        .Field("ToplamAltinText", &BMK::ToplamAltinText)
        .Field("HealPotFiyati", &BMK::HealPotFiyati)
        .Field("ManaPotFiyati", &BMK::ManaPotFiyati)
        .Field("SuAnkiHealPotMiktari", &BMK::SuAnkiHealPotMiktari)
        .Field("SuAnkiManaPotMiktari", &BMK::SuAnkiManaPotMiktari)
        .Field("YetersizAltinText", &BMK::YetersizAltinText)
        .Field("MiscellaneousTabPanel", &BMK::MiscellaneousTabPanel)
        .Field("ChestsTabPanel", &BMK::ChestsTabPanel)
        .Field("TreasuresTabPanel", &BMK::TreasuresTabPanel)
        .Field("GemsTabPanel", &BMK::GemsTabPanel)
        .Field("DefaultTabColor", &BMK::DefaultTabColor)
        .Field("ActiveTabColor", &BMK::ActiveTabColor)
        .Field("MiscellaneousTabButtonImage", &BMK::MiscellaneousTabButtonImage)
        .Field("ChestsTabButtonImage", &BMK::ChestsTabButtonImage)
        .Field("TreasuresTabButtonImage", &BMK::TreasuresTabButtonImage)
        .Field("GemsTabButtonImage", &BMK::GemsTabButtonImage)
        .Field("TabButtonBackgrounds", &BMK::TabButtonBackgrounds)
        .Field("GemToGoldOffers", &BMK::GemToGoldOffers)
        .Field("GemChestOffers", &BMK::GemChestOffers)
        .Field("FlyingGoldPrefab", &BMK::FlyingGoldPrefab)
        .Field("FlyingGoldTargetTransform", &BMK::FlyingGoldTargetTransform)
        .Field("FlyingGoldRandomness", &BMK::FlyingGoldRandomness)
        .Field("FlyingHealthPotionPrefab", &BMK::FlyingHealthPotionPrefab)
        .Field("FlyingManaPotionPrefab", &BMK::FlyingManaPotionPrefab)
        .Field("FlyingPotionRandomness", &BMK::FlyingPotionRandomness)
        .Field("FlyingRareChestPrefab", &BMK::FlyingRareChestPrefab)
        .Field("FlyingEpicChestPrefab", &BMK::FlyingEpicChestPrefab)
        .Field("FlyingLegendaryChestPrefab", &BMK::FlyingLegendaryChestPrefab)
        .Field("FlyingChestTargetTransform", &BMK::FlyingChestTargetTransform)
        .Field("SFXCollectChest", &BMK::SFXCollectChest)
        .Field("YetersizGemText", &BMK::YetersizGemText)
        .Field("sfxButonlar", &BMK::sfxButonlar)
        .Field("SFXMagicStoreOpen", &BMK::SFXMagicStoreOpen)
        .Field("SFXCommonPurchaseSuccess", &BMK::SFXCommonPurchaseSuccess)
        .Field("SFXCollectGold", &BMK::SFXCollectGold)
        .Field("SFXCollectGem", &BMK::SFXCollectGem)
        .Field("SFXCollectPotion", &BMK::SFXCollectPotion)
        .Field("EnableGoldPitchAscension", &BMK::EnableGoldPitchAscension)
        .Field("FixedGoldPitch", &BMK::FixedGoldPitch)
        .Field("EnableGemPitchAscension", &BMK::EnableGemPitchAscension)
        .Field("FixedGemPitch", &BMK::FixedGemPitch)
        .Field("EnablePotionPitchAscension", &BMK::EnablePotionPitchAscension)
        .Field("FixedPotionPitch", &BMK::FixedPotionPitch)
        .Method("BtnMagicStore_OnClick", &BMK::BtnMagicStore_OnClick)
        .Method("BtnBuyuluMarkettenGamePanele_OnClick", &BMK::BtnBuyuluMarkettenGamePanele_OnClick)
        .Method("BtnCloseMagicStore_OnClick", &BMK::BtnCloseMagicStore_OnClick)
        .Method("BtnTabMiscellaneous_OnClick", &BMK::BtnTabMiscellaneous_OnClick)
        .Method("BtnTabChests_OnClick", &BMK::BtnTabChests_OnClick)
        .Method("BtnTabTreasures_OnClick", &BMK::BtnTabTreasures_OnClick)
        .Method("BtnTabGems_OnClick", &BMK::BtnTabGems_OnClick)
        .Method("PurchaseHealPotion", &BMK::PurchaseHealPotion)
        .Method("PurchaseManaPotion", &BMK::PurchaseManaPotion)
        .Method("BtnSatinAlHealPotu_OnClick", &BMK::BtnSatinAlHealPotu_OnClick)
        .Method("BtnSatinAlManaPotu_OnClick", &BMK::BtnSatinAlManaPotu_OnClick)
        .Method("BtnBuy10HealthPotionsWithGem_OnClick", &BMK::BtnBuy10HealthPotionsWithGem_OnClick)
        .Method("BtnBuy10ManaPotionsWithGem_OnClick", &BMK::BtnBuy10ManaPotionsWithGem_OnClick)
        .Method("BtnBuyPotionBundleWithGem_OnClick", &BMK::BtnBuyPotionBundleWithGem_OnClick)
        .Method("PurchaseGoldWithGem", &BMK::PurchaseGoldWithGem)
        .Method("PurchaseChestWithGem", &BMK::PurchaseChestWithGem);
}

namespace {
const engine::Color kRed{1.f, 0.f, 0.f, 1.f};
const engine::Color kGreen{0.f, 1.f, 0.f, 1.f};
const engine::Color kCyan{0.f, 1.f, 1.f, 1.f};
const engine::Color kGoldYellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};

// A lookup counts as missing when it returns an empty string or the key itself. If "Altin" comes
// back as "Altin", the caller's "Gold" is used instead.
std::string LocalizedOr(const std::string& key, const char* fallback) {
    std::string s = VyLocalization::Get(key);
    return s.empty() || s == key ? std::string(fallback) : s;
}
// 1234567 -> "1,234,567", the floating texts' grouping.
std::string Grouped(int value) {
    std::string s = engine::Format::Thousands(value);
    // Dots become commas here; AyarlaToplamAltinText turns them back for the gold total.
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}
// Update calls this each frame, so a label is assigned only when its text differs. A null label is
// skipped.
void SetIfChanged(engine::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}
// Returns a reference, so an index past the end needs an object that outlives the call: the static
// empty clip. Callers test the result before playing it.
const engine::AudioClipPtr& Element(const std::vector<engine::AudioClipPtr>& clips, size_t i) {
    static const engine::AudioClipPtr none;
    return i < clips.size() ? clips[i] : none;
}
}  // namespace

// ---- lifetime ----

void BMK::Awake() { Instance = this; }

// If the player is not there yet, the reference stays empty and GetOyuncuUI looks again when it is
// needed. Offer labels are filled here, ahead of the first opening.
void BMK::Start() {
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (GameManager* hub = GameManager::Instance.Get())
        if (engine::Object* player = hub->oyuncu.Get())
            oyuncuUI = engine::Ref<OyuncuUI>(player->GetComponent<OyuncuUI>());
    UpdateOfferTexts();
    UpdateChestOffersUI();
}

// The listener is registered with this object as its owner, and OnDisable removes it by that same
// owner. Keep the two paired, or the callback could run on a disabled or destroyed store.
void BMK::OnEnable() {
    _languageListener = VyLocalization::OnLanguageChanged.Add([this] { OnLanguageChanged(); }, this);
}
void BMK::OnDisable() { VyLocalization::OnLanguageChanged.Remove(this); }
void BMK::OnDestroy() {
    // Clears the static only if it still points here. If another store has taken it over in its
    // own Awake, that one must stay registered.
    if (Instance.Get() == this) Instance = nullptr;
}

// Tries the remembered reference, then the player's component, then the game manager's reference,
// and last a search of the scene. The outcome is remembered, but a null one does not stop the next
// call from searching again. Callers must handle null.
OyuncuUI* BMK::GetOyuncuUI() {
    if (OyuncuUI* s = oyuncuUI.Get()) return s;
    GameManager* hub = GameManager::Instance.Get();
    OyuncuUI* found = hub && hub->oyuncu ? hub->oyuncu->GetComponent<OyuncuUI>() : nullptr;
    if (!found && hub) found = hub->oyuncuUI.Get();
    if (!found) found = engine::Runtime::Get().FindObjectOfType<OyuncuUI>();
    oyuncuUI = engine::Ref<OyuncuUI>(found);
    return found;
}

// Unlike the stats record, the inventory is not remembered: each call asks the game manager first
// and searches the scene only when that has none.
Inventory* BMK::GetInventory() const {
    if (GameManager* hub = GameManager::Instance.Get())
        if (Inventory* inv = hub->inventory.Get()) return inv;
    return engine::Runtime::Get().FindObjectOfType<Inventory>();
}

// ---- opening, closing, tabs ----

void BMK::BtnMagicStore_OnClick() {
    // Stops scaled time while the store is open. Anything timed inside the store must therefore
    // use unscaled time, as the warning timer in Update does.
    engine::Time::timeScale = 0.f;
    if (engine::Object* panel = BuyuluMarketPanel.Get()) {
        // Closing parks the panel far off, so activating it is not enough; it must also be moved
        // back to the origin.
        panel->transform().SetLocalPosition(engine::Vec3::zero);
        panel->SetActive(true);
    }
    if (engine::Object* game = GamePanel.Get()) game->SetActive(true);
    buyuluMarketPaneliAcikMi = true;
    PlayMagicStoreOpenSFX();
    AnalyticsManager::LogEvent("magic_store_opened");
    // The store opens on the gems tab whatever tab was used last. SwitchTab also plays the tab
    // click, so that sound follows the opening one.
    SwitchTab(MagicStoreTab::Gems);
    UpdateOfferTexts();
    // Written at once so the panel does not show old figures before the next Update refreshes
    // them.
    if (engine::Text* t = HealPotFiyati.Get()) t->text = std::to_string(GetHealPotPrice());
    if (engine::Text* t = ManaPotFiyati.Get()) t->text = std::to_string(GetManaPotPrice());
    if (engine::Text* t = SuAnkiHealPotMiktari.Get()) t->text = std::to_string(GetirSifaIksiriMiktari());
    if (engine::Text* t = SuAnkiManaPotMiktari.Get()) t->text = std::to_string(GetirManaIksiriMiktari());
    if (engine::Text* t = ToplamAltinText.Get()) t->text = AyarlaToplamAltinText();
}

void BMK::BtnBuyuluMarkettenGamePanele_OnClick() {
    // Time returns to normal speed, not to whatever scale was in force before the store opened.
    engine::Time::timeScale = 1.f;
    if (engine::AudioSource* source = audioSource.Get(); source && Element(sfxButonlar, 0))
        source->PlayOneShot(Element(sfxButonlar, 0));
    if (engine::Object* panel = BuyuluMarketPanel.Get()) {
        // The panel is both moved away and deactivated; BtnMagicStore_OnClick undoes both.
        panel->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        panel->SetActive(false);
    }
    if (engine::Object* game = GamePanel.Get()) game->SetActive(true);
    buyuluMarketPaneliAcikMi = false;
    ::InterfaceRealm* hud = InterfaceRealm.Get();
    // The scene reference comes first and the singleton is the fallback. The leading :: is needed
    // because the member has the same name as its type.
    if (!hud) hud = ::InterfaceRealm::Instance.Get();
    // Potions may have been bought while the store was open, so the HUD's counts and indicators
    // are brought up to date from the stats record.
    const int heal = GetirSifaIksiriMiktari(), mana = GetirManaIksiriMiktari();
    if (hud) {
        if (engine::Text* t = hud->HealPotMiktariText.Get()) t->text = std::to_string(heal);
        if (engine::Text* t = hud->ManaPotMiktariText.Get()) t->text = std::to_string(mana);
        hud->UpdatePotionIndicators(heal, mana);
    }
    // ShowWarning may have used either label, so both are hidden. This has to happen on closing,
    // because Update returns early once the panel is closed and would no longer run the timer out.
    for (engine::Text* label : {YetersizAltinText.Get(), YetersizGemText.Get()})
        if (label) label->SetEnabled(false);
    yetersizAltinTextGosteriliyorMu = false;
    sayacYetersizAltin = 0.f;
    if (hud)
        for (engine::Image* back : {hud->BuyuluMarkettenStatPanele.Get(), hud->BuyuluMarkettenSkillPanele.Get()}) {
            if (!back) continue;
            auto* rect = back->gameObject()->GetComponent<engine::RectTransform>();
            // A size delta of zero means this image is already collapsed, so it and its child are
            // left alone.
            if (!rect || rect->sizeDelta() == engine::Vector2(0.f)) continue;
            rect->SetSizeDelta({0.f, 0.f});
            // Only the first child is collapsed along with its parent, and only if it has a
            // RectTransform.
            if (back->transform().childCount() > 0)
                if (auto* child = back->transform().GetChild(0)->gameObject()->GetComponent<engine::RectTransform>())
                    child->SetSizeDelta({0.f, 0.f});
        }
    // The two calls differ only in the middle flag, which picks the axis, so both axes of each
    // control are switched back on.
    for (const char* control : {"Touchpad", "Joystick"}) {
        engine::TouchControls::SetAxisEnabled(control, true, true);
        engine::TouchControls::SetAxisEnabled(control, false, true);
    }
}

void BMK::SwitchTab(MagicStoreTab tab) {
    // Set before UpdateTabVisuals runs, since that method reads currentTab to choose the
    // highlighted button.
    currentTab = tab;
    if (engine::AudioSource* source = audioSource.Get(); source && Element(sfxButonlar, 0))
        source->PlayOneShot(Element(sfxButonlar, 0));
    const std::pair<engine::Object*, MagicStoreTab> pages[] = {
        {MiscellaneousTabPanel.Get(), MagicStoreTab::Miscellaneous},
        {ChestsTabPanel.Get(), MagicStoreTab::Chests},
        {TreasuresTabPanel.Get(), MagicStoreTab::Treasures},
        {GemsTabPanel.Get(), MagicStoreTab::Gems}};
    // Each page's active state is set from the same comparison, so showing one page hides the
    // others. Missing pages are skipped.
    for (const auto& [page, which] : pages)
        if (page) page->SetActive(which == tab);
    UpdateTabVisuals();
}

void BMK::UpdateTabVisuals() {
    // An image's position in this array is compared with the numeric value of currentTab. The
    // order must therefore match the order of MagicStoreTab's values; reordering one without the
    // other highlights the wrong button.
    engine::Image* buttons[] = {MiscellaneousTabButtonImage.Get(), ChestsTabButtonImage.Get(),
                                TreasuresTabButtonImage.Get(), GemsTabButtonImage.Get()};
    for (int i = 0; i < 4; ++i)
        if (buttons[i]) buttons[i]->color = i == static_cast<int>(currentTab) ? ActiveTabColor : DefaultTabColor;
    // The backgrounds follow the same numbering, so the list in the scene must be in tab order. An
    // entry whose index is no tab's value keeps the default colour.
    for (size_t i = 0; i < TabButtonBackgrounds.size(); ++i)
        if (engine::Image* back = TabButtonBackgrounds[i].Get())
            back->color = static_cast<int>(i) == static_cast<int>(currentTab) ? ActiveTabColor : DefaultTabColor;
}

void BMK::Update() {
    if (!buyuluMarketPaneliAcikMi) return;
    if (yetersizAltinTextGosteriliyorMu) {
        // Opening the store sets timeScale to 0, so a scaled delta would stay at zero and the
        // warning would never disappear.
        sayacYetersizAltin += engine::Time::unscaledDeltaTime;
        // The warning is hidden on the first frame after more than three seconds have built up,
        // and the timer is reset for the next one.
        if (sayacYetersizAltin > 3.f) {
            for (engine::Text* label : {YetersizAltinText.Get(), YetersizGemText.Get()})
                if (label) label->SetEnabled(false);
            yetersizAltinTextGosteriliyorMu = false;
            sayacYetersizAltin = 0.f;
        }
    }
    // Polling the stats record catches changes from all purchase paths, so those paths need not
    // refresh these labels themselves. Those that do only save a frame.
    SetIfChanged(ToplamAltinText.Get(), AyarlaToplamAltinText());
    SetIfChanged(SuAnkiHealPotMiktari.Get(), std::to_string(GetirSifaIksiriMiktari()));
    SetIfChanged(SuAnkiManaPotMiktari.Get(), std::to_string(GetirManaIksiriMiktari()));
    SetIfChanged(HealPotFiyati.Get(), std::to_string(GetHealPotPrice()));
    SetIfChanged(ManaPotFiyati.Get(), std::to_string(GetManaPotPrice()));
}

std::string BMK::AyarlaToplamAltinText() {
    const OyuncuUI* stats = GetOyuncuUI();
    // The label goes on the first line and the amount on the second. 12345 is grouped as 12,345
    // and the replacement below makes it 12.345. Without a stats record the amount is 0.
    std::string text = VyLocalization::Get("ToplamAltin") + "\n" + Grouped(stats ? stats->SkorInt : 0);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

int BMK::GetirSifaIksiriMiktari() {
    const OyuncuUI* stats = GetOyuncuUI();
    return stats ? stats->healPotMiktari : 0;
}
int BMK::GetirManaIksiriMiktari() {
    const OyuncuUI* stats = GetOyuncuUI();
    return stats ? stats->manaPotMiktari : 0;
}

// ---- potions for gold ----

int BMK::GetHealPotPrice() {
    const OyuncuUI* stats = GetOyuncuUI();
    if (!stats) return kBasePotPrice;
    // The price is the base plus level times potions already bought, up to the cap. At level 3
    // with 4 bought, 12 is added; with none bought the base applies. A level below 1 counts as 1,
    // so the price still climbs with each purchase.
    return std::min(kBasePotPrice + std::max(stats->OyuncuLeveli, 1) * stats->healthPotAlimSayisi, kMaxPotPrice);
}
// Same formula with the mana counter, so buying health potions for gold does not raise the mana
// price.
int BMK::GetManaPotPrice() {
    const OyuncuUI* stats = GetOyuncuUI();
    if (!stats) return kBasePotPrice;
    return std::min(kBasePotPrice + std::max(stats->OyuncuLeveli, 1) * stats->manaPotAlimSayisi, kMaxPotPrice);
}

// Passing false for showWarning silences only the messages; the purchase is still refused when
// gold is short.
void BMK::PurchaseHealPotion(bool showWarning) { BuyPotionForGold(true, showWarning); }
void BMK::PurchaseManaPotion(bool showWarning) { BuyPotionForGold(false, showWarning); }

void BMK::PurchaseClick() {
    // The purchase click is the second clip, so the list needs at least two entries; otherwise the
    // click is silent.
    if (sfxButonlar.size() >= 2) PlaySFX(sfxButonlar[1]);
}

// Uses the preferred label, or the other one when the scene lacks it. A new warning replaces the
// text and restarts the three seconds, so it gets its full time even if one was already showing.
void BMK::ShowWarning(engine::Text* preferred, engine::Text* other, const std::string& message) {
    engine::Text* label = preferred ? preferred : other;
    if (label) {
        label->text = message;
        label->SetEnabled(true);
        // Enabling the text component shows nothing while its object is inactive, so both are
        // switched on.
        label->gameObject()->SetActive(true);
    }
    yetersizAltinTextGosteriliyorMu = true;
    sayacYetersizAltin = 0.f;
}

void BMK::FloatingText(const std::string& text, const engine::Color& color, float duration, int size) {
    // Without a feedback manager the text is dropped and the purchase carries on.
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->ShowGlobalFloatingText(text, color, duration, size);
}

void BMK::BuyPotionForGold(bool heal, bool showWarning) {
    PurchaseClick();
    OyuncuUI* stats = GetOyuncuUI();
    if (!stats) return;
    // Read before the bought counter goes up, so the player pays the price that was on display.
    const int price = heal ? GetHealPotPrice() : GetManaPotPrice();
    // Gold equal to the price is enough, which leaves a balance of exactly 0.
    if (stats->SkorInt < price) {
        if (showWarning) {
            const std::string message = LocalizedOr("UI_Warn_NotEnoughGold", "Not enough gold!");
            FloatingText(message, kRed, 3.f, 36);
            ShowWarning(YetersizAltinText.Get(), YetersizGemText.Get(), message);
        }
        // The reminder is triggered for each refusal, including those where showWarning is false.
        stats->TetikleBuyuluMarketHatirlatma("YetersizAltinHatirlatma");
        return;
    }
    stats->SkorInt -= price;
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
    // These are references into the stats record, so the increments below change the player's own
    // counts. They also let one body serve both potion kinds.
    int& count = heal ? stats->healPotMiktari : stats->manaPotMiktari;
    int& bought = heal ? stats->healthPotAlimSayisi : stats->manaPotAlimSayisi;
    ++count;
    ++bought;
    if (::InterfaceRealm* hud = ::InterfaceRealm::Instance.Get()) {
        if (engine::Text* label = heal ? hud->HealPotMiktariText.Get() : hud->ManaPotMiktariText.Get())
            label->text = std::to_string(count);
        hud->UpdatePotionIndicators(stats->healPotMiktari, stats->manaPotMiktari);
    }
    // Both the count and the bought total are stored. The total feeds the price formula, so losing
    // it would bring the price back down.
    engine::ProgressStore::SetInt(heal ? "HealPotMiktari" : "ManaPotMiktari", count);
    engine::ProgressStore::SetInt(heal ? "HealthPotAlimSayisi" : "ManaPotAlimSayisi", bought);
    // Asked again after the counter rose, so the label shows the next price. At level 5 that is 5
    // more than was just paid, unless the cap holds it.
    if (engine::Text* label = heal ? HealPotFiyati.Get() : ManaPotFiyati.Get())
        label->text = std::to_string(heal ? GetHealPotPrice() : GetManaPotPrice());
    FloatingText("+1 " + LocalizedOr(heal ? "HealthPotion" : "ManaPotion", heal ? "Health Potion" : "Mana Potion"),
                 heal ? kGreen : kCyan, 2.5f, 42);
    PlayCommonPurchaseSuccessSFX();
    if (heal)
        TriggerHealthPotionPurchaseEffect(1, false);
    else
        TriggerManaPotionPurchaseEffect(1, false);
    AnalyticsManager::LogEventWithParam("magic_store_pot_purchased", "pot_type", heal ? "heal" : "mana");
}

// ---- goods for gems ----

void BMK::ShowNotEnoughGemsError() {
    const std::string message = LocalizedOr("UI_Warn_NotEnoughGems", "Not enough gems!");
    FloatingText(message, kRed, 3.f, 36);
    // Prefers the gem label and falls back to the gold one, the reverse of the gold purchase.
    ShowWarning(YetersizGemText.Get(), YetersizAltinText.Get(), message);
}

void BMK::AddHealthPotions(int amount) {
    // The flag picks the potion kind: true for health, false for mana.
    if (OyuncuUI* stats = GetOyuncuUI()) stats->AddPotions(true, amount);
}

void BMK::AddManaPotions(int amount) {
    if (OyuncuUI* stats = GetOyuncuUI()) stats->AddPotions(false, amount);
}

void BMK::BtnBuy10HealthPotionsWithGem_OnClick() {
    PurchaseClick();
    OyuncuUI* stats = GetOyuncuUI();
    // SpendGem serves as both the check and the payment, so it must come before any goods are
    // granted. A missing stats record ends in the same message as too few gems.
    if (!stats || !stats->SpendGem(GemCost10HealthPotions)) {
        ShowNotEnoughGemsError();
        return;
    }
    AddHealthPotions(10);
    FloatingText("+10 " + LocalizedOr("HealthPotions", "Health Potions"), kGreen, 2.5f, 42);
    PlayCommonPurchaseSuccessSFX();
    TriggerHealthPotionPurchaseEffect(10, false);
    AnalyticsManager::LogEventWithParam("magic_store_gem_potion_purchased", "type", "health_10");
}

void BMK::BtnBuy10ManaPotionsWithGem_OnClick() {
    PurchaseClick();
    OyuncuUI* stats = GetOyuncuUI();
    // Same order as the health pack: nothing is added unless the gems were spent.
    if (!stats || !stats->SpendGem(GemCost10ManaPotions)) {
        ShowNotEnoughGemsError();
        return;
    }
    AddManaPotions(10);
    FloatingText("+10 " + LocalizedOr("ManaPotions", "Mana Potions"), kCyan, 2.5f, 42);
    PlayCommonPurchaseSuccessSFX();
    TriggerManaPotionPurchaseEffect(10, false);
    AnalyticsManager::LogEventWithParam("magic_store_gem_potion_purchased", "type", "mana_10");
}

void BMK::BtnBuyPotionBundleWithGem_OnClick() {
    PurchaseClick();
    OyuncuUI* stats = GetOyuncuUI();
    // One payment covers the whole bundle, so both potion kinds and the gold are granted together
    // after it succeeds.
    if (!stats || !stats->SpendGem(GemCostPotionBundle)) {
        ShowNotEnoughGemsError();
        return;
    }
    AddHealthPotions(15);
    AddManaPotions(15);
    stats->AddCoin(6000);
    if (engine::Text* t = ToplamAltinText.Get()) t->text = AyarlaToplamAltinText();
    FloatingText("+15 " + LocalizedOr("HealthPotions", "Health Potions"), kGreen, 2.5f, 42);
    FloatingText("+15 " + LocalizedOr("ManaPotions", "Mana Potions"), kCyan, 2.5f, 42);
    FloatingText("+6,000 " + LocalizedOr("Altin", "Gold"), kGoldYellow, 2.5f, 42);
    PlayCommonPurchaseSuccessSFX();
    // The bundle passes true to its three effects, where the single offers pass false. The amounts
    // repeat what was granted above, so change them together.
    TriggerHealthPotionPurchaseEffect(15, true);
    TriggerManaPotionPurchaseEffect(15, true);
    TriggerGoldPurchaseEffect(6000, true);
    AnalyticsManager::LogEventWithParam("magic_store_gem_potion_purchased", "type", "bundle_gem");
}

void BMK::PurchaseGoldWithGem(int index) {
    // The index comes from outside, so it is checked before the vector is read. An invalid one
    // returns without a sound or a message.
    if (index < 0 || index >= static_cast<int>(GemToGoldOffers.size())) return;
    const GemToGoldOffer& offer = GemToGoldOffers[static_cast<size_t>(index)];
    PurchaseClick();
    OyuncuUI* stats = GetOyuncuUI();
    if (!stats || !stats->SpendGem(offer.GemCost)) {
        ShowNotEnoughGemsError();
        return;
    }
    // The reward is added only once the gems are spent, and the gold label is then rewritten from
    // the new total.
    stats->AddCoin(offer.GoldReward);
    if (engine::Text* t = ToplamAltinText.Get()) t->text = AyarlaToplamAltinText();
    PlayCommonPurchaseSuccessSFX();
    TriggerGoldPurchaseEffect(offer.GoldReward, false);
    FloatingText("+" + Grouped(offer.GoldReward) + " " + LocalizedOr("Altin", "Gold"), kGoldYellow, 2.5f, 42);
    AnalyticsManager::LogEventWithParam("magic_store_gem_to_gold_purchased", "offer_index", std::to_string(index));
}

// The price depends on the offer's position in the list, not on its type. Index 2 costs 800, while
// index 4 or -1 falls back to 50. Reordering the offers in the scene therefore changes what each
// one costs.
int BMK::ChestPrice(int index) {
    static constexpr int kPrices[] = {50, 300, 800, 1000};
    return index >= 0 && index < 4 ? kPrices[index] : 50;
}

void BMK::PurchaseChestWithGem(int index) {
    if (index < 0 || index >= static_cast<int>(GemChestOffers.size())) return;
    GemChestOffer& offer = GemChestOffers[static_cast<size_t>(index)];
    PurchaseClick();
    Inventory* inventory = GetInventory();
    // A chest needs a place to land: without an inventory nothing is sold.
    if (!inventory) {
        engine::Log::Warning("[BuyuluMarket] No inventory to receive the chest; the purchase is refused.");
        return;
    }
    // A listed set of items needs one slot per entry, whatever the chest type. Without a list a
    // bundle needs 3 slots and any other chest 1. Two listed items thus need 2 slots even on a
    // bundle offer.
    const int needed = !offer.ChestItemInfos.empty()                     ? static_cast<int>(offer.ChestItemInfos.size())
                       : offer.ChestType == ChestRarityType::ChestBundle ? 3
                                                                         : 1;
    // Checked before SpendGem, so a full inventory costs the player no gems.
    if (inventory->GetEmptySlotCount() < needed) {
        const std::string message = LocalizedOr("UI_Warn_InvFull", "Inventory Full!");
        FloatingText(message, kRed, 3.f, 36);
        ShowWarning(YetersizGemText.Get(), YetersizAltinText.Get(), message);
        return;
    }
    const int price = ChestPrice(index);
    // The offer takes the table's price, so the stored cost agrees with what is charged below.
    offer.GemCost = price;
    engine::Log::Info(fmt::format("[BuyuluMarket] Purchasing chest offer index: {}, Name: '{}', GemCost: {}", index,
                                  offer.OfferName, price));
    OyuncuUI* stats = GetOyuncuUI();
    if (!stats || !stats->SpendGem(price)) {
        ShowNotEnoughGemsError();
        return;
    }
    if (!offer.ChestItemInfos.empty()) {
        for (const ItemInfoPtr& listed : offer.ChestItemInfos) {
            // An empty entry in the list is filled with a chest of the offer's own type. It was
            // counted as a slot above, so the room check still holds.
            ItemInfoPtr item = listed ? listed : GetOrCreateChestItem(offer.ChestType);
            inventory->AddItemToInventory(item, true, 1);
            engine::Log::Info("[BuyuluMarket] Added chest '" + item->name + "' to inventory from ChestItemInfos.");
        }
    } else if (offer.ChestType == ChestRarityType::ChestBundle) {
        // One chest of each kind, which is where the bundle's 3 slots come from. Adding a kind
        // here means raising that number too.
        for (ChestRarityType kind : {ChestRarityType::Rare, ChestRarityType::Epic, ChestRarityType::Legendary})
            inventory->AddItemToInventory(GetOrCreateChestItem(kind), true, 1);
        engine::Log::Info("[BuyuluMarket] Added Chest Bundle (Rare, Epic, Legendary) to inventory.");
    } else {
        ItemInfoPtr item = GetOrCreateChestItem(offer.ChestType);
        inventory->AddItemToInventory(item, true, 1);
        engine::Log::Info("[BuyuluMarket] Added chest '" + item->name + "' to inventory.");
    }
    FloatingText("+1 " + GetLocalizedChestName(&offer), kGreen, 2.5f, 42);
    PlayCommonPurchaseSuccessSFX();
    TriggerChestPurchaseEffect(offer.ChestType);
    AnalyticsManager::LogEventWithParam("magic_store_chest_purchased", "chest_type", EnumText(offer.ChestType));
}

// Looks for an existing asset by path, then among all loaded items, and builds an item only when
// both fail, so callers get a non-null item to add. For a kind whose text is "Rare" the paths are
// "Chests/RareChest" and then "RareChest".
ItemInfoPtr BMK::GetOrCreateChestItem(ChestRarityType kind) const {
    const std::string value = EnumText(kind);
    const std::string key = value + "Chest";
    for (const std::string& path : {"Chests/" + key, key})
        if (engine::Resources::Exists(path))
            if (ItemInfoPtr found = ItemInfo::Load(path)) return found;
    // The first match in LoadAll's order wins.
    for (const ItemInfoPtr& item : ItemInfo::LoadAll())
        if (item && (item->name == key || item->itemName == key || item->name.find(value) != std::string::npos))
            return item;
    // Made anew on each call and not remembered, so two purchases that reach this point hold
    // separate objects. Adding the kind's number to 9000 gives each kind its own id.
    auto made = std::make_shared<ItemInfo>();
    made->id = 9000 + static_cast<int>(kind);
    made->name = value + " Chest";
    made->itemType = ItemInfo::ItemType::Chest;
    made->isStackable = false;
    made->itemName = value + " Chest";
    made->description = "A valuable chest containing rewards.";
    // Any kind other than Rare or Epic becomes Legendary.
    made->rarity = kind == ChestRarityType::Rare   ? ItemRarity::Rare
                   : kind == ChestRarityType::Epic ? ItemRarity::Epic
                                                   : ItemRarity::Legendary;
    return made;
}

std::string BMK::GetLocalizedChestName(const GemChestOffer* offer) const {
    if (!offer) return "Chest";
    const int kind = static_cast<int>(offer->ChestType);
    const std::string key = offer->ChestType == ChestRarityType::ChestBundle
                                ? "ChestBundle"
                                : std::string(EnumText(offer->ChestType)) + "Chest";
    const std::string s = VyLocalization::Get(key);
    // The same test for a missing translation as in LocalizedOr. The English names below are used
    // only when it fails.
    if (!s.empty() && s != key) return s;
    // Indexed by the numeric value of ChestRarityType, so the order must follow that enum. The
    // range check keeps an unexpected value from reading past the array; such a value takes the
    // offer's own name, or "Chest" if that is empty.
    static constexpr const char* kNames[] = {"Rare Chest", "Epic Chest", "Legendary Chest", "Chest Bundle"};
    if (kind >= 0 && kind < 4) return kNames[kind];
    return offer->OfferName.empty() ? "Chest" : offer->OfferName;
}

// Writes the costs and rewards as they came from the scene. Offers without labels are skipped.
void BMK::UpdateOfferTexts() {
    for (GemToGoldOffer& offer : GemToGoldOffers) {
        if (engine::Text* t = offer.GemCostText.Get()) t->text = Grouped(offer.GemCost);
        if (engine::Text* t = offer.GoldRewardText.Get()) t->text = Grouped(offer.GoldReward);
    }
}

void BMK::UpdateChestOffersUI() {
    for (size_t i = 0; i < GemChestOffers.size(); ++i) {
        GemChestOffer& offer = GemChestOffers[i];
        // Overwrites the cost loaded from the scene with the table's price, so the label shows
        // what PurchaseChestWithGem will charge.
        offer.GemCost = ChestPrice(static_cast<int>(i));
        if (engine::Text* t = offer.GemCostText.Get()) t->text = Grouped(offer.GemCost);
    }
}

// Rewrites only the offer labels. The gold total needs no call here, because Update rebuilds it
// with the current translation while the store is open, and opening the store rebuilds it too.
void BMK::OnLanguageChanged() {
    UpdateOfferTexts();
    UpdateChestOffersUI();
}
