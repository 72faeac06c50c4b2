/*
 * Turns button clicks in the menu scene into page moves, stored settings and scene loads. Awake
 * restores the volume and caches the loading bar's image; Start then decides what the player meets
 * first: the menu, the welcome page or a realm load that begins at once. Settings and the consent
 * answer live in PlainStore, where handlers write them and the option pages read them back on
 * opening. Realm starts run through LoadRealm, which tidies stored state and sets up the loading
 * panel before BekleMainMenuSahnesiYuklenmesiIcinAsenkron does the load itself.
 */
#include "game/shell/MainMenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/shell/AdsManager.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/VyLocalization.h"

// Each string is separate from the C++ member beside it: renaming the member leaves the string as
// it was, and a new handler needs its own entry here to be found by name.
ENGINE_REGISTER(MainMenuManager) {
    t.Field("pnlMainMenu", &MainMenuManager::pnlMainMenu)
        .Field("pnlWelcome", &MainMenuManager::pnlWelcome)
        .Field("pnlSelectMode", &MainMenuManager::pnlSelectMode)
        .Field("pnlSelectRealm", &MainMenuManager::pnlSelectRealm)
        .Field("pnlOptions", &MainMenuManager::pnlOptions)
        .Field("pnlPrivacyConfiguration", &MainMenuManager::pnlPrivacyConfiguration)
        .Field("pnlCredits", &MainMenuManager::pnlCredits)
        .Field("pnlLoading", &MainMenuManager::pnlLoading)
        .Field("OptionsMenuButonCerceveleri", &MainMenuManager::OptionsMenuButonCerceveleri)
        .Field("groupSound", &MainMenuManager::groupSound)
        .Field("groupDifficulty", &MainMenuManager::groupDifficulty)
        .Field("RealmSelectMenuButonCercevesi", &MainMenuManager::RealmSelectMenuButonCercevesi)
        .Field("txtRealm1Tamamlanmadi", &MainMenuManager::txtRealm1Tamamlanmadi)
        .Field("togglePersonalizedAds", &MainMenuManager::togglePersonalizedAds)
        .Field("toggleRandomAds", &MainMenuManager::toggleRandomAds)
        .Field("loadingBarFillTransform", &MainMenuManager::loadingBarFillTransform)
        .Field("_fadeIn", &MainMenuManager::_fadeIn)
        .Field("txtPleaseWait", &MainMenuManager::txtPleaseWait)
        .Field("txtVersion", &MainMenuManager::txtVersion)
        .Method("BtnContinue_OnClick", &MainMenuManager::BtnContinue_OnClick)
        .Method("AcceptPrivacyPolicy_TermsOfService_PersonalizedAds",
                &MainMenuManager::AcceptPrivacyPolicy_TermsOfService_PersonalizedAds)
        .Method("BtnPlay_OnClick", &MainMenuManager::BtnPlay_OnClick)
        .Method("BtnStoryMod_OnClick", &MainMenuManager::BtnStoryMod_OnClick)
        .Method("BtnModPaneldenMainMenuPanele_OnClick", &MainMenuManager::BtnModPaneldenMainMenuPanele_OnClick)
        .Method("BtnRealmSelecttenModSelecte_OnClick", &MainMenuManager::BtnRealmSelecttenModSelecte_OnClick)
        .Method("Realm1ChooseButton_OnClick", &MainMenuManager::Realm1ChooseButton_OnClick)
        .Method("Realm2ChooseButton_OnClick", &MainMenuManager::Realm2ChooseButton_OnClick)
        .Method("Realm3ChooseButton_OnClick", &MainMenuManager::Realm3ChooseButton_OnClick)
        .Method("Realm4ChooseButton_OnClick", &MainMenuManager::Realm4ChooseButton_OnClick)
        .Method("BtnRealmStart_OnClick", &MainMenuManager::BtnRealmStart_OnClick)
        .Method("Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti",
                &MainMenuManager::Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti)
        .Method("Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti_2",
                &MainMenuManager::Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti_2)
        .Method("BtnOptions_OnClick", &MainMenuManager::BtnOptions_OnClick)
        .Method("pnlOption_OnOpen", &MainMenuManager::pnlOption_OnOpen)
        .Method("BtnSoundOn_OnClick", &MainMenuManager::BtnSoundOn_OnClick)
        .Method("BtnSoundOff_OnClick", &MainMenuManager::BtnSoundOff_OnClick)
        .Method("BtnDifficultyNormal_OnClick", &MainMenuManager::BtnDifficultyNormal_OnClick)
        .Method("BtnDifficultyHard_OnClick", &MainMenuManager::BtnDifficultyHard_OnClick)
        .Method("BtnDifficultyVeryHard_OnClick", &MainMenuManager::BtnDifficultyVeryHard_OnClick)
        .Method("BtnOptionsBacktoMainMenu_OnClick", &MainMenuManager::BtnOptionsBacktoMainMenu_OnClick)
        .Method("BtnOpenPnlPrivacyConfiguration_OnClick", &MainMenuManager::BtnOpenPnlPrivacyConfiguration_OnClick)
        .Method("BtnContinuePrivacyConfiguration_OnClick", &MainMenuManager::BtnContinuePrivacyConfiguration_OnClick)
        .Method("AcceptPrivacyPolicy_TermsOfService_PersonalizedAdsOptions",
                &MainMenuManager::AcceptPrivacyPolicy_TermsOfService_PersonalizedAdsOptions)
        .Method("SetPersonalizedAds", &MainMenuManager::SetPersonalizedAds)
        .Method("SetRandomizedAds", &MainMenuManager::SetRandomizedAds)
        .Method("BtnCredits_OnClick", &MainMenuManager::BtnCredits_OnClick)
        .Method("BtnCreditsBackToMainMenu_OnClick", &MainMenuManager::BtnCreditsBackToMainMenu_OnClick)
        .Method("BtnQuit_OnClick", &MainMenuManager::BtnQuit_OnClick)
        .Method("BtnMoreGames_OnClick", &MainMenuManager::BtnMoreGames_OnClick)
        .Method("BtnTermsOfService_OnClick", &MainMenuManager::BtnTermsOfService_OnClick)
        .Method("BtnPrivacyPolicy_OnClick", &MainMenuManager::BtnPrivacyPolicy_OnClick)
        .Method("BtnCrossPromo_OnClick", &MainMenuManager::BtnCrossPromo_OnClick);
}

