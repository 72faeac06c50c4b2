#pragma once
// The HUD hub: one object carrying the in-game canvas with every in-game panel, kept across scene
// loads until the player returns to the main menu. It holds the references to the HUD's texts,
// bars, icons and panels that other subsystems read and write directly; forwards each HUD button
// at once to the player's component that performs it; owns the contextual interact button, the
// notification badges, the potion indicators, the potion quick-buy popup and the mount button;
// and plays the interface button clips for itself and for other panels.
//
// The buttons of actions that later work builds (spells, sprint, jump, companions, potions, quests,
// mounts) reach their handler by its registered method name on the cached component, so a handler
// takes part as soon as its class registers it; until then the button does nothing and says so
// once in the log.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/world/MountSystem/MountData.h"

namespace engine {
class AudioSource;
class Canvas;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class GenelMenuManager;
class Merchant;
class TargetEnemyHealthBarUI;
class MountCollectionUI;
class MountController;
class OyuncuGorevKontrol;
class OyuncuMekanikleriUI;
class OyuncuUI;

class InterfaceRealm : public engine::Component {
    ENGINE_COMPONENT(InterfaceRealm)
public:
    static inline engine::Ref<InterfaceRealm> Instance;

    std::vector<engine::AudioClipPtr> sfxButton;  // 0 the opening click, 1 the general click

    // Quest HUD.
    engine::Ref<engine::Text> OkGoster, GorevVereneDonText, gorevAlindiYazisiText, gorevTamamlandiYazisi,
        DusmanKesildiText, GorevAdiText, GorevKisaAciklamaText;
    engine::Ref<engine::Object> GorevPenceresi;
    engine::Ref<engine::Image> YoldasEtkilesimButonu;
    engine::Ref<engine::Object> YoldasPanel;

    // The player's stats and messages.
    engine::Ref<engine::Text> GorevItemiToplandiText, KaybedilenAltinText, KaybedilenTecrubeText, CanZatenDoluText,
        ManaZatenDoluText, CanPotuYokText, SeviyeAtladinText, CanMiktari, ManaMiktari, StaminaMiktari, SkorText,
        GemText, HealPotMiktariText, ManaPotMiktariText, OyuncuLevelText, TecrubeText;
    engine::Ref<engine::Image> GemIcon;
    std::string GemSprite;
    engine::Ref<engine::Image> healPotCdPerdesi, manaPotCdPerdesi;
    engine::Ref<engine::Slider> OyuncuCanBari, OyuncuManaBari, OyuncuStaminaBari, OyuncuXPBari, suAnkiDusmanCanBari;
    engine::Ref<engine::Image> OyuncuCanBariShaderImage, OyuncuManaBariShaderImage;
    engine::Ref<engine::Text> OyuncuCanTextTMP, OyuncuManaTextTMP;
    engine::Ref<engine::RectTransform> XPBarRect;
    engine::Ref<engine::Text> XPTextTMP, LevelTextTMP;
    engine::Ref<TargetEnemyHealthBarUI> targetEnemyHealthBarUI;
    // The low-health screen-edge overlay: the stats record drives its colour (alpha included), its
    // scale and whether it is on.
    engine::Ref<engine::Image> LowHealthVignetteController;

    // Reminders, pulsing buttons and the quest indicator.
    engine::Ref<engine::Image> SkillSecmeButonuYanipSonme, StatButonuYanipSonme, GenelMenuButonuYanipSonme,
        BuyuluMarketYanipSonme;
    engine::Ref<engine::Text> PotBittiHatirlatmaText, UpgradeHatirlatmaText;
    engine::Ref<engine::Object> QuestIndicator;

    engine::Ref<engine::Object> OlunceCikanMenu, RespawnLoaderPanel;
    engine::Ref<engine::Text> AktifYoldasYokText, YetersizManaText, SkillHazirDegilText, SkillZatenAktifText,
        yetersizStaminaText;

    // Handed over by each scene when its objects are created.
    engine::Ref<engine::Image> EkranKararmasi, EkranKararmasiGorevVereneDon;
    engine::Ref<engine::Object> Kamera;

    // Potion markers and notification badges.
    engine::Ref<engine::Object> HealPotAddIndicator, ManaPotAddIndicator;
    engine::Ref<engine::Object> InventoryNotificationIndicator, TalentNotificationIndicator, StatNotificationIndicator,
        StatNotificationText, TalentNotificationText, MountNotificationIndicator, MountNotificationText;
    engine::Ref<engine::Object> InventoryButtonTarget;

    // The two popups.
    engine::Ref<engine::Object> InsufficientGoldPopupPanel;
    engine::Ref<engine::Text> InsufficientGoldPopupText;
    engine::Ref<engine::Object> InsufficientPotionPopupPanel;
    engine::Ref<engine::Text> InsufficientPotionPopupTitle, InsufficientPotionPopupPriceText,
        InsufficientPotionPopupGoldText;
    engine::Ref<engine::Image> InsufficientPotionPopupIcon;
    std::string HealPotionSprite, ManaPotionSprite;
    std::string _currentQuickBuyPotionType;  // "Heal" for the health potion, anything else for mana

