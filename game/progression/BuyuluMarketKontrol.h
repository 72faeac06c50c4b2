#pragma once
// The magic store: potions one at a time for gold at a price that rises with the player's level and
// with the potions of that kind already bought; potion packs, gold and chest items for gems; four
// tabs; and the presentation of every grant (icons flying from the pressed button to the HUD's
// counters, their collect sounds on a small pool of sources, the gold notice).
//
// The rule a reader must not break: a purchase changes the player's values and writes them to the
// progress store completely before any presentation starts, and a refused purchase takes nothing.
// The presentation changes no currency or item.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class AudioSource;
class Image;
class Text;
class Transform;
}  // namespace engine
class Inventory;
class InterfaceRealm;
class OyuncuUI;

enum class MagicStoreTab { Miscellaneous = 0, Chests = 1, Treasures = 2, Gems = 3 };
ENGINE_ENUM_NAMES(MagicStoreTab, "Miscellaneous", "Chests", "Treasures", "Gems");
enum class ChestRarityType { Rare = 0, Epic = 1, Legendary = 2, ChestBundle = 3 };
ENGINE_ENUM_NAMES(ChestRarityType, "Rare", "Epic", "Legendary", "ChestBundle");

struct GemToGoldOffer {
    std::string OfferName = "Paket";
    int GemCost = 10;
    int GoldReward = 1000;
    engine::Ref<engine::Text> GemCostText;
    engine::Ref<engine::Text> GoldRewardText;
};

struct GemChestOffer {
    std::string OfferName = "Rare Chest";
    ChestRarityType ChestType = ChestRarityType::Rare;
    int GemCost = 50;  // overwritten from the offer's position
    std::vector<ItemInfoPtr> ChestItemInfos;
    engine::Ref<engine::Text> GemCostText;
};

class BuyuluMarketKontrol : public engine::Component {
    ENGINE_COMPONENT(BuyuluMarketKontrol)
public:
    static constexpr int kBasePotPrice = 200;
    static constexpr int kMaxPotPrice = 500;
    static inline engine::Ref<BuyuluMarketKontrol> Instance;

    engine::Ref<::InterfaceRealm> InterfaceRealm;
    engine::Ref<engine::Object> BuyuluMarketPanel;
    engine::Ref<engine::Object> GamePanel;
    engine::Ref<engine::Text> ToplamAltinText;
    engine::Ref<engine::Text> HealPotFiyati, ManaPotFiyati;
    engine::Ref<engine::Text> SuAnkiHealPotMiktari, SuAnkiManaPotMiktari;
    engine::Ref<engine::Text> YetersizAltinText;
    engine::Ref<engine::Object> MiscellaneousTabPanel, ChestsTabPanel, TreasuresTabPanel, GemsTabPanel;
    engine::Color DefaultTabColor{0.6f, 0.6f, 0.6f, 1.f};
    engine::Color ActiveTabColor{1.f, 1.f, 1.f, 1.f};
    engine::Ref<engine::Image> MiscellaneousTabButtonImage, ChestsTabButtonImage, TreasuresTabButtonImage,
        GemsTabButtonImage;
    std::vector<engine::Ref<engine::Image>> TabButtonBackgrounds;
    std::vector<GemToGoldOffer> GemToGoldOffers{
        {"Küçük Kese", 10, 1000, {}, {}},    {"Orta Kese", 25, 2800, {}, {}},
        {"Büyük Kese", 50, 6000, {}, {}},    {"Küçük Sandık", 100, 13000, {}, {}},
        {"Orta Sandık", 250, 35000, {}, {}}, {"Büyük Sandık", 500, 80000, {}, {}}};
    std::vector<GemChestOffer> GemChestOffers{{"Rare Chest", ChestRarityType::Rare, 50, {}, {}},
                                              {"Epic Chest", ChestRarityType::Epic, 300, {}, {}},
                                              {"Legendary Chest", ChestRarityType::Legendary, 800, {}, {}},
                                              {"Chest Bundle", ChestRarityType::ChestBundle, 1000, {}, {}}};
    // The presentation's icons, targets and spreads.
    engine::Template FlyingGoldPrefab;
    engine::Ref<engine::Object> FlyingGoldTargetTransform;
    float FlyingGoldRandomness = 10.f;
    engine::Template FlyingHealthPotionPrefab, FlyingManaPotionPrefab;
    float FlyingPotionRandomness = 10.f;
    engine::Template FlyingRareChestPrefab, FlyingEpicChestPrefab, FlyingLegendaryChestPrefab;
    engine::Ref<engine::Object> FlyingChestTargetTransform;
    engine::AudioClipPtr SFXCollectChest;
    engine::Ref<engine::Text> YetersizGemText;
    bool yetersizAltinTextGosteriliyorMu = false;
    float sayacYetersizAltin = 0.f;
    std::vector<engine::AudioClipPtr> sfxButonlar;  // 0 tab and close click, 1 purchase click
    engine::AudioClipPtr SFXMagicStoreOpen, SFXCommonPurchaseSuccess;
    engine::AudioClipPtr SFXCollectGold, SFXCollectGem, SFXCollectPotion;
    bool EnableGoldPitchAscension = true;
    float FixedGoldPitch = 1.f;
    bool EnableGemPitchAscension = true;
    float FixedGemPitch = 1.f;
    bool EnablePotionPitchAscension = true;
    float FixedPotionPitch = 1.f;

    bool buyuluMarketPaneliAcikMi = false;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<engine::AudioSource> audioSource;
    MagicStoreTab currentTab = MagicStoreTab::Miscellaneous;
    int GemCost10HealthPotions = 30;
    int GemCost10ManaPotions = 30;
    int GemCostPotionBundle = 80;
    std::vector<engine::Ref<engine::AudioSource>> sfxAudioPool;
    std::vector<engine::AudioSource*> activePooledSources;