namespace {

// Hiding changes only the position, so a hidden page keeps its active state.
const engine::Vector3 kHiddenPanelPosition{0.f, 4000.f, 0.f};

// Outside pages.
constexpr const char* kPublisherPageUrl = "https://play.google.com/store/apps/dev?id=ashgrove.team";
constexpr const char* kTermsOfServiceUrl = "https://ashgrove.example/terms";
constexpr const char* kPrivacyPolicyUrl = "https://ashgrove.example/privacy";
constexpr const char* kCrossPromoStoreUrl = "https://play.google.com/store/apps/details?id=com.ashgrove.duskhollow";

// Empty references are skipped, so a page that is not set does not stop the handler. Showing does
// not activate anything, which is why the loading panel also goes through SetActive.
void Show(const engine::Ref<engine::Object>& page) {
    if (engine::Object* o = page.Get()) o->transform().SetLocalPosition(engine::Vec3::zero);
}

void Hide(const engine::Ref<engine::Object>& page) {
    if (engine::Object* o = page.Get()) o->transform().SetLocalPosition(kHiddenPanelPosition);
}

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* obj = o.Get()) obj->SetActive(on);
}

}  // namespace

// ---- lifetime ----

void MainMenuManager::Awake() {
    // Has to happen before Start, which reads this volume to place the sound frame. With nothing
    // stored, the volume is full.
    engine::AudioListener::volume = engine::PlainStore::GetFloat("AudioVolume", 1.f);
    instance = this;
    // The fixed-DPI resolution scaling of phones has no counterpart on this platform.
    if (engine::Text* version = txtVersion.Get()) version->text = engine::Application::version;
    SetActive(pnlLoading, false);
    // Looked up once so that the loading loop can set the fill every frame without searching the
    // object's components again.
    if (engine::Object* fill = loadingBarFillTransform.Get()) _loadingBarFillImage = fill->GetComponent<engine::Image>();
}

void MainMenuManager::OnDestroy() { engine::ReleaseInstance(instance, this); }

