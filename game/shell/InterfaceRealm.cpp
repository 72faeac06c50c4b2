/*
 * Runs the HUD that stays alive across scenes: it passes button presses on to the player's
 * components, shows and hides panels, badges and popups, and remembers the interaction on offer.
 * Awake claims the single instance and Start then looks up the player's components, hides the
 * panels and subscribes to mount changes. Most presses go through Forward, which finds the handler
 * by name at run time and does nothing when its target is null. The interact button holds either a
 * merchant or an action, and that memory outlasts a click so the button can be restored. Popups
 * and the main menu flag share the global time scale.
 */
#include "game/shell/InterfaceRealm.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Stores.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/Merchant.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/TargetEnemyHealthBarUI.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/VyLocalize.h"
#include "game/shell/WarningUI.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/world/MountSystem/MountCollectionUI.h"
#include "game/world/MountSystem/MountController.h"
#include "game/world/MountSystem/MountManager.h"

// Buttons and scene data refer to these members by string, so a string must change together with
// its users. Neither form of ShowInteractButton is registered; they are reached from code only.
ENGINE_REGISTER(InterfaceRealm) {
    t.Field("sfxButton", &InterfaceRealm::sfxButton)
        .Field("OkGoster", &InterfaceRealm::OkGoster)
        .Field("GorevVereneDonText", &InterfaceRealm::GorevVereneDonText)
        .Field("gorevAlindiYazisiText", &InterfaceRealm::gorevAlindiYazisiText)
        .Field("gorevTamamlandiYazisi", &InterfaceRealm::gorevTamamlandiYazisi)
        .Field("DusmanKesildiText", &InterfaceRealm::DusmanKesildiText)
        .Field("GorevAdiText", &InterfaceRealm::GorevAdiText)
        .Field("GorevKisaAciklamaText", &InterfaceRealm::GorevKisaAciklamaText)
        .Field("GorevPenceresi", &InterfaceRealm::GorevPenceresi)
        .Field("YoldasEtkilesimButonu", &InterfaceRealm::YoldasEtkilesimButonu)
        .Field("YoldasPanel", &InterfaceRealm::YoldasPanel)
        .Field("GorevItemiToplandiText", &InterfaceRealm::GorevItemiToplandiText)
        .Field("KaybedilenAltinText", &InterfaceRealm::KaybedilenAltinText)
        .Field("KaybedilenTecrubeText", &InterfaceRealm::KaybedilenTecrubeText)
        .Field("CanZatenDoluText", &InterfaceRealm::CanZatenDoluText)
        .Field("ManaZatenDoluText", &InterfaceRealm::ManaZatenDoluText)
        .Field("CanPotuYokText", &InterfaceRealm::CanPotuYokText)
        .Field("SeviyeAtladinText", &InterfaceRealm::SeviyeAtladinText)
        .Field("CanMiktari", &InterfaceRealm::CanMiktari)
        .Field("ManaMiktari", &InterfaceRealm::ManaMiktari)
        .Field("StaminaMiktari", &InterfaceRealm::StaminaMiktari)
        .Field("SkorText", &InterfaceRealm::SkorText)
        .Field("GemText", &InterfaceRealm::GemText)
        .Field("HealPotMiktariText", &InterfaceRealm::HealPotMiktariText)
        .Field("ManaPotMiktariText", &InterfaceRealm::ManaPotMiktariText)
        .Field("OyuncuLevelText", &InterfaceRealm::OyuncuLevelText)
        .Field("TecrubeText", &InterfaceRealm::TecrubeText)
        .Field("GemIcon", &InterfaceRealm::GemIcon)
        .Field("GemSprite", &InterfaceRealm::GemSprite)
        .Field("healPotCdPerdesi", &InterfaceRealm::healPotCdPerdesi)
        .Field("manaPotCdPerdesi", &InterfaceRealm::manaPotCdPerdesi)
        .Field("OyuncuCanBari", &InterfaceRealm::OyuncuCanBari)
        .Field("OyuncuManaBari", &InterfaceRealm::OyuncuManaBari)
        .Field("OyuncuStaminaBari", &InterfaceRealm::OyuncuStaminaBari)
        .Field("OyuncuXPBari", &InterfaceRealm::OyuncuXPBari)
        .Field("suAnkiDusmanCanBari", &InterfaceRealm::suAnkiDusmanCanBari)
        .Field("OyuncuCanBariShaderImage", &InterfaceRealm::OyuncuCanBariShaderImage)
        .Field("OyuncuManaBariShaderImage", &InterfaceRealm::OyuncuManaBariShaderImage)
        .Field("OyuncuCanTextTMP", &InterfaceRealm::OyuncuCanTextTMP)
        .Field("OyuncuManaTextTMP", &InterfaceRealm::OyuncuManaTextTMP)
        .Field("XPBarRect", &InterfaceRealm::XPBarRect)
        .Field("XPTextTMP", &InterfaceRealm::XPTextTMP)
        .Field("LevelTextTMP", &InterfaceRealm::LevelTextTMP)
        .Field("targetEnemyHealthBarUI", &InterfaceRealm::targetEnemyHealthBarUI)
        .Field("LowHealthVignetteController", &InterfaceRealm::LowHealthVignetteController)
        .Field("SkillSecmeButonuYanipSonme", &InterfaceRealm::SkillSecmeButonuYanipSonme)
        .Field("StatButonuYanipSonme", &InterfaceRealm::StatButonuYanipSonme)
        .Field("GenelMenuButonuYanipSonme", &InterfaceRealm::GenelMenuButonuYanipSonme)
        .Field("BuyuluMarketYanipSonme", &InterfaceRealm::BuyuluMarketYanipSonme)
        .Field("PotBittiHatirlatmaText", &InterfaceRealm::PotBittiHatirlatmaText)
        .Field("UpgradeHatirlatmaText", &InterfaceRealm::UpgradeHatirlatmaText)
        .Field("QuestIndicator", &InterfaceRealm::QuestIndicator)
        .Field("OlunceCikanMenu", &InterfaceRealm::OlunceCikanMenu)
        .Field("RespawnLoaderPanel", &InterfaceRealm::RespawnLoaderPanel)
        .Field("AktifYoldasYokText", &InterfaceRealm::AktifYoldasYokText)
        .Field("YetersizManaText", &InterfaceRealm::YetersizManaText)
        .Field("SkillHazirDegilText", &InterfaceRealm::SkillHazirDegilText)
        .Field("SkillZatenAktifText", &InterfaceRealm::SkillZatenAktifText)
        .Field("yetersizStaminaText", &InterfaceRealm::yetersizStaminaText)
        .Field("EkranKararmasi", &InterfaceRealm::EkranKararmasi)
        .Field("EkranKararmasiGorevVereneDon", &InterfaceRealm::EkranKararmasiGorevVereneDon)
        .Field("Kamera", &InterfaceRealm::Kamera)
        .Field("HealPotAddIndicator", &InterfaceRealm::HealPotAddIndicator)
        .Field("ManaPotAddIndicator", &InterfaceRealm::ManaPotAddIndicator)
        .Field("InventoryNotificationIndicator", &InterfaceRealm::InventoryNotificationIndicator)
        .Field("TalentNotificationIndicator", &InterfaceRealm::TalentNotificationIndicator)
        .Field("StatNotificationIndicator", &InterfaceRealm::StatNotificationIndicator)
        .Field("StatNotificationText", &InterfaceRealm::StatNotificationText)
        .Field("TalentNotificationText", &InterfaceRealm::TalentNotificationText)
        .Field("MountNotificationIndicator", &InterfaceRealm::MountNotificationIndicator)
        .Field("MountNotificationText", &InterfaceRealm::MountNotificationText)
        .Field("InventoryButtonTarget", &InterfaceRealm::InventoryButtonTarget)
        .Field("InsufficientGoldPopupPanel", &InterfaceRealm::InsufficientGoldPopupPanel)
        .Field("InsufficientGoldPopupText", &InterfaceRealm::InsufficientGoldPopupText)
        .Field("InsufficientPotionPopupPanel", &InterfaceRealm::InsufficientPotionPopupPanel)
        .Field("InsufficientPotionPopupTitle", &InterfaceRealm::InsufficientPotionPopupTitle)
        .Field("InsufficientPotionPopupPriceText", &InterfaceRealm::InsufficientPotionPopupPriceText)
        .Field("InsufficientPotionPopupGoldText", &InterfaceRealm::InsufficientPotionPopupGoldText)
        .Field("InsufficientPotionPopupIcon", &InterfaceRealm::InsufficientPotionPopupIcon)
        .Field("HealPotionSprite", &InterfaceRealm::HealPotionSprite)
        .Field("ManaPotionSprite", &InterfaceRealm::ManaPotionSprite)
        .Field("InteractButton", &InterfaceRealm::InteractButton)
        .Field("interactTargetText", &InterfaceRealm::interactTargetText)
        .Field("interactTargetShadowImage", &InterfaceRealm::interactTargetShadowImage)
        .Field("TemelSaldiriButton", &InterfaceRealm::TemelSaldiriButton)
        .Field("mountCastBarContainer", &InterfaceRealm::mountCastBarContainer)
        .Field("mountCastBarFill", &InterfaceRealm::mountCastBarFill)
        .Field("mountButtonIcon", &InterfaceRealm::mountButtonIcon)
        .Field("mountCollectionUI", &InterfaceRealm::mountCollectionUI)
        .Field("PauseMenuPanel", &InterfaceRealm::PauseMenuPanel)
        .Field("OptionsMenuPanel", &InterfaceRealm::OptionsMenuPanel)
        .Field("GamePanel", &InterfaceRealm::GamePanel)
        .Field("FailedMenuPanel", &InterfaceRealm::FailedMenuPanel)
        .Field("StatPanel", &InterfaceRealm::StatPanel)
        .Field("GorevPanel", &InterfaceRealm::GorevPanel)
        .Field("GorevPaneliBaslikText", &InterfaceRealm::GorevPaneliBaslikText)
        .Field("GorevVerenAciklamaMiniPanel", &InterfaceRealm::GorevVerenAciklamaMiniPanel)
        .Field("GorevGunlukPaneli", &InterfaceRealm::GorevGunlukPaneli)
        .Field("HaritaPanel", &InterfaceRealm::HaritaPanel)
        .Field("BuyuluMarketPanel", &InterfaceRealm::BuyuluMarketPanel)
        .Field("GamePanelEgitim", &InterfaceRealm::GamePanelEgitim)
        .Field("OyVerPanel", &InterfaceRealm::OyVerPanel)
        .Field("EquipmentPanel", &InterfaceRealm::EquipmentPanel)
        .Field("AchievementPanel", &InterfaceRealm::AchievementPanel)
        .Field("GenelMenuPanel", &InterfaceRealm::GenelMenuPanel)
        .Field("ProfessionsPanel", &InterfaceRealm::ProfessionsPanel)
        .Field("SkillSecmeEkrani", &InterfaceRealm::SkillSecmeEkrani)
        .Field("OptionsMenuButonCerceveleri", &InterfaceRealm::OptionsMenuButonCerceveleri)
        .Field("NonUIInterface", &InterfaceRealm::NonUIInterface)
        .Field("LoadingPanel", &InterfaceRealm::LoadingPanel)
        .Field("LoadingBackgroundImage", &InterfaceRealm::LoadingBackgroundImage)
        .Field("LoadingBackgroundSprites", &InterfaceRealm::LoadingBackgroundSprites)
        .Field("LoadingFillImage", &InterfaceRealm::LoadingFillImage)
        .Field("LoadingText", &InterfaceRealm::LoadingText)
        .Field("BuyuluMarketKontrol", &InterfaceRealm::BuyuluMarketKontrol)
        .Field("StatEkraniKontrol", &InterfaceRealm::StatEkraniKontrol)
        .Field("SkillEkraniKontrol", &InterfaceRealm::SkillEkraniKontrol)
        .Field("GenelMenuManager", &InterfaceRealm::GenelMenuManager)
        .Field("BuyuluMarkettenStatPanele", &InterfaceRealm::BuyuluMarkettenStatPanele)
        .Field("BuyuluMarkettenSkillPanele", &InterfaceRealm::BuyuluMarkettenSkillPanele)
        .Field("gamePanelEgitimKapatilsinMi", &InterfaceRealm::gamePanelEgitimKapatilsinMi)
        .Field("realmdenAnaMenuyeGeciliyorMu", &InterfaceRealm::realmdenAnaMenuyeGeciliyorMu)
        .Method("BtnHealPotion_OnClick", &InterfaceRealm::BtnHealPotion_OnClick)
        .Method("BtnManaPotion_OnClick", &InterfaceRealm::BtnManaPotion_OnClick)
        .Method("BtnTemelSaldiri_OnClick", &InterfaceRealm::BtnTemelSaldiri_OnClick)
        .Method("BtnTemelSaldiri_Down", &InterfaceRealm::BtnTemelSaldiri_Down)
        .Method("BtnTemelSaldiri_Up", &InterfaceRealm::BtnTemelSaldiri_Up)
        .Method("SpellButtonFlameSprintDown", &InterfaceRealm::SpellButtonFlameSprintDown)
        .Method("SpellButtonFlameSprintUp", &InterfaceRealm::SpellButtonFlameSprintUp)
        .Method("BtnZipla_OnClick", &InterfaceRealm::BtnZipla_OnClick)
        .Method("BtnYoldasCagir_OnClick", &InterfaceRealm::BtnYoldasCagir_OnClick)
        .Method("SpellButtonHeal_OnClick", &InterfaceRealm::SpellButtonHeal_OnClick)
        .Method("SpellButtonThunderstorm_OnClick", &InterfaceRealm::SpellButtonThunderstorm_OnClick)
        .Method("SpellButtonFireFissure_OnClick", &InterfaceRealm::SpellButtonFireFissure_OnClick)
        .Method("spellButtonIceArrow_OnClick", &InterfaceRealm::spellButtonIceArrow_OnClick)
        .Method("SpellButtonMeteor_OnClick", &InterfaceRealm::SpellButtonMeteor_OnClick)
        .Method("SpellButtonFirePhoenix_OnClick", &InterfaceRealm::SpellButtonFirePhoenix_OnClick)
        .Method("SpellButtonHolyPower", &InterfaceRealm::SpellButtonHolyPower)
        .Method("SpellButtonFireSword_OnClick", &InterfaceRealm::SpellButtonFireSword_OnClick)
        .Method("SpellButtonMagicShield_OnClick", &InterfaceRealm::SpellButtonMagicShield_OnClick)
        .Method("BtnCloseSkillPanel", &InterfaceRealm::BtnCloseSkillPanel)
        .Method("InitializeMenuOpening", &InterfaceRealm::InitializeMenuOpening)
        .Method("BtnAcStatPanel", &InterfaceRealm::BtnAcStatPanel)
        .Method("BtnAcSkillPanel", &InterfaceRealm::BtnAcSkillPanel)
        .Method("BtnAcEquipmentPanel", &InterfaceRealm::BtnAcEquipmentPanel)
        .Method("BtnAcAchievementPanel", &InterfaceRealm::BtnAcAchievementPanel)
        .Method("BtnCloseEquipmentPanel", &InterfaceRealm::BtnCloseEquipmentPanel)
        .Method("BtnCloseAchievementPanel", &InterfaceRealm::BtnCloseAchievementPanel)
        .Method("BtnCloseTalentPanel", &InterfaceRealm::BtnCloseTalentPanel)
        .Method("BtnAcTalentPanel", &InterfaceRealm::BtnAcTalentPanel)
        .Method("BtnAcProfessionsPanel", &InterfaceRealm::BtnAcProfessionsPanel)
        .Method("BtnCloseProfessionsPanel", &InterfaceRealm::BtnCloseProfessionsPanel)
        .Method("BtnGetMoreStat_OnClick", &InterfaceRealm::BtnGetMoreStat_OnClick)
        .Method("BtnGetMoreSkill_OnClick", &InterfaceRealm::BtnGetMoreSkill_OnClick)
        .Method("BtnBuyuluMarkettenStatPanele_OnClick", &InterfaceRealm::BtnBuyuluMarkettenStatPanele_OnClick)
        .Method("BtnBuyuluMarkettenSkillPanele_OnClick", &InterfaceRealm::BtnBuyuluMarkettenSkillPanele_OnClick)
        .Method("BtnAcInventoryPanel", &InterfaceRealm::BtnAcInventoryPanel)
        .Method("BtnCloseInventoryPanel", &InterfaceRealm::BtnCloseInventoryPanel)
        .Method("BtnCloseStatPanel", &InterfaceRealm::BtnCloseStatPanel)
        .Method("BtnPauseMenu_OnClick", &InterfaceRealm::BtnPauseMenu_OnClick)
        .Method("ResumeGameButton_OnClick", &InterfaceRealm::ResumeGameButton_OnClick)
        .Method("BtnEgitimTekrar_OnClick", &InterfaceRealm::BtnEgitimTekrar_OnClick)
        .Method("BackToMainMenuButton_OnClick", &InterfaceRealm::BackToMainMenuButton_OnClick)
        .Method("BtnHayir_OnClick", &InterfaceRealm::BtnHayir_OnClick)
        .Method("BtnEvet_OnClick", &InterfaceRealm::BtnEvet_OnClick)
        .Method("OptionsButton_OnClick", &InterfaceRealm::OptionsButton_OnClick)
        .Method("BackToPausePanelButton_OnClick", &InterfaceRealm::BackToPausePanelButton_OnClick)
        .Method("BtnSoundOn_OnClick", &InterfaceRealm::BtnSoundOn_OnClick)
        .Method("BtnSoundOff_OnClick", &InterfaceRealm::BtnSoundOff_OnClick)
        .Method("BtnKapsonGoster_OnClick", &InterfaceRealm::BtnKapsonGoster_OnClick)
        .Method("BtnKapsonGizle_OnClick", &InterfaceRealm::BtnKapsonGizle_OnClick)
        .Method("BtnDayNightOn_OnClick", &InterfaceRealm::BtnDayNightOn_OnClick)
        .Method("BtnDayNightOff_OnClick", &InterfaceRealm::BtnDayNightOff_OnClick)
        .Method("BtnCloudSave_OnClick", &InterfaceRealm::BtnCloudSave_OnClick)
        .Method("BtnCloudLoad_OnClick", &InterfaceRealm::BtnCloudLoad_OnClick)
        .Method("BtnOpenCloudAuth_OnClick", &InterfaceRealm::BtnOpenCloudAuth_OnClick)
        .Method("BtnGoToDungeon_OnClick", &InterfaceRealm::BtnGoToDungeon_OnClick)
        .Method("BtnGoToRealm1_OnClick", &InterfaceRealm::BtnGoToRealm1_OnClick)
        .Method("BtnNpcEtkilesim_OnClick", &InterfaceRealm::BtnNpcEtkilesim_OnClick)
        .Method("BtnGorevAccept_OnClick", &InterfaceRealm::BtnGorevAccept_OnClick)
        .Method("BtnGorevBackToMainMenu_OnClick", &InterfaceRealm::BtnGorevBackToMainMenu_OnClick)
        .Method("BtnGorevClose_OnClick", &InterfaceRealm::BtnGorevClose_OnClick)
        .Method("BtnMount_OnClick", &InterfaceRealm::BtnMount_OnClick)
        .Method("OpenMountStore", &InterfaceRealm::OpenMountStore)
        .Method("OnInteractButtonClick", &InterfaceRealm::OnInteractButtonClick)
        .Method("PlayButtonSound", &InterfaceRealm::PlayButtonSound)
        .Method("OynatCikisButonuSesi", &InterfaceRealm::OynatCikisButonuSesi)
        .Method("HideInteractButton", &InterfaceRealm::HideInteractButton)
        .Method("TryRestoreInteractButton", &InterfaceRealm::TryRestoreInteractButton)
        .Method("OpenInsufficientPotionPopup", &InterfaceRealm::OpenInsufficientPotionPopup)
        .Method("BtnQuickBuyPotion_OnClick", &InterfaceRealm::BtnQuickBuyPotion_OnClick)
        .Method("CloseInsufficientPotionPopup", &InterfaceRealm::CloseInsufficientPotionPopup)
        .Method("OpenInsufficientGoldPopup", &InterfaceRealm::OpenInsufficientGoldPopup)
        .Method("CloseInsufficientGoldPopup", &InterfaceRealm::CloseInsufficientGoldPopup)
        .Method("BtnInsufficientGoldGoToShop_OnClick", &InterfaceRealm::BtnInsufficientGoldGoToShop_OnClick)
        .Method("SetMountNotificationActive", &InterfaceRealm::SetMountNotificationActive)
        .Method("SetTalentNotificationActive", &InterfaceRealm::SetTalentNotificationActive)
        .Method("SetStatNotificationIndicatorActive", &InterfaceRealm::SetStatNotificationIndicatorActive)
        .Method("SetStatNotificationTextActive", &InterfaceRealm::SetStatNotificationTextActive)
        .Method("RegisterMainCamera", &InterfaceRealm::RegisterMainCamera);
}