    // The contextual interact button.
    engine::Ref<engine::Object> InteractButton;
    engine::Ref<engine::Text> interactTargetText;
    engine::Ref<engine::Image> interactTargetShadowImage;

    engine::Ref<engine::Object> TemelSaldiriButton;
    engine::Ref<engine::Object> mountCastBarContainer;
    engine::Ref<engine::Image> mountCastBarFill, mountButtonIcon;
    engine::Ref<MountCollectionUI> mountCollectionUI;

    // Panels and frames.
    engine::Ref<engine::Object> PauseMenuPanel, OptionsMenuPanel, GamePanel, FailedMenuPanel, StatPanel, GorevPanel;
    engine::Ref<engine::Text> GorevPaneliBaslikText;
    engine::Ref<engine::Object> GorevVerenAciklamaMiniPanel, GorevGunlukPaneli, HaritaPanel, BuyuluMarketPanel,
        GamePanelEgitim, OyVerPanel, EquipmentPanel, AchievementPanel, GenelMenuPanel, ProfessionsPanel,
        SkillSecmeEkrani;
    std::vector<engine::Ref<engine::Object>> OptionsMenuButonCerceveleri;  // 1 sound, 2 head-piece, 3 day/night
    engine::Ref<engine::Object> NonUIInterface;

    // The loading panel, shown by the scene changes.
    engine::Ref<engine::Object> LoadingPanel;
    engine::Ref<engine::Image> LoadingBackgroundImage;
    std::vector<std::string> LoadingBackgroundSprites;  // an empty entry leaves the background as it is
    engine::Ref<engine::Image> LoadingFillImage;
    engine::Ref<engine::Text> LoadingText;

    // Objects carrying the magic store, stat screen and spell screen controllers; the general menu.
    engine::Ref<engine::Object> BuyuluMarketKontrol, StatEkraniKontrol, SkillEkraniKontrol;
    engine::Ref<::GenelMenuManager> GenelMenuManager;
    engine::Ref<engine::Image> BuyuluMarkettenStatPanele, BuyuluMarkettenSkillPanele;

    bool gamePanelEgitimKapatilsinMi = false;
    bool realmdenAnaMenuyeGeciliyorMu = false;

    // ---- HUD buttons ----
    void BtnHealPotion_OnClick();
    void BtnManaPotion_OnClick();
    void BtnTemelSaldiri_OnClick();
    void BtnTemelSaldiri_Down();
    void BtnTemelSaldiri_Up();
    void SpellButtonFlameSprintDown();
    void SpellButtonFlameSprintUp();
    void BtnZipla_OnClick();
    void BtnYoldasCagir_OnClick();
    void SpellButtonHeal_OnClick();
    void SpellButtonThunderstorm_OnClick();
    void SpellButtonFireFissure_OnClick();
    void spellButtonIceArrow_OnClick();
    void SpellButtonMeteor_OnClick();
    void SpellButtonFirePhoenix_OnClick();
    void SpellButtonHolyPower();
    void SpellButtonFireSword_OnClick();
    void SpellButtonMagicShield_OnClick();
    // The spell page's close button: closes the page and returns to the game.
    void BtnCloseSkillPanel();
    // The inventory button: refused during combat (a toast and a red text), else the screen opens
    // with the touch axes off. Its close button: the screen closes and the axes come back on.
    void BtnAcInventoryPanel();
    void BtnCloseInventoryPanel();
    // The talent window's close button: the window closes and the touch axes come back on.
    void BtnCloseStatPanel();

    // ---- pause and options menus (the pause menu's children: 0 the pause page, 1 the confirmation) ----
    void BtnPauseMenu_OnClick();
    void ResumeGameButton_OnClick();
    void BtnEgitimTekrar_OnClick();
    void BackToMainMenuButton_OnClick();
    void BtnHayir_OnClick();
    void BtnEvet_OnClick();
    void OptionsButton_OnClick();
    void BackToPausePanelButton_OnClick();
    void BtnSoundOn_OnClick();
    void BtnSoundOff_OnClick();
    void BtnKapsonGoster_OnClick();
    void BtnKapsonGizle_OnClick();
    void BtnDayNightOn_OnClick();
    void BtnDayNightOff_OnClick();
    void BtnCloudSave_OnClick();
    void BtnCloudLoad_OnClick();
    void BtnOpenCloudAuth_OnClick();
    void BtnGoToDungeon_OnClick();
    void BtnGoToRealm1_OnClick();
    // ---- the general menu's pages, the talent and professions panels, the magic store switches ----
    // The common first step of the page openers: the game panel away, the menu in, every page off.
    void InitializeMenuOpening();
    void BtnAcStatPanel();
    void BtnAcSkillPanel();
    void BtnAcEquipmentPanel();
    void BtnAcAchievementPanel();
    void BtnCloseEquipmentPanel();
    void BtnCloseAchievementPanel();
    void BtnCloseTalentPanel();
    void BtnAcTalentPanel();
    void BtnAcProfessionsPanel();
    void BtnCloseProfessionsPanel();
    void BtnGetMoreStat_OnClick();
    void BtnGetMoreSkill_OnClick();
    void BtnBuyuluMarkettenStatPanele_OnClick();
    void BtnBuyuluMarkettenSkillPanele_OnClick();
    // The common last step of the page closers: the menu away, the game panel back, play resumes.
    void CloseMenuCommon();