void MainMenuManager::Start() {
    AnalyticsManager::LogEvent("main_menu_loaded");
    secilenRealm = "Realm1";

    // Any volume other than exactly 0 counts as on: a stored 0.4 marks child 1, and only 0 marks
    // child 2.
    PlaceFrame(1, groupSound, engine::AudioListener::volume != 0.f ? 1 : 2);

    // Only the presence of the key matters. Both consent setters write it, so a player who chose
    // non-personalised ads is not asked again.
    if (engine::PlainStore::HasKey("UserConsentSet")) {
        StartCoroutine(DelayedAdsStart());
    } else {
        // First start: the ads wait for the welcome page's answer.
        Hide(pnlMainMenu);
        Show(pnlWelcome);
    }

    // PlayClickSound stays silent until this is set, because it skips an empty source.
    audioSource = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* source = audioSource.Get()) source->volume = 0.65f;

    // A one-shot request to go straight into a realm. It is checked last, after the consent
    // branch, so it can hide whichever page that branch left in view.
    if (engine::PlainStore::GetInt("LanguageReloadAutoStart", 0) == 1) {
        // Cleared before the load begins; otherwise the next visit to the menu would start a realm
        // by itself again.
        engine::PlainStore::SetInt("LanguageReloadAutoStart", 0);
        Hide(pnlMainMenu);
        Hide(pnlWelcome);
        secilenRealm = "Realm1";
        // Reuses the button's path, so the click sound and loading panel come with it. Realm1 is
        // the branch that needs no stored progress.
        BtnRealmStart_OnClick();
    }
}

// Both the consent answer and the manager are looked up after the four seconds, so the decision
// rests on the state at that moment. If either is absent, this routine leaves the ads
// uninitialised.
engine::Routine MainMenuManager::DelayedAdsStart() {
    co_await engine::WaitForSeconds(4.f);
    if (AdsManager::HasConsentAnswer())
        if (AdsManager* ads = AdsManager::Instance()) ads->InitializeAds();
}

void MainMenuManager::PlayClickSound() {
    if (engine::AudioSource* source = audioSource.Get()) source->Play();
}

// Moves one highlight frame onto a button of the group. It does nothing when the index is past the
// list, a reference is empty or the child does not exist: in a group of three children, 2 is the
// last one accepted. Callers must pass a child of 0 or more.
void MainMenuManager::PlaceFrame(size_t frameIndex, const engine::Ref<engine::Object>& group, int child) {
    if (frameIndex >= OptionsMenuButonCerceveleri.size()) return;
    engine::Object* frame = OptionsMenuButonCerceveleri[frameIndex].Get();
    engine::Object* g = group.Get();
    if (!frame || !g || child >= g->transform().childCount()) return;
    frame->transform().SetParent(g->transform().GetChild(child), false);
    frame->transform().SetLocalPosition(engine::Vec3::zero);
}

// ---- consent ----

void MainMenuManager::BtnContinue_OnClick() {
    PlayClickSound();
    // Pressing continue on the welcome page counts as accepting personalised ads. The answer is
    // stored here, so later starts skip the page.
    AcceptPrivacyPolicy_TermsOfService_PersonalizedAds();
    Hide(pnlWelcome);
    Show(pnlMainMenu);
}

void MainMenuManager::AcceptPrivacyPolicy_TermsOfService_PersonalizedAds() {
    // Consent goes to the manager before InitializeAds, so the ads start with the answer already
    // known.
    SetPersonalizedAds();
    if (AdsManager* ads = AdsManager::Instance()) ads->InitializeAds();
}

// The answer goes to two places: the store, for later starts, and the ads manager, for the running
// session. Without a manager only the store is updated.
void MainMenuManager::SetPersonalizedAds() {
    engine::PlainStore::SetInt("UserConsentSet", 1);
    engine::PlainStore::SetInt("PersonalizedAds", 1);
    if (AdsManager* ads = AdsManager::Instance()) ads->SetUserConsent(true);
}

void MainMenuManager::SetRandomizedAds() {
    // Set to 1 here as well, since this key records that the player answered, while
    // PersonalizedAds records what the answer was.
    engine::PlainStore::SetInt("UserConsentSet", 1);
    engine::PlainStore::SetInt("PersonalizedAds", 0);
    if (AdsManager* ads = AdsManager::Instance()) ads->SetUserConsent(false);
}

// ---- pages ----