namespace {
// Lets an unassigned panel or badge be skipped quietly, so callers need no test of their own.
void SetActiveIfSet(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}
// Null when the hub is absent or has no player yet, so each caller has to test the result.
engine::Object* HubPlayer() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->oyuncu.Get() : nullptr;
}
// Operations of neighbouring code that is still being built: called once the class offers them.
template <class T>
int AvailableTalentPoints(const T& talents) {
    // Decided at compile time against a const object, so a non-const method would count as absent.
    // Without the method the result is 0, which keeps the talent badge off in Start.
    if constexpr (requires(const T& t) { t.GetAvailableTalentPoints(); })
        return talents.GetAvailableTalentPoints();
    else
        return 0;
}
// A localized text, or the English fallback when the key has no entry.
std::string LocalizedOr(const char* key, const char* fallback) {
    std::string s = VyLocalization::Get(key);
    // Get hands back the key itself when it has no entry, so equality means not found. An entry
    // whose text equals its key also ends up with the fallback.
    return s == key ? std::string(fallback) : s;
}
}  // namespace

// ---- lifetime ----

void InterfaceRealm::Awake() {
    // When another instance already holds the claim, this one stops before it touches the shared
    // volume or makes itself persistent.
    if (!engine::ClaimInstance(Instance, this)) return;
    // Detached before it is kept across scenes, so its survival does not hang on a parent that
    // goes away with its scene.
    transform().SetParent(nullptr);
    gameObject()->KeepAcrossScenes();
    // This is the volume of the whole game, 1 when nothing is stored. It has to be read before
    // Start, where PlaceOptionFrames derives the sound frame from it.
    engine::AudioListener::volume = engine::PlainStore::GetFloat("AudioVolume", 1.f);
    _audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    // Sets the level of the interface's own source only; the stored volume above is separate.
    if (engine::AudioSource* source = _audioSource.Get()) source->volume = 0.65f;
    _canvas = engine::Ref<engine::Canvas>(GetComponent<engine::Canvas>());
}

