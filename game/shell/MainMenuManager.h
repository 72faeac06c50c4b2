#pragma once
// The main menu: the first-start welcome and consent page, mode and realm choice, options
// (sound, difficulty "OyunZorlugu", personalised ads), credits and outside links, and the load of
// the chosen realm behind the menu's loading panel. "Realm2" opens only once "AnaGorevTamamlandiMi"
// is set.
//
// A page is shown by placing it at local (0, 0, 0) and hidden at (0, 4000, 0); the loading panel is
// switched by activation. A highlight frame marks a button by becoming its child at (0, 0, 0).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {
class AudioSource;
class Image;
class Text;
class Toggle;
}  // namespace engine

class MainMenuManager : public engine::Component {
    ENGINE_COMPONENT(MainMenuManager)
public:
    static inline engine::Ref<MainMenuManager> instance;

    engine::Ref<engine::Object> pnlMainMenu;
    engine::Ref<engine::Object> pnlWelcome;
    engine::Ref<engine::Object> pnlSelectMode;
    engine::Ref<engine::Object> pnlSelectRealm;
    engine::Ref<engine::Object> pnlOptions;
    engine::Ref<engine::Object> pnlPrivacyConfiguration;
    engine::Ref<engine::Object> pnlCredits;
    engine::Ref<engine::Object> pnlLoading;

    // Entry 1 marks the sound setting, entry 2 the difficulty.
    std::vector<engine::Ref<engine::Object>> OptionsMenuButonCerceveleri;
    engine::Ref<engine::Object> groupSound;       // child 1 sound on, child 2 sound off
    engine::Ref<engine::Object> groupDifficulty;  // children 1, 2, 3: normal, hard, very hard
    engine::Ref<engine::Object> RealmSelectMenuButonCercevesi;
    engine::Ref<engine::Object> txtRealm1Tamamlanmadi;
    engine::Ref<engine::Toggle> togglePersonalizedAds;
    engine::Ref<engine::Toggle> toggleRandomAds;

    engine::Ref<engine::Object> loadingBarFillTransform;
    engine::Ref<engine::Object> _fadeIn;
    engine::Ref<engine::Text> txtPleaseWait;
    engine::Ref<engine::Text> txtVersion;

    std::string secilenRealm = "Realm1";
    std::shared_ptr<engine::SceneLoadOperation> asyncOperation;
    engine::Ref<engine::AudioSource> audioSource;

    void BtnContinue_OnClick();
    void AcceptPrivacyPolicy_TermsOfService_PersonalizedAds();
    void BtnPlay_OnClick();
    void BtnStoryMod_OnClick();
    void BtnModPaneldenMainMenuPanele_OnClick();
    void BtnRealmSelecttenModSelecte_OnClick();
    void Realm1ChooseButton_OnClick();
    void Realm2ChooseButton_OnClick();
    void Realm3ChooseButton_OnClick();
    void Realm4ChooseButton_OnClick();
    void BtnRealmStart_OnClick();
    void Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti();
    void Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti_2();
    void BtnOptions_OnClick();
    void pnlOption_OnOpen();
    void BtnSoundOn_OnClick();
    void BtnSoundOff_OnClick();
    void BtnDifficultyNormal_OnClick();
    void BtnDifficultyHard_OnClick();
    void BtnDifficultyVeryHard_OnClick();
    void BtnOptionsBacktoMainMenu_OnClick();
    void BtnOpenPnlPrivacyConfiguration_OnClick();
    void BtnContinuePrivacyConfiguration_OnClick();
    void AcceptPrivacyPolicy_TermsOfService_PersonalizedAdsOptions();
    void SetPersonalizedAds();
    void SetRandomizedAds();
    void BtnCredits_OnClick();
    void BtnCreditsBackToMainMenu_OnClick();
    void BtnQuit_OnClick();
    void BtnMoreGames_OnClick();
    void BtnTermsOfService_OnClick();
    void BtnPrivacyPolicy_OnClick();
    void BtnCrossPromo_OnClick();

    engine::Routine LoadRealmSequence();
    engine::Routine LoadRealmSequence_2();
    engine::Routine BekleMainMenuSahnesiYuklenmesiIcinAsenkron(std::string sceneName);
    engine::Routine Realm1TamamlanmadiEnum();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PlayClickSound();
    void PlaceFrame(size_t frameIndex, const engine::Ref<engine::Object>& group, int child);
    void SetDifficulty(int difficulty);
    void SetSound(float volume, int child);
    engine::Routine LoadRealm(std::string sceneName);
    engine::Routine DelayedAdsStart();

    engine::Ref<engine::Image> _loadingBarFillImage;
};