void MainMenuManager::BtnPlay_OnClick() {
    // The way forward is main menu, mode page, realm page. There is no page history: each back
    // handler names the page it returns to, so a page added in between needs changes on both
    // sides.
    PlayClickSound();
    AnalyticsManager::LogEvent("main_menu_click_play");
    Hide(pnlMainMenu);
    Show(pnlSelectMode);
}

void MainMenuManager::BtnStoryMod_OnClick() {
    PlayClickSound();
    Hide(pnlSelectMode);
    Show(pnlSelectRealm);
}

void MainMenuManager::BtnModPaneldenMainMenuPanele_OnClick() {
    PlayClickSound();
    Hide(pnlSelectMode);
    Show(pnlMainMenu);
}

// Goes back one step only; the realm chosen so far stays in secilenRealm.
void MainMenuManager::BtnRealmSelecttenModSelecte_OnClick() {
    PlayClickSound();
    Show(pnlSelectMode);
    Hide(pnlSelectRealm);
}

void MainMenuManager::BtnCredits_OnClick() {
    PlayClickSound();
    Show(pnlCredits);
    Hide(pnlMainMenu);
}

void MainMenuManager::BtnCreditsBackToMainMenu_OnClick() {
    PlayClickSound();
    Show(pnlMainMenu);
    Hide(pnlCredits);
}

// ---- realm choice and start ----

void MainMenuManager::Realm1ChooseButton_OnClick() {
    PlayClickSound();
    // Choosing only records the name and moves the frame. Nothing loads until
    // BtnRealmStart_OnClick compares this string, so the spelling must match there.
    secilenRealm = "Realm1";
    // The frame goes to fixed coordinates rather than to the button's own position, so moving the
    // button in the layout means changing these numbers too.
    if (engine::Object* frame = RealmSelectMenuButonCercevesi.Get())
        frame->transform().SetLocalPosition({209.9f, -68.8f, 0.f});
    AnalyticsManager::LogEventWithParam("main_menu_realm_selected", "realm_id", "Realm1");
}

void MainMenuManager::Realm2ChooseButton_OnClick() {
    PlayClickSound();
    secilenRealm = "Realm2";
    if (engine::Object* frame = RealmSelectMenuButonCercevesi.Get())
        frame->transform().SetLocalPosition({80.4f, 96.5f, 0.f});
    AnalyticsManager::LogEventWithParam("main_menu_realm_selected", "realm_id", "Realm2");
}

void MainMenuManager::Realm3ChooseButton_OnClick() {
    PlayClickSound();
    secilenRealm = "Realm3";
    if (engine::Object* frame = RealmSelectMenuButonCercevesi.Get())
        frame->transform().SetLocalPosition({-86.3f, 31.2f, 0.f});
}

void MainMenuManager::Realm4ChooseButton_OnClick() {
    PlayClickSound();
    secilenRealm = "Realm4";
    if (engine::Object* frame = RealmSelectMenuButonCercevesi.Get())
        frame->transform().SetLocalPosition({-33.7f, -84.5f, 0.f});
}

void MainMenuManager::BtnRealmStart_OnClick() {
    PlayClickSound();
    // Realm1 has no condition. The panel is activated as well as moved, because Awake switched it
    // off and Show alone would leave it inactive.
    if (secilenRealm == "Realm1") {
        SetActive(pnlLoading, true);
        Show(pnlLoading);
        Hide(pnlSelectRealm);
        StartCoroutine(LoadRealmSequence());
    } else if (secilenRealm == "Realm2") {
        // A missing key reads as 0, so a new player gets the message instead of the load.
        if (engine::PlainStore::GetInt("AnaGorevTamamlandiMi", 0) == 0) {
            StartCoroutine(Realm1TamamlanmadiEnum());
            // Leaves before any page is touched, so the realm page stays up and another realm can
            // be chosen while the message shows.
            return;
        }
        SetActive(pnlLoading, true);
        Show(pnlLoading);
        Hide(pnlSelectRealm);
        StartCoroutine(LoadRealmSequence_2());
    }
}

// Starts the load without the page changes of BtnRealmStart_OnClick. LoadRealm activates the
// loading panel but does not move it.
void MainMenuManager::Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti() { StartCoroutine(LoadRealmSequence()); }