void InterfaceRealm::Start() {
    // Without the gameplay hub or its player the four player components stay unset.
    if (engine::Object* player = HubPlayer()) {
        // These references are taken once. If the player is not there yet they stay empty and
        // Forward ignores the related buttons; only the mount controller is looked up again later,
        // in Mounts.
        _oyuncuMekanikleriUI = engine::Ref<OyuncuMekanikleriUI>(player->GetComponent<OyuncuMekanikleriUI>());
        _oyuncuGorevKontrol = engine::Ref<OyuncuGorevKontrol>(player->GetComponent<OyuncuGorevKontrol>());
    }
    // The routine waits before its first check, so the rest of Start is done by the time it looks
    // at the stat page.
    StartCoroutine(StatBadgeRoutine());
    if (engine::Object* player = HubPlayer()) {
        _oyuncuUI = engine::Ref<OyuncuUI>(player->GetComponent<OyuncuUI>());
        _mountController = engine::Ref<MountController>(player->GetComponent<MountController>());
    }

    // Switches these panels off however the scene left them. The list holds pointers to the
    // fields, so no reference is copied.
    for (const engine::Ref<engine::Object>* panel :
         {&OptionsMenuPanel, &PauseMenuPanel, &FailedMenuPanel, &GorevPanel, &GorevVerenAciklamaMiniPanel,
          &GorevGunlukPaneli, &HaritaPanel, &BuyuluMarketPanel, &RespawnLoaderPanel, &GamePanelEgitim, &YoldasPanel,
          &OyVerPanel, &StatPanel, &SkillSecmeEkrani, &EquipmentPanel, &AchievementPanel})
        SetActiveIfSet(*panel, false);

    WireAttackButton();

    SetActiveIfSet(GenelMenuPanel, false);
    SetActiveIfSet(InteractButton, false);

    PlaceOptionFrames();

    // Sets the badge once, from the points available now. Later changes have to come through
    // SetTalentNotificationActive.
    if (TalentManager* talents = TalentManager::Instance.Get())
        SetTalentNotificationActive(AvailableTalentPoints(*talents) > 0);

    if (MountManager* mounts = MountManager::Instance.Get()) {
        // The returned handle is kept because OnDestroy needs it to unsubscribe.
        _mountListener = mounts->OnSelectedMountChanged.Add(
            [this](MountDataPtr data) { UpdateMountButtonIcon(std::move(data)); }, this);
        // The event reports later changes only, so the mount already selected is applied by hand.
        UpdateMountButtonIcon(mounts->GetSelectedMountData());
    }
}