    void BtnMagicStore_OnClick();
    void BtnBuyuluMarkettenGamePanele_OnClick();
    void BtnCloseMagicStore_OnClick() { BtnBuyuluMarkettenGamePanele_OnClick(); }
    void SwitchTab(MagicStoreTab tab);
    void SwitchTab(int tab) { SwitchTab(static_cast<MagicStoreTab>(tab)); }
    void BtnTabMiscellaneous_OnClick() { SwitchTab(0); }
    void BtnTabChests_OnClick() { SwitchTab(1); }
    void BtnTabTreasures_OnClick() { SwitchTab(2); }
    void BtnTabGems_OnClick() { SwitchTab(3); }

    // 200 + the player's level (at least 1) x the potions of that kind bought for gold, at most
    // 500; 200 without the player's stats record.
    int GetHealPotPrice();
    int GetManaPotPrice();
    // One potion for gold. Too little gold raises the HUD's store reminder (and, with showWarning,
    // the store's own warning); nothing is bought.
    void PurchaseHealPotion(bool showWarning);
    void PurchaseManaPotion(bool showWarning);
    void BtnSatinAlHealPotu_OnClick() { PurchaseHealPotion(true); }
    void BtnSatinAlManaPotu_OnClick() { PurchaseManaPotion(true); }
    void BtnBuy10HealthPotionsWithGem_OnClick();
    void BtnBuy10ManaPotionsWithGem_OnClick();
    void BtnBuyPotionBundleWithGem_OnClick();
    void PurchaseGoldWithGem(int index);
    void PurchaseChestWithGem(int index);
    void AddHealthPotions(int amount);
    void AddManaPotions(int amount);
    int GetirSifaIksiriMiktari();
    int GetirManaIksiriMiktari();
    std::string AyarlaToplamAltinText();
    OyuncuUI* GetOyuncuUI();
    Inventory* GetInventory() const;
    ItemInfoPtr GetOrCreateChestItem(ChestRarityType kind) const;
    std::string GetLocalizedChestName(const GemChestOffer* offer) const;
    void UpdateOfferTexts();
    void UpdateChestOffersUI();
    void OnLanguageChanged();
    void UpdateTabVisuals();
    void ShowNotEnoughGemsError();
    // Position prices of the chest offers: 50, 300, 800, 1000, and 50 past the fourth.
    static int ChestPrice(int index);

    // ---- the presentation ----
    void TriggerGoldPurchaseEffect(int amount, bool bundle);
    void TriggerHealthPotionPurchaseEffect(int count, bool bundle);
    void TriggerManaPotionPurchaseEffect(int count, bool bundle);
    void TriggerChestPurchaseEffect(ChestRarityType kind);
    void ShowGoldPurchasedNotice(int amount);
    void PlaySFX(const engine::AudioClipPtr& clip);
    void PlayPitchedSFX(const engine::AudioClipPtr& clip, float pitch, float volume);
    void PlayMagicStoreOpenSFX();
    void PlayCommonPurchaseSuccessSFX();
    void PlayItemCollectSFX(const engine::AudioClipPtr& clip, int index, int count, bool ascension, float fixedPitch);
    // The pitch and volume of arrival `index` of `count`.
    static float CollectPitch(int index, int count, bool ascension, float fixedPitch);
    static float CollectVolume(int index, int count);
    // Whether arrival `index` sounds: in the potion bundle the health, gold and mana icons take
    // turns by index (health 0, 3, 6, ...; gold 1, 4, 7; mana 2, 5, 8, ...); otherwise every icon
    // sounds. `kind` 0 gold, 1 health, 2 mana, 3 chest.
    static bool ArrivalSounds(int kind, int index, bool bundle);
    engine::AudioSource* GetPooledAudioSource();
    engine::Transform* GetFlyingGoldTargetTransform() const;
    engine::Template GetFlyingGoldPrefab();
    engine::Template GetFlyingHealthPotionPrefab();
    engine::Template GetFlyingManaPotionPrefab();
    engine::Template GetFlyingChestPrefab(ChestRarityType kind) const;
    static engine::Color GetChestRarityColor(ChestRarityType kind);
    std::string GetFallbackPotionSprite(bool isHealth) const;
    engine::Vector3 GetClickedButtonPosition() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    int _languageListener = 0;
    void BuyPotionForGold(bool heal, bool showWarning);
    void ShowWarning(engine::Text* preferred, engine::Text* other, const std::string& message);
    void FloatingText(const std::string& text, const engine::Color& color, float duration, int size);
    void PurchaseClick();
    void RunFlight(engine::Routine routine);
    engine::Routine RoutinePlayFlyingGold(bool bundle);
    engine::Routine RoutinePlayFlyingPotions(bool health, int count, bool bundle);
    engine::Routine RoutinePlayFlyingChests(ChestRarityType kind);
    engine::Routine RoutineRecycleAudioSource(engine::Ref<engine::AudioSource> source, float seconds);
    // One icon from birth to arrival; `kind` 0 gold, 1 health, 2 mana, 3 chest.
    void SpawnFlyingIcon(int kind, const engine::Template& prefab, const std::string& fallbackName,
                         const engine::Color& fallbackColor, engine::Transform* target, engine::Transform* parent,
                         int index, int count, bool bundle, const engine::Vector3& launch,
                         const engine::Vector3& targetPoint, const engine::Vector3& restingScale);
    engine::Transform* IconParent() const;
};