void MainMenuManager::Oyuncu_BolumuSecti_StartaBasti_OyunuBaslatti_2() { StartCoroutine(LoadRealmSequence_2()); }

// The wait suspends only this routine, so the menu keeps responding during the five seconds.
engine::Routine MainMenuManager::Realm1TamamlanmadiEnum() {
    Show(txtRealm1Tamamlanmadi);
    co_await engine::WaitForSeconds(5.f);
    Hide(txtRealm1Tamamlanmadi);
}

engine::Routine MainMenuManager::LoadRealmSequence() { co_await LoadRealm("Realm1"); }

engine::Routine MainMenuManager::LoadRealmSequence_2() { co_await LoadRealm("Realm2"); }

// The name is taken by value so that the coroutine keeps its own copy across the waits, whatever
// happens to the caller's string.
engine::Routine MainMenuManager::LoadRealm(std::string sceneName) {
    // A process killed in the middle of a scene change can leave the portal-room hand-over set; the
    // stats record would then skip loading the player's progress in the fresh realm.
    if (engine::PlainStore::GetInt("ReturnToPortalRoom", 0) == 1) {
        engine::PlainStore::SetInt("ReturnToPortalRoom", 0);
        // Saved at once instead of being left for a later save, since the process could be killed
        // again during the load that follows.
        engine::PlainStore::Save();
        engine::Log::Warning("[MainMenuManager] A portal room return left by an interrupted scene change was cleared.");
    }

    AnalyticsManager::LogEventWithParam("game_scene_load_started", "realm_scene_name", sceneName);
    // Repeats what BtnRealmStart_OnClick has done, for the callers that start the routine
    // directly.
    SetActive(pnlLoading, true);
    SetActive(_fadeIn, true);
    if (engine::Text* wait = txtPleaseWait.Get()) wait->text = VyLocalization::Get("LutfenBekleyiniz");
    // The fade object stays on for one second and another second passes after it goes, so the
    // scene load begins about two seconds after this point.
    co_await engine::WaitForSeconds(1.f);
    SetActive(_fadeIn, false);
    co_await engine::WaitForSeconds(1.f);
    co_await BekleMainMenuSahnesiYuklenmesiIcinAsenkron(sceneName);
}

engine::Routine MainMenuManager::BekleMainMenuSahnesiYuklenmesiIcinAsenkron(std::string sceneName) {
    asyncOperation = engine::SceneManager::LoadSceneAsync(sceneName);
    // A null operation means no load began; without this check the lines below would dereference
    // it.
    if (!asyncOperation) {
        engine::Log::Error("[MainMenuManager] Failed to start async scene load for: " + sceneName);
        co_return;
    }
    // A second shared owner keeps this operation alive for the loop even if the member is replaced
    // during one of the waits.
    std::shared_ptr<engine::SceneLoadOperation> op = asyncOperation;
    // Holds the new scene back until the bar has been filled and the finished text set.
    op->allowSceneActivation = false;
    while (!op->isDone) {
        engine::Image* fill = _loadingBarFillImage.Get();
        // With activation held back, 0.9 is taken as loaded. A progress of 0.45 fills the bar to
        // 0.45, while 0.9 makes it jump to 1.
        if (op->progress < 0.9f) {
            if (fill) fill->SetFillAmount(op->progress);
        } else {
            if (fill) fill->SetFillAmount(1.f);
            if (engine::Text* wait = txtPleaseWait.Get()) wait->text = VyLocalization::Get("YuklemeTamamlandi");
            // Only now may the scene take over. The routine then waits for the operation to finish
            // and ends, as there is nothing left to poll.
            op->allowSceneActivation = true;
            co_await engine::WaitFor(op);
            co_return;
        }
        // Gives the frame back between checks; without it the loop would spin inside a single
        // frame.
        co_await engine::NextFrame();
    }
}

// ---- options ----

void MainMenuManager::BtnOptions_OnClick() {
    PlayClickSound();
    AnalyticsManager::LogEvent("main_menu_click_options");
    Show(pnlOptions);
    Hide(pnlMainMenu);
    int difficulty = engine::PlainStore::GetInt("OyunZorlugu", 0);
    // Stored values run from 0 to 2 and the children from 1 to 3, so a stored 2 marks child 3. Any
    // other value leaves the frame where it was.
    if (difficulty >= 0 && difficulty <= 2) PlaceFrame(2, groupDifficulty, difficulty + 1);
    pnlOption_OnOpen();
}