    // The first object under the hub at (0, 0, 0), the second under `NonUIInterface` at (0, 0, 0).
    void GetirGotur(engine::Object* GetirilecekObject, engine::Object* GoturulecekObject);

    // Local positions of the option frames on either side of their switch.
    static constexpr engine::Vector3 kSoundOn{-47.4f, -37.7f, 0.f}, kSoundOff{49.1f, -37.7f, 0.f};
    static constexpr engine::Vector3 kHoodOn{-42.25f, -43.4f, 0.f}, kHoodOff{51.2f, -43.4f, 0.f};
    static constexpr engine::Vector3 kDayNightOn{-47.f, -39.f, 0.f};
    // Off stands 0.2 further right after a press than when placed from the stored setting.
    static constexpr engine::Vector3 kDayNightOffStored{48.4f, -39.f, 0.f}, kDayNightOffPressed{48.6f, -39.f, 0.f};
    void BtnNpcEtkilesim_OnClick();
    void BtnGorevAccept_OnClick();
    void BtnGorevBackToMainMenu_OnClick();
    void BtnGorevClose_OnClick();
    void BtnMount_OnClick();
    void OpenMountStore();
    void OnInteractButtonClick();

    // ---- offered to other parts ----
    // Plays sfxButton[clipIndex] once, when the listener is not muted and the clip exists.
    void PlayButtonSound(int clipIndex);
    // The general click (clip 1); also the close sound of the cross-promotion panel.
    void OynatCikisButonuSesi();
    void ShowInteractButton(Merchant* merchant);
    void ShowInteractButton(std::function<void()> onInteract, const std::string& textKey, const std::string& targetName,
                            bool hideTargetInfo);
    void HideInteractButton();
    void TryRestoreInteractButton();
    void UpdatePotionIndicators(int healCount, int manaCount);
    void OpenInsufficientPotionPopup(const std::string& potionType);
    void UpdatePotionPopupUI();
    void BtnQuickBuyPotion_OnClick();
    void CloseInsufficientPotionPopup();
    void OpenInsufficientGoldPopup(const std::string& message);
    void CloseInsufficientGoldPopup();
    void BtnInsufficientGoldGoToShop_OnClick();
    void UpdateMountCastBar(bool active, float fillAmount);
    void UpdateMountButtonIcon(MountDataPtr mountData);
    void SetMountNotificationActive(bool active);
    void SetTalentNotificationActive(bool active);
    void SetStatNotificationIndicatorActive(bool active);
    void SetStatNotificationTextActive(bool active);
    void RegisterMainCamera(engine::Object* cam);
    void RegisterEkranKararmasi(engine::Image* img);
    void RegisterTutorialTarget(const std::string& id, engine::RectTransform* target);

    // What the hub remembers of the interact button (for the tests and the dump).
    bool HasRememberedInteraction() const;
    const std::string& currentInteractionTextKey() const { return _currentInteractionTextKey; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Forward(engine::Component* target, const char* handler);
    void WireAttackButton();
    // Tab 0 stats, 1 spells, 2 equipment.
    void OpenPage(int tab);
    void ToMagicStore(bool fromSpells);
    void FromMagicStore(bool toSpells);
    void PlaceOptionFrames();
    // Menu clips: the hub's source takes the clip and starts it, cutting what played before.
    void PlayMenuClip(int index);
    void MoveOptionFrame(size_t entry, const engine::Vector3& at);
    // The camera's source and its first child's, silent while paused.
    void MuteCameraSources(bool mute);
    void SetSound(bool on);
    void CloudTransfer(bool save);
    void GoToScene(const std::string& scene, const std::string& spawnPoint);
    void ShowInteractLabel(const std::string& textKey);
    void ShowTargetInfo(bool shown, const std::string& text);
    engine::Text* InteractButtonLabel();
    MountController* Mounts();
    engine::Routine StatBadgeRoutine();

    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::Canvas> _canvas;

    engine::Ref<Merchant> _nearbyMerchant;
    std::function<void()> _currentInteractionAction;
    std::string _currentInteractionTextKey;
    std::string _currentInteractionTargetName;
    bool _currentInteractionHideTargetInfo = false;
    engine::Ref<engine::Text> _interactBtnTmpText;
    engine::Ref<engine::Text> _interactBtnLegacyText;

    engine::Ref<OyuncuMekanikleriUI> _oyuncuMekanikleriUI;
    engine::Ref<OyuncuGorevKontrol> _oyuncuGorevKontrol;
    engine::Ref<OyuncuUI> _oyuncuUI;
    engine::Ref<MountController> _mountController;

    int _mountListener = 0;
    std::vector<std::string> _missingHandlers;  // logged once each
};
