// The boot scene and the main menu on the game's own scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedAds.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/LoadingController.h"
#include "game/shell/MainMenuManager.h"
#include "game/shell/VyLocalization.h"
#include "tests/game/shell/ShellFlowWorld.h"

namespace {

using engine::PlainStore;
using engine::ProgressStore;

// Returns the names in the order they were recorded, so a test can check the sequence by index.
// Records of another kind, such as "user_property", are left out and cannot shift the positions.
std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (auto& r : engine::Analytics::Records())
        if (r.kind == "event") out.push_back(r.name);
    return out;
}

// Position of the first "initialize" among the ads calls, or -1.
int AdsInitializeIndex() {
    auto& calls = engine::RewardedAds::Calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].kind == "initialize") return static_cast<int>(i);
    return -1;
}

engine::Object* Find(const std::string& path) { return engine::Runtime::Get().Find(path); }

// A missing object gives a position other than zero, so Shown() is false for it and no null
// pointer is read.
engine::Vector3 LocalPosition(const std::string& path) {
    engine::Object* o = Find(path);
    return o ? o->transform().localPosition() : engine::Vector3(-1.f);
}

// Goes by position, not by the active flag: a panel on screen sits at local zero, and one that is
// put away lies elsewhere.
bool Shown(const std::string& path) { return LocalPosition(path) == engine::Vec3::zero; }

class BootMenuTest : public shell_flow::ShellFlowWorld {
protected:
    // systemLanguage is static and the language test overwrites it. Restoring it here also covers
    // a test that stops early at an ASSERT.
    void TearDown() override {
        engine::Application::systemLanguage = "English";
        ShellFlowWorld::TearDown();
    }

    // A player who has answered the consent panel before.
    static void ConsentGivenBefore() {
        // With these keys stored the menu opens on pnlMainMenu instead of pnlWelcome, so they have
        // to be written before the menu scene loads.
        PlainStore::SetInt("UserConsentSet", 1);
        PlainStore::SetInt("PersonalizedAds", 1);
    }

    // Loads the menu directly, without the boot scene, and runs two frames so it can set itself
    // up. Stored values that a test depends on must be written before this call. An ASSERT that
    // fails in here returns only from this helper; the calling test goes on.
    void OpenMenu() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
        Frames(2);
    }
};

TEST_F(BootMenuTest, FirstStartWithASilentAnalyticsCheckReachesTheMenuAndWaitsForConsent) {
    // The check never calls back, so only the boot's own limit of 3 s can end the wait. That limit
    // runs alongside the fades and adds nothing to the 5 s they take.
    engine::Analytics::SetCheckScript({engine::DependencyCheckScript::Mode::NeverAnswer});
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_TRUE(engine::Application::screenNeverSleeps);

    // 1 s of fade-in, 1 s more, the load, 1 s on the full bar and 2 s of fade-out.
    RunFor(4.9);
    // The steps add up to 1 + 1 + 1 + 2 = 5 s, so at 4.9 s the boot scene must still be there, in
    // its fade-out. The 0.5 s window below then lets the change happen up to about 5.4 s.
    EXPECT_EQ(ActiveScene(), "Loading");
    ASSERT_NE(Find("Loading/PreloaderPanel/FadeOut"), nullptr);
    EXPECT_TRUE(Find("Loading/PreloaderPanel/FadeOut")->activeSelf());
    ASSERT_TRUE(RunUntilScene("MainMenu", 0.5));
    EXPECT_TRUE(engine::Log::Contains("did not answer within 3 s"));

    Frames(2);
    EXPECT_TRUE(Shown("MainMenu/pnlWelcome"));
    EXPECT_FALSE(Shown("MainMenu/pnlMainMenu"));
    RunFor(5);  // longer than the delayed start a returning player gets
    // An index of -1 means no "initialize" call was made: without an answer on consent the ads
    // must not start, however long the panel stays open.
    EXPECT_EQ(AdsInitializeIndex(), -1);

    // Nothing on the panel is changed first, so this also fixes the default: a plain "Continue"
    // stores personalized ads as 1. The ads start on this click, without the delay of about four
    // seconds that a returning player gets.
    ASSERT_TRUE(Click("Continue"));
    EXPECT_EQ(PlainStore::GetInt("UserConsentSet", 0), 1);
    EXPECT_EQ(PlainStore::GetInt("PersonalizedAds", 0), 1);
    EXPECT_EQ(engine::RewardedAds::MetaData("gdpr", "consent"), "true");
    EXPECT_GE(AdsInitializeIndex(), 0);
    EXPECT_TRUE(Shown("MainMenu/pnlMainMenu"));
    EXPECT_FALSE(Shown("MainMenu/pnlWelcome"));

    EXPECT_TRUE(EventNames().empty()) << "the facade never became ready, so every event is dropped";
}