void MainMenuManager::pnlOption_OnOpen() {
    // The default of 1 means the personalised toggle is switched on when no answer has been stored
    // yet.
    if (engine::PlainStore::GetInt("PersonalizedAds", 1) == 1) {
        if (engine::Toggle* t = togglePersonalizedAds.Get()) t->SetIsOn(true);
    } else if (engine::Toggle* t = toggleRandomAds.Get()) {
        t->SetIsOn(true);
    }
}

void MainMenuManager::SetSound(float volume, int child) {
    PlayClickSound();
    // The store is written only on a real change: pressing sound on at volume 1 just plays the
    // click and places the frame again. Exact comparison works because the two buttons pass
    // exactly 1 and 0.
    if (engine::AudioListener::volume != volume) {
        engine::AudioListener::volume = volume;
        engine::PlainStore::SetFloat("AudioVolume", volume);
        engine::PlainStore::Save();
    }
    PlaceFrame(1, groupSound, child);
}

// The child numbers must agree with the ones Start picks from the restored volume.
void MainMenuManager::BtnSoundOn_OnClick() { SetSound(1.f, 1); }
void MainMenuManager::BtnSoundOff_OnClick() { SetSound(0.f, 2); }

// Expects 0 to 2, the range BtnOptions_OnClick accepts when it reads the value back.
void MainMenuManager::SetDifficulty(int difficulty) {
    PlayClickSound();
    engine::PlainStore::SetInt("OyunZorlugu", difficulty);
    PlaceFrame(2, groupDifficulty, difficulty + 1);
}

// These numbers are the saved form of the setting, so renumbering them would change the meaning of
// choices already stored.
void MainMenuManager::BtnDifficultyNormal_OnClick() { SetDifficulty(0); }
void MainMenuManager::BtnDifficultyHard_OnClick() { SetDifficulty(1); }
void MainMenuManager::BtnDifficultyVeryHard_OnClick() { SetDifficulty(2); }

void MainMenuManager::BtnOptionsBacktoMainMenu_OnClick() {
    PlayClickSound();
    Show(pnlMainMenu);
    Hide(pnlOptions);
}

void MainMenuManager::BtnOpenPnlPrivacyConfiguration_OnClick() {
    // The toggles were set from the store by pnlOption_OnOpen when the options were opened.
    PlayClickSound();
    Hide(pnlOptions);
    Show(pnlPrivacyConfiguration);
}

void MainMenuManager::BtnContinuePrivacyConfiguration_OnClick() {
    PlayClickSound();
    // The toggles take effect only here, when the player continues; changing them writes nothing
    // in this class.
    AcceptPrivacyPolicy_TermsOfService_PersonalizedAdsOptions();
    Hide(pnlPrivacyConfiguration);
    Show(pnlOptions);
}

void MainMenuManager::AcceptPrivacyPolicy_TermsOfService_PersonalizedAdsOptions() {
    // Only the personalised toggle is read, and a missing one counts as off, which stores the
    // non-personalised answer. Unlike the welcome page, this path does not initialise the ads.
    engine::Toggle* personalized = togglePersonalizedAds.Get();
    if (personalized && personalized->isOn()) SetPersonalizedAds();
    else SetRandomizedAds();
}

// ---- outside ----

void MainMenuManager::BtnQuit_OnClick() {
    PlayClickSound();
    // Logged first, because the application is asked to end on the next line.
    AnalyticsManager::LogEvent("main_menu_click_quit");
    engine::Application::Quit();
}

void MainMenuManager::BtnMoreGames_OnClick() {
    PlayClickSound();
    engine::Application::OpenURL(kPublisherPageUrl);
}

void MainMenuManager::BtnTermsOfService_OnClick() {
    PlayClickSound();
    engine::Application::OpenURL(kTermsOfServiceUrl);
}

void MainMenuManager::BtnPrivacyPolicy_OnClick() {
    PlayClickSound();
    engine::Application::OpenURL(kPrivacyPolicyUrl);
}

void MainMenuManager::BtnCrossPromo_OnClick() {
    AnalyticsManager::LogEvent("cross_promo_main_menu");
    engine::Application::OpenURL(kCrossPromoStoreUrl);
}