void InterfaceRealm::Update() {
    // Switches the canvas component and not the object, so Update keeps running and the next press
    // of J can bring the HUD back.
    if (engine::Input::GetKeyDown(engine::KeyCode::J)) {
        // Looks the canvas up again if the reference from Awake is empty.
        if (!_canvas) _canvas = engine::Ref<engine::Canvas>(GetComponent<engine::Canvas>());
        if (engine::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(!canvas->enabled());
    }
    // Leaving for the main menu: no menu may hold the game paused meanwhile.
    if (realmdenAnaMenuyeGeciliyorMu) engine::Time::timeScale = 1.f;
    // A one-time request from other code: the guide panel is switched on and put at its local
    // origin if it was inactive. The flag is cleared in either case, so the request is not
    // repeated next frame.
    if (gamePanelEgitimKapatilsinMi) {
        if (engine::Object* guide = GamePanelEgitim.Get(); guide && !guide->activeSelf()) {
            guide->SetActive(true);
            guide->transform().SetLocalPosition(engine::Vec3::zero);
        }
        gamePanelEgitimKapatilsinMi = false;
    }
}

void InterfaceRealm::OnDestroy() {
    // The listener captures this, so it must be gone before the object is. With no mount manager
    // left there is nothing to unsubscribe from.
    if (MountManager* mounts = MountManager::Instance.Get()) mounts->OnSelectedMountChanged.Remove(_mountListener);
    engine::ReleaseInstance(Instance, this);
}

// Replaces a plain click with separate press and release events, which end up in the player's
// attack handlers through Forward.
void InterfaceRealm::WireAttackButton() {
    engine::Object* button = TemelSaldiriButton.Get();
    if (!button) {
        engine::Log::Warning("[InterfaceRealm] TemelSaldiriButton atanmamış! Inspector'dan atayın.");
        return;
    }
    auto* trigger = button->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = button->AddComponent<engine::EventTrigger>();
    // Entries set up beforehand are removed, otherwise one press could reach the attack handler
    // twice.
    trigger->triggers.clear();
    // Holding the button keeps attacking until it is released.
    trigger->AddListener(
        engine::EventTriggerType::PointerDown, [this](engine::PointerEventData&) { BtnTemelSaldiri_Down(); }, this);
    trigger->AddListener(
        engine::EventTriggerType::PointerUp, [this](engine::PointerEventData&) { BtnTemelSaldiri_Up(); }, this);
}

void InterfaceRealm::PlaceOptionFrames() {
    // Reads the live volume and not the store; exactly 0 counts as off, the same test
    // PlayButtonSound uses for silence.
    MoveOptionFrame(1, engine::AudioListener::volume != 0.f ? kSoundOn : kSoundOff);
    // Defaults to 1 when nothing is stored. A value other than 0 or 1 leaves the second frame
    // where it is.
    const int hood = engine::PlainStore::GetInt("kapsonGorunsunMu", 1);
    if (hood == 1)
        MoveOptionFrame(2, kHoodOn);
    else if (hood == 0)
        MoveOptionFrame(2, kHoodOff);
    // Here, unlike the hood setting, a stored value other than 1 counts as off, so this frame is
    // placed on one side or the other in every case.
    MoveOptionFrame(3,
                    engine::PlainStore::GetInt("GeceGunduzDongusuAktifMi", 1) == 1 ? kDayNightOn : kDayNightOffStored);
}

// Scaled time: no check runs while a menu holds the game paused.
engine::Routine InterfaceRealm::StatBadgeRoutine() {
    // Marks the single check that may also light the text beside the badge.
    bool firstPass = true;
    for (;;) {
        // Waiting at the top of the loop gives the menu and the stats two seconds to come up, and
        // spaces the checks that follow.
        co_await engine::WaitForSeconds(2.f);
        ::GenelMenuManager* menu = GenelMenuManager.Get();
        ::StatEkraniKontrol* stats = menu ? menu->StatEkraniKontrol.Get() : nullptr;
        if (menu && stats) {
            engine::Object* statPage = menu->StatPanel.Get();
            // While the stat page is visible the badge is left alone. A menu without a page
            // reference counts as closed.
            if (!statPage || !statPage->activeInHierarchy()) {
                const bool upgradeable = stats->IsAnyStatUpgradeable();
                SetStatNotificationIndicatorActive(upgradeable);
                // Only the first check can light the text. An upgrade that becomes possible later
                // lights the indicator alone, and this routine does not switch the text off.
                if (firstPass && upgradeable) SetStatNotificationTextActive(true);
            }
        }
        // Cleared even if the menu was not found or the page was open, so the text gets one chance
        // about two seconds after Start.
        firstPass = false;
    }
}

// ---- HUD buttons ----

void InterfaceRealm::Forward(engine::Component* target, const char* handler) {
    if (!target) return;  // a missing player component makes its button do nothing
    // The handler is looked up by name in the target's registration, so it must be registered
    // there under the same string. A renamed handler still compiles and shows up only as the
    // warning below.
    const engine::TypeInfo* type = engine::TypeRegistry::Find(target->TypeName());
    if (type && type->FindMethod(handler)) {
        engine::TypeRegistry::Call(*target, handler);
        return;
    }
    // The type name and the handler together form the key, so pressing the same button repeatedly
    // logs one warning while another handler on the same component still gets its own.
    std::string key = std::string(target->TypeName()) + "." + handler;
    if (std::find(_missingHandlers.begin(), _missingHandlers.end(), key) == _missingHandlers.end()) {
        engine::Log::Warning(fmt::format("[InterfaceRealm] {} has no handler {} yet; the button does nothing.",
                                         target->TypeName(), handler));
        _missingHandlers.push_back(std::move(key));
    }
}

// The two potion buttons go to OyuncuUI, while the attack, jump, companion and spell buttons below
// go to OyuncuMekanikleriUI.
void InterfaceRealm::BtnHealPotion_OnClick() { Forward(_oyuncuUI.Get(), "BtnHealPotion_OnClick"); }
void InterfaceRealm::BtnManaPotion_OnClick() { Forward(_oyuncuUI.Get(), "BtnManaPotion_OnClick"); }
void InterfaceRealm::BtnTemelSaldiri_OnClick() { Forward(_oyuncuMekanikleriUI.Get(), "BtnTemelSaldiri_OnClick"); }
// This and the release below are what WireAttackButton connects to the pointer events; an attack
// held down depends on the release arriving.
void InterfaceRealm::BtnTemelSaldiri_Down() { Forward(_oyuncuMekanikleriUI.Get(), "BtnTemelSaldiri_Down"); }
void InterfaceRealm::BtnTemelSaldiri_Up() { Forward(_oyuncuMekanikleriUI.Get(), "BtnTemelSaldiri_Up"); }
// Press and release are separate handlers here too, so the button needs both connected.
void InterfaceRealm::SpellButtonFlameSprintDown() { Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonFlameSprintDown"); }
void InterfaceRealm::SpellButtonFlameSprintUp() { Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonFlameSprintUp"); }
void InterfaceRealm::BtnZipla_OnClick() { Forward(_oyuncuMekanikleriUI.Get(), "BtnZipla_OnClick"); }
void InterfaceRealm::BtnYoldasCagir_OnClick() { Forward(_oyuncuMekanikleriUI.Get(), "BtnYoldasCagir_OnClick"); }
void InterfaceRealm::SpellButtonHeal_OnClick() { Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonHeal_OnClick"); }
void InterfaceRealm::SpellButtonThunderstorm_OnClick() {
    Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonThunderstorm_OnClick");
}
void InterfaceRealm::SpellButtonFireFissure_OnClick() {
    Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonFireFissure_OnClick");
}
// Begins with a small letter, unlike its neighbours. The registration above and the forwarded
// string use the same spelling, so the three have to change together.
void InterfaceRealm::spellButtonIceArrow_OnClick() {
    Forward(_oyuncuMekanikleriUI.Get(), "spellButtonIceArrow_OnClick");
}
void InterfaceRealm::SpellButtonMeteor_OnClick() { Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonMeteor_OnClick"); }
void InterfaceRealm::SpellButtonFirePhoenix_OnClick() {
    Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonFirePhoenix_OnClick");
}
// Has no _OnClick ending, and the forwarded string has none either; adding one only here would
// break the lookup.
void InterfaceRealm::SpellButtonHolyPower() { Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonHolyPower"); }
void InterfaceRealm::SpellButtonFireSword_OnClick() {
    Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonFireSword_OnClick");
}
void InterfaceRealm::SpellButtonMagicShield_OnClick() {
    Forward(_oyuncuMekanikleriUI.Get(), "SpellButtonMagicShield_OnClick");
}
// ---- the spell page ----

void InterfaceRealm::BtnAcInventoryPanel() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    // Fetched afresh from the hub's player, so the combat check does not depend on the references
    // taken in Start.
    const OyuncuMekanikleriUI* mechanics = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr;
    // A current opponent blocks the inventory. The method then returns before the badge or the
    // touch controls are changed, so there is nothing to undo.
    if (mechanics && mechanics->suAnkiDusman) {
        // The floating text is shown only along with the toast: without a WarningUI the refusal is
        // silent.
        if (WarningUI* toast = WarningUI::Instance.Get()) {
            const std::string text = LocalizedOr("UI_Warn_NoInvCombat", "You cannot open inventory during combat!");
            toast->ShowError(text);
            if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
                feedback->ShowGlobalFloatingText(text, {1.f, 0.f, 0.f, 1.f}, 3.f, 36);
        }
        return;
    }
    SetActiveIfSet(InventoryNotificationIndicator, false);
    // Movement and look controls stay off while the inventory is open. BtnCloseInventoryPanel is
    // the counterpart that turns both back on, so another way of closing has to do the same.
    engine::TouchControls::SetAllEnabled("Touchpad", false);
    engine::TouchControls::SetAllEnabled("Joystick", false);
    if (Inventory* inventory = hub ? hub->inventory.Get() : nullptr) inventory->OpenInventory();
}

void InterfaceRealm::BtnCloseInventoryPanel() {
    GameManager* hub = GameManager::Instance.Get();
    if (Inventory* inventory = hub ? hub->inventory.Get() : nullptr) inventory->CloseInventory();
    // Runs even when there is no inventory to close, so the touch controls come back in that case
    // too.
    engine::TouchControls::SetAllEnabled("Touchpad", true);
    engine::TouchControls::SetAllEnabled("Joystick", true);
}

void InterfaceRealm::BtnCloseSkillPanel() {
    engine::Object* holder = SkillEkraniKontrol.Get();
    ::SkillSecmeEkraniKontrol* book = holder ? holder->GetComponent<::SkillSecmeEkraniKontrol>() : nullptr;
    // The spell page's own component is preferred, and the global instance serves when the
    // reference is unset or lacks the component.
    if (!book) book = ::SkillSecmeEkraniKontrol::Instance.Get();
    // The leave step runs only while the page is flagged as open, and the flag is cleared right
    // after, so a second close does not repeat it.
    if (book && book->skillSecmeEkraniAcikMi) book->GecisYapSkillPanelden();
    if (book) book->skillSecmeEkraniAcikMi = false;
    if (engine::Object* page = SkillSecmeEkrani.Get()) {
        // The page is moved 4000 units up as well as switched off, so whoever opens it again must
        // set its position besides activating it.
        page->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        page->SetActive(false);
    }
    // Reached whether or not the book or the page was found, so the shared closing work is not
    // skipped.
    CloseMenuCommon();
}

void InterfaceRealm::BtnNpcEtkilesim_OnClick() { Forward(_oyuncuGorevKontrol.Get(), "BtnNpcEtkilesim_OnClick"); }

namespace {
// The quest giver whose window the player's quest component has open.
GorevVerenManager* SelectedQuestGiver() {
    // A gap in the chain from hub to player, quest component and selected giver gives null, and
    // Forward then ignores the press.
    engine::Object* player = HubPlayer();
    auto* quests = player ? player->GetComponent<OyuncuGorevKontrol>() : nullptr;
    engine::Object* giver = quests ? quests->suAnSeciliGorevVeren.Get() : nullptr;
    return giver ? giver->GetComponent<GorevVerenManager>() : nullptr;
}
}  // namespace

// The giver is resolved at the moment of the press, so the answer goes to the one selected now and
// not to an earlier one.
void InterfaceRealm::BtnGorevAccept_OnClick() { Forward(SelectedQuestGiver(), "BtnGorevAccept_OnClick"); }
void InterfaceRealm::BtnGorevBackToMainMenu_OnClick() {
    Forward(SelectedQuestGiver(), "BtnGorevBackToMainMenu_OnClick");
}
void InterfaceRealm::BtnGorevClose_OnClick() { Forward(SelectedQuestGiver(), "BtnGorevClose_OnClick"); }

MountController* InterfaceRealm::Mounts() {
    // Looks the controller up again while the reference is empty, so mounting works even if the
    // player appeared after Start.
    if (!_mountController)
        if (engine::Object* player = HubPlayer())
            _mountController = engine::Ref<MountController>(player->GetComponent<MountController>());
    return _mountController.Get();
}

// The handler's name differs from the button's: one press handler serves both mounting and
// dismounting.
void InterfaceRealm::BtnMount_OnClick() { Forward(Mounts(), "ToggleMount"); }

void InterfaceRealm::OpenMountStore() {
    // The badge goes out as soon as the store is asked for, even if there is no collection panel
    // to open.
    SetMountNotificationActive(false);
    Forward(mountCollectionUI.Get(), "OpenPanel");
}

// ---- sounds ----

void InterfaceRealm::PlayButtonSound(int clipIndex) {
    engine::AudioSource* source = _audioSource.Get();
    // At zero volume the sound is not even started.
    if (engine::AudioListener::volume == 0.f || !source) return;
    // The index comes from whoever wired the button, so one outside the list is ignored; with two
    // clips only 0 and 1 play.
    if (clipIndex < 0 || clipIndex >= static_cast<int>(sfxButton.size())) return;
    const engine::AudioClipPtr& clip = sfxButton[static_cast<size_t>(clipIndex)];
    if (clip) source->PlayOneShot(clip);
}

void InterfaceRealm::OynatCikisButonuSesi() {
    engine::AudioSource* source = _audioSource.Get();
    // The exit sound is the second clip, so at least two entries are needed.
    if (!source || sfxButton.size() < 2) return;
    // Assigns the clip and plays it as the source's main sound, whereas PlayButtonSound adds
    // one-shots that leave the assigned clip alone.
    source->clip = sfxButton[1];
    source->Play();
}

// ---- the interact button ----

engine::Text* InterfaceRealm::InteractButtonLabel() {
    // Once a label has been found in either category it is reused, and the children are not
    // searched again while it exists.
    if (engine::Text* t = _interactBtnTmpText.Get()) return t;
    if (engine::Text* t = _interactBtnLegacyText.Get()) return t;
    engine::Object* button = InteractButton.Get();
    if (!button) return nullptr;
    const engine::Text* target = interactTargetText.Get();
    engine::Text* plain = nullptr;
    for (engine::Text* t : button->GetComponentsInChildren<engine::Text>(true)) {
        // The target's name may sit under the same button and must not be mistaken for the label,
        // or the action text would overwrite it.
        if (t == target) continue;
        // The first rich text child wins, even if a plain one came before it; the first plain
        // child is only the fallback.
        if (t->richText) {
            _interactBtnTmpText = engine::Ref<engine::Text>(t);
            return t;
        }
        if (!plain) plain = t;
    }
    // May store an empty reference when no label exists, in which case the next call searches
    // again.
    _interactBtnLegacyText = engine::Ref<engine::Text>(plain);
    return plain;
}

void InterfaceRealm::ShowInteractLabel(const std::string& textKey) {
    engine::Text* label = InteractButtonLabel();
    if (!label) return;
    label->text = VyLocalization::Get(textKey);
    // The localizing component gets the same key as the label, so the two do not disagree about
    // which text belongs there.
    if (auto* localize = label->GetComponent<VyLocalize>()) localize->Key = textKey;
}

void InterfaceRealm::ShowTargetInfo(bool shown, const std::string& text) {
    engine::Text* target = interactTargetText.Get();
    if (!target) return;
    // When hiding, the old text is left in place, since it is not visible and the next show
    // overwrites it.
    if (shown) target->text = text;
    target->gameObject()->SetActive(shown);
    // The shadow follows the name. Without a name text the method has already returned and the
    // shadow is left untouched.
    if (engine::Image* shadow = interactTargetShadowImage.Get()) shadow->gameObject()->SetActive(shown);
}

void InterfaceRealm::ShowInteractButton(Merchant* merchant) {
    // Setting the merchant and clearing the action keeps the two kinds of interaction apart. This
    // is done before the button is checked, so the offer is remembered even while there is no
    // button to show.
    _nearbyMerchant = engine::Ref<Merchant>(merchant);
    _currentInteractionAction = nullptr;
    _currentInteractionTargetName.clear();
    _currentInteractionTextKey = "Trade";
    _currentInteractionHideTargetInfo = false;
    engine::Object* button = InteractButton.Get();
    if (!button) return;
    button->SetActive(true);
    ShowInteractLabel("Trade");
    if (interactTargetText) ShowTargetInfo(true, LocalizedOr("UI_Target_Merchant", "Merchant"));
}

void InterfaceRealm::ShowInteractButton(std::function<void()> onInteract, const std::string& textKey,
                                        const std::string& targetName, bool hideTargetInfo) {
    // The arguments are stored before the merchant is dropped and the button is looked up, so
    // TryRestoreInteractButton can offer this action later.
    _currentInteractionAction = std::move(onInteract);
    _currentInteractionTextKey = textKey;
    _currentInteractionTargetName = targetName;
    _currentInteractionHideTargetInfo = hideTargetInfo;
    _nearbyMerchant.Reset();
    engine::Object* button = InteractButton.Get();
    if (!button) return;
    button->SetActive(true);
    ShowInteractLabel(textKey);
    // The name appears only if there is one and the caller has not asked to hide it: "Well" with
    // hideTargetInfo false is shown, an empty name or a true flag hides the name and its shadow.
    ShowTargetInfo(!targetName.empty() && !hideTargetInfo, targetName);
}

// Forgets the interaction as well as hiding the button, so TryRestoreInteractButton has nothing to
// bring back afterwards. To hide it for a while only, switch off the button object instead.
void InterfaceRealm::HideInteractButton() {
    _nearbyMerchant.Reset();
    _currentInteractionAction = nullptr;
    _currentInteractionTextKey.clear();
    _currentInteractionTargetName.clear();
    _currentInteractionHideTargetInfo = false;
    SetActiveIfSet(InteractButton, false);
    // Name and shadow are hidden separately, so the shadow goes even if the name text is unset.
    if (engine::Text* target = interactTargetText.Get()) target->gameObject()->SetActive(false);
    if (engine::Image* shadow = interactTargetShadowImage.Get()) shadow->gameObject()->SetActive(false);
}

void InterfaceRealm::OnInteractButtonClick() {
    if (engine::AudioSource* source = _audioSource.Get())
        if (!sfxButton.empty() && sfxButton[0]) source->PlayOneShot(sfxButton[0]);
    // The merchant is tried first. If it has been destroyed its reference reads as null, and the
    // stored action, if there is one, gets its turn.
    if (Merchant* merchant = _nearbyMerchant.Get()) {
        GameManager* hub = GameManager::Instance.Get();
        if (Inventory* inventory = hub ? hub->inventory.Get() : nullptr) inventory->OpenMerchantContainer(merchant);
    } else if (_currentInteractionAction) {
        // A copy: the interaction may show or hide the button itself.
        std::function<void()> action = _currentInteractionAction;
        engine::Runtime::Guard(this, "OnInteractButtonClick", action);
    } else {
        // With nothing to run, the button is left as it is.
        return;
    }
    // Hides the button but keeps the remembered interaction, so it can be offered again once the
    // window it opened is closed.
    SetActiveIfSet(InteractButton, false);
}

// Tells whether there is something to restore, not whether the button is visible: after a click it
// can be true with the button hidden.
bool InterfaceRealm::HasRememberedInteraction() const {
    return static_cast<bool>(_nearbyMerchant) || static_cast<bool>(_currentInteractionAction);
}

void InterfaceRealm::TryRestoreInteractButton() {
    // Goes through the public forms again, so label, name and shadow are rebuilt from the
    // remembered values. With nothing remembered the button stays hidden.
    if (Merchant* merchant = _nearbyMerchant.Get()) {
        ShowInteractButton(merchant);
    } else if (_currentInteractionAction) {
        // Copies: the form being called replaces the remembered values with the same ones.
        ShowInteractButton(_currentInteractionAction, std::string(_currentInteractionTextKey),
                           std::string(_currentInteractionTargetName), _currentInteractionHideTargetInfo);
    }
}

// ---- potions ----

void InterfaceRealm::UpdatePotionIndicators(int healCount, int manaCount) {
    // At a count of 0 the add sign replaces the number; at 3 the number is enabled and the sign is
    // off. The number's text is not written here.
    SetActiveIfSet(HealPotAddIndicator, healCount == 0);
    if (engine::Text* t = HealPotMiktariText.Get()) t->SetEnabled(healCount > 0);
    SetActiveIfSet(ManaPotAddIndicator, manaCount == 0);
    if (engine::Text* t = ManaPotMiktariText.Get()) t->SetEnabled(manaCount > 0);
}

namespace {
::BuyuluMarketKontrol* MagicStore(const engine::Ref<engine::Object>& holder) {
    // Null when the holder is unset or carries no store component; callers then leave prices and
    // purchases alone.
    engine::Object* o = holder.Get();
    return o ? o->GetComponent<::BuyuluMarketKontrol>() : nullptr;
}
}  // namespace

void InterfaceRealm::OpenInsufficientPotionPopup(const std::string& potionType) {
    // Remembered for UpdatePotionPopupUI and the buy button, so it must be set before the popup is
    // filled in below.
    _currentQuickBuyPotionType = potionType;
    engine::Object* popup = InsufficientPotionPopupPanel.Get();
    if (!popup) return;
    // The game is paused only once the popup is known to exist, because the matching close returns
    // early without one and would leave the time stopped.
    engine::Time::timeScale = 0.f;
    popup->SetActive(true);
    UpdatePotionPopupUI();
    // Only the exact string "Heal" means a healing potion; other values are treated as mana, here
    // and in the price and purchase code.
    const bool heal = potionType == "Heal";
    if (engine::Text* title = InsufficientPotionPopupTitle.Get())
        title->text = VyLocalization::Get(heal ? "CanPotu" : "ManaPotu");
    const std::string& sprite = heal ? HealPotionSprite : ManaPotionSprite;
    // An empty sprite name keeps the icon already there.
    if (engine::Image* icon = InsufficientPotionPopupIcon.Get(); icon && !sprite.empty()) icon->sprite = sprite;
}

// Price and gold are refreshed independently, so if the store or the player's stats are absent
// that label keeps its previous text.
void InterfaceRealm::UpdatePotionPopupUI() {
    if (::BuyuluMarketKontrol* store = MagicStore(BuyuluMarketKontrol)) {
        const int price = _currentQuickBuyPotionType == "Heal" ? store->GetHealPotPrice() : store->GetManaPotPrice();
        if (engine::Text* t = InsufficientPotionPopupPriceText.Get()) t->text = std::to_string(price);
    }
    GameManager* hub = GameManager::Instance.Get();
    // The gold on display is the player's SkorInt.
    if (OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr)
        if (engine::Text* t = InsufficientPotionPopupGoldText.Get()) t->text = std::to_string(stats->SkorInt);
}

void InterfaceRealm::BtnQuickBuyPotion_OnClick() {
    if (::BuyuluMarketKontrol* store = MagicStore(BuyuluMarketKontrol)) {
        // The store's own warning label stays off; the popup stays open for more.
        if (_currentQuickBuyPotionType == "Heal")
            store->PurchaseHealPotion(false);
        else
            store->PurchaseManaPotion(false);
    }
    // Shows the gold left after the purchase, as the popup stays open.
    UpdatePotionPopupUI();
}

void InterfaceRealm::CloseInsufficientPotionPopup() {
    engine::Object* popup = InsufficientPotionPopupPanel.Get();
    if (!popup) return;
    // Sets the speed to 1 and not to what it was before the popup, so a pause held by another menu
    // would be lifted as well.
    engine::Time::timeScale = 1.f;
    popup->SetActive(false);
}

void InterfaceRealm::OpenInsufficientGoldPopup(const std::string& message) {
    // Does not touch the time scale, unlike the potion popup: the game pauses behind it only if
    // something else has paused it.
    SetActiveIfSet(InsufficientGoldPopupPanel, true);
    if (engine::Text* t = InsufficientGoldPopupText.Get()) t->text = message;
}

void InterfaceRealm::CloseInsufficientGoldPopup() { SetActiveIfSet(InsufficientGoldPopupPanel, false); }

void InterfaceRealm::BtnInsufficientGoldGoToShop_OnClick() {
    CloseInsufficientGoldPopup();
    // Also puts the time scale back to 1 when the potion panel is assigned, even if that popup was
    // not the one open.
    CloseInsufficientPotionPopup();
}

// ---- mounts and badges ----

void InterfaceRealm::UpdateMountCastBar(bool active, float fillAmount) {
    SetActiveIfSet(mountCastBarContainer, active);
    // The value is limited to the range 0 to 1, so 1.2 fills the bar exactly. It is written even
    // when the container has just been hidden.
    if (engine::Image* fill = mountCastBarFill.Get()) fill->SetFillAmount(engine::Mathf::Clamp01(fillAmount));
}

void InterfaceRealm::UpdateMountButtonIcon(MountDataPtr mountData) {
    engine::Image* icon = mountButtonIcon.Get();
    // No mount, or one without an icon, leaves the previous picture on the button.
    if (icon && mountData && !mountData->mountIcon.empty()) icon->sprite = mountData->mountIcon;
}

void InterfaceRealm::SetMountNotificationActive(bool active) {
    // Sign and text are switched together, as for talents below. The stat badge has two separate
    // methods because StatBadgeRoutine lights its text only on the first check.
    SetActiveIfSet(MountNotificationIndicator, active);
    SetActiveIfSet(MountNotificationText, active);
}

void InterfaceRealm::SetTalentNotificationActive(bool active) {
    SetActiveIfSet(TalentNotificationIndicator, active);
    SetActiveIfSet(TalentNotificationText, active);
}

void InterfaceRealm::SetStatNotificationIndicatorActive(bool active) {
    SetActiveIfSet(StatNotificationIndicator, active);
}
void InterfaceRealm::SetStatNotificationTextActive(bool active) { SetActiveIfSet(StatNotificationText, active); }

// ---- registrations ----

void InterfaceRealm::RegisterMainCamera(engine::Object* cam) { Kamera = engine::Ref<engine::Object>(cam); }
// This object outlives scene loads, so an image registered by a new scene replaces the reference
// from the previous one.
void InterfaceRealm::RegisterEkranKararmasi(engine::Image* img) { EkranKararmasi = engine::Ref<engine::Image>(img); }

void InterfaceRealm::RegisterTutorialTarget(const std::string& id, engine::RectTransform* target) {
    // A target offered while there is no tutorial manager is dropped, not queued, so the manager
    // has to exist first.
    if (TutorialManager* tutorial = TutorialManager::Instance.Get()) tutorial->RegisterTarget(id, target);
}