TEST_F(BootMenuTest, ARunWhoseCheckSucceedsRecordsTheEndOfTheBootThenTheMenuAndStartsTheAdsFourSecondsLater) {
    ConsentGivenBefore();
    PlainStore::SetString("DilSecenegi", "ENGLISH");
    engine::Analytics::SetCheckScript({});
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    ASSERT_TRUE(RunUntilScene("MainMenu", 8));
    Frames(1);

    // The boot reports its end just before it lets the menu in; the launch event came too early.
    auto events = EventNames();
    // An ASSERT, because the next two lines index into the vector and would read past its end if
    // fewer events were recorded.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "loading_completed");
    EXPECT_EQ(events[1], "main_menu_loaded");
    EXPECT_TRUE(engine::Analytics::collectionEnabled());
    // The loop does not stop at the first match, so the last "app_version" record decides. The
    // flag stays false if there is none.
    bool versionSet = false;
    for (auto& r : engine::Analytics::Records())
        if (r.kind == "user_property" && r.name == "app_version") versionSet = r.value == engine::Application::version;
    EXPECT_TRUE(versionSet);

    EXPECT_TRUE(Shown("MainMenu/pnlMainMenu"));
    // The two waits bracket the four-second delay: nothing may have started after 3.8 s, and the
    // call must be there after 3.8 + 0.4 = 4.2 s.
    RunFor(3.8);
    EXPECT_EQ(AdsInitializeIndex(), -1);
    RunFor(0.4);
    EXPECT_GE(AdsInitializeIndex(), 0);
}

TEST_F(BootMenuTest, NoOutcomeOfTheAnalyticsCheckStopsTheBoot) {
    using Mode = engine::DependencyCheckScript::Mode;
    // A null "logged" means that no log line is checked for that case. "ready" is the state
    // expected once the menu is open, not at the moment the boot stops waiting.
    struct Case {
        const char* name;
        engine::DependencyCheckScript script;
        bool ready;
        const char* logged;
    } cases[] = {
        {"available", {Mode::Answer, engine::DependencyStatus::Available}, true, nullptr},
        {"unavailable", {Mode::Answer, engine::DependencyStatus::UnavailableUpdateRequired}, false,
         "[LoadingController] Could not resolve all analytics dependencies"},
        {"failed", {Mode::Fail}, false, "[LoadingController] The analytics dependency check failed"},
        {"cancelled", {Mode::Cancel}, false, "[LoadingController] The analytics dependency check failed"},
        {"throws at start", {Mode::ThrowAtStart}, false, "[LoadingController] The analytics dependency check could not start"},
        {"answers after the time limit", {Mode::Answer, engine::DependencyStatus::Available, "", 4.0}, true,
         "did not answer within 3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from a reset runtime and an empty log; otherwise a message from the
        // case before could satisfy the check below.
        rt().Reset();
        engine::Log::Clear();
        ConsentGivenBefore();
        engine::Analytics::SetCheckScript(c.script);
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        // One bound serves all cases: whatever the check does, the menu must be reached within 5.5
        // s. The answer that comes after 4 s misses the 3 s limit, yet it still arrives before the
        // menu does and makes the facade ready, which is why that row expects both the time limit
        // message and true.
        ASSERT_TRUE(RunUntilScene("MainMenu", 5.5));
        RunFor(0.5);
        EXPECT_EQ(AnalyticsManager::IsReady(), c.ready);
        if (c.logged) {
            EXPECT_TRUE(engine::Log::Contains(c.logged));
        }
    }
}

TEST_F(BootMenuTest, TheLanguageIsTheStoredOneElseTheDeviceLanguageMapped) {
    // A stored language wins over the device, as in the last row, where a Turkish device keeps
    // GERMAN. Without one the device name is mapped, and names with no mapping, such as "Hindi"
    // and "Unknown", fall back to ENGLISH.
    struct Case {
        const char* system;
        const char* stored;  // nullptr: first start
        const char* expected;
    } cases[] = {
        {"Hindi", nullptr, "ENGLISH"},
        {"Turkish", nullptr, "TURKISH"},
        {"Chinese Traditional", nullptr, "CHINESE"},
        {"Portuguese", nullptr, "PORTUGUESE"},
        {"Unknown", nullptr, "ENGLISH"},
        {"Turkish", "GERMAN", "GERMAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system + std::string(" / ") + (c.stored ? c.stored : "first start"));
        // The deletion is saved as well, so that the Reload() further down cannot bring back the
        // language an earlier case left on disk.
        PlainStore::DeleteAll();
        PlainStore::Save();
        if (c.stored) PlainStore::SetString("DilSecenegi", c.stored);
        engine::Log::Clear();
        engine::Application::systemLanguage = c.system;

        // No frame is run between adding the component and the checks, so the language has to be
        // settled while the component is being added.
        engine::Object* boot = engine::Object::Create("Boot");
        boot->AddComponent<LoadingController>();

        EXPECT_EQ(VyLocalization::language.get(), c.expected);
        EXPECT_EQ(PlainStore::GetString("DilSecenegi"), c.expected);
        // Compares two booleans: the first-launch line must be present when nothing was stored and
        // absent when something was.
        EXPECT_EQ(engine::Log::Contains("[LoadingController] First time launch, system language detected as: " +
                                        std::string(c.system) + " -> " + c.expected),
                  c.stored == nullptr);
        if (!c.stored) {
            PlainStore::Reload();  // the first choice is on disk at once
            EXPECT_EQ(PlainStore::GetString("DilSecenegi"), c.expected);
        }
        engine::Destroy(boot);
        Frames(1);
    }
}

TEST_F(BootMenuTest, TheRealmStartLoadsOnlyWhatIsOpen) {
    // A non-null "choose" takes precedence over the label. "locked" is true only where the lock
    // text should appear, so the third and fourth realms stay in the menu without it.
    struct Case {
        const char* name;
        const char* chooseLabel;  // empty: chosen through the handler (the two "coming soon" boards)
        void (MainMenuManager::*choose)();
        int mainStoryDone;
        const char* expectedScene;
        bool locked;
    } cases[] = {
        {"first realm", "Ashgrove", nullptr, 0, "Realm1", false},
        {"second realm before the main story", "Duskhollow", nullptr, 0, "MainMenu", true},
        {"second realm after the main story", "Duskhollow", nullptr, 1, "Realm2", false},
        {"third realm", "", &MainMenuManager::Realm3ChooseButton_OnClick, 1, "MainMenu", false},
        {"fourth realm", "", &MainMenuManager::Realm4ChooseButton_OnClick, 1, "MainMenu", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        ConsentGivenBefore();
        PlainStore::SetInt("AnaGorevTamamlandiMi", c.mainStoryDone);
        OpenMenu();
        ASSERT_TRUE(Click("Play"));
        ASSERT_TRUE(Click("Story Mode"));
        // Calls the handler on the live menu through the member pointer, in place of a button
        // click.
        if (c.choose) (MainMenuManager::instance.Get()->*c.choose)();
        else
            ASSERT_TRUE(Click(c.chooseLabel));
        ASSERT_TRUE(Click("Start"));

        const std::string lock = "MainMenu/pnlSelectRealm/txtRealm1Tamamlanmadi";
        // Checked before any time is run, because the text goes away by itself. It lasts about 5
        // s: still there at 4.8 s, gone at 5.2 s.
        EXPECT_EQ(Shown(lock), c.locked);
        if (c.locked) {
            RunFor(4.8);
            EXPECT_TRUE(Shown(lock));
            RunFor(0.4);
            EXPECT_FALSE(Shown(lock));
        }
        if (std::string(c.expectedScene) == "MainMenu") {
            // Waits as long as the other branch allows for a load, so a realm that opened late
            // would be noticed. The loading panel must be off too, or the player would be stuck
            // behind it.
            RunFor(6);
            EXPECT_EQ(ActiveScene(), "MainMenu");
            EXPECT_FALSE(MainMenuManager::instance->pnlLoading->activeSelf());
        } else {
            ASSERT_TRUE(RunUntilScene(c.expectedScene, 6));
            Frames(2);
            // Exactly one GameManager may exist after the change of scene; a second one left over
            // or created twice fails here.
            EXPECT_EQ(rt().FindObjectsOfType<GameManager>(true).size(), 1u);
        }
    }
}

TEST_F(BootMenuTest, StartingARealmClearsAPortalReturnLeftByAnInterruptedChange) {
    ConsentGivenBefore();
    PlainStore::SetInt("ReturnToPortalRoom", 1);  // a process killed between the flag and the load
    // Progress lives in ProgressStore, apart from the flag in PlainStore. The values must come
    // through the start unchanged while the flag is cleared.
    ProgressStore::SetInt("SkorInt", 1234);
    ProgressStore::SetInt("OyuncuLeveli", 7);
    OpenMenu();
    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(Click("Story Mode"));
    ASSERT_TRUE(Click("Ashgrove"));
    ASSERT_TRUE(Click("Start"));
    ASSERT_TRUE(RunUntilScene("Realm1", 6));
    Frames(2);

    ASSERT_TRUE(OyuncuUI::Instance);
    EXPECT_EQ(OyuncuUI::Instance->SkorInt, 1234);
    EXPECT_EQ(OyuncuUI::Instance->OyuncuLeveli, 7);
    // The default of -1 tells a flag written back as 0 from a key that is simply absent.
    EXPECT_EQ(PlainStore::GetInt("ReturnToPortalRoom", -1), 0);
}

TEST_F(BootMenuTest, ALanguageReloadGoesStraightBackToTheFirstRealm) {
    ConsentGivenBefore();
    PlainStore::SetInt("LanguageReloadAutoStart", 1);
    OpenMenu();
    // The flag works once: it is already 0 while the menu is still the active scene. If it stayed
    // at 1, the next opening of the menu would start the realm again.
    EXPECT_EQ(PlainStore::GetInt("LanguageReloadAutoStart", -1), 0);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_TRUE(MainMenuManager::instance->pnlLoading->activeSelf());
    EXPECT_TRUE(RunUntilScene("Realm1", 5));
}

TEST_F(BootMenuTest, OptionsPlaceTheirFramesAndStoreTheChoices) {
    // Values 0 to 2 pick their own button. A stored value outside that range, here 7, falls back
    // to Normal.
    struct Case {
        int storedDifficulty;
        const char* frameUnder;
    } cases[] = {{0, "BtnNormal"}, {1, "BtnHard"}, {2, "BtnVeryHard"}, {7, "BtnNormal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedDifficulty);
        rt().Reset();
        ConsentGivenBefore();
        PlainStore::SetInt("OyunZorlugu", c.storedDifficulty);
        OpenMenu();
        ASSERT_TRUE(Click("Options"));
        // The button is part of the path, so finding the frame shows that it was moved under that
        // button. The position check then makes sure it sits exactly on it.
        engine::Object* frame = Find("MainMenu/pnlOptions/groupDifficulty/" + std::string(c.frameUnder) + "/FrameDifficulty");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->transform().localPosition(), engine::Vec3::zero);
    }

    // Carries on in the menu of the last case, where the frame is on Normal, so the click has a
    // real change to make.
    ASSERT_TRUE(Click("Very Hard"));
    EXPECT_EQ(PlainStore::GetInt("OyunZorlugu", -1), 2);
    EXPECT_NE(Find("MainMenu/pnlOptions/groupDifficulty/BtnVeryHard/FrameDifficulty"), nullptr);

    ASSERT_TRUE(Click("Off"));
    EXPECT_EQ(engine::AudioListener::volume, 0.f);
    EXPECT_NE(Find("MainMenu/pnlOptions/groupSound/BtnSoundOff/FrameSound"), nullptr);
    PlainStore::Reload();  // the sound choice is saved at once
    EXPECT_EQ(PlainStore::GetFloat("AudioVolume", -1.f), 0.f);
    ASSERT_TRUE(Click("On"));
    EXPECT_EQ(engine::AudioListener::volume, 1.f);
    EXPECT_NE(Find("MainMenu/pnlOptions/groupSound/BtnSoundOn/FrameSound"), nullptr);

    // Reopens the consent choice from the options. "Continue" must then store the new answer, pass
    // it on to the ads and lead back to the options, not to the main menu as on a first start.
    ASSERT_TRUE(Click("Privacy Settings"));
    ASSERT_TRUE(Click("Non-personalized ads"));
    ASSERT_TRUE(Click("Continue"));
    EXPECT_EQ(PlainStore::GetInt("PersonalizedAds", -1), 0);
    EXPECT_EQ(engine::RewardedAds::MetaData("privacy", "consent"), "false");
    EXPECT_TRUE(Shown("MainMenu/pnlOptions"));
}

}  // namespace
