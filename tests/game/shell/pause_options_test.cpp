// The HUD hub's pause and options menus in the shipped first realm: pausing silences the camera, the
// way back to the main menu, the switch frames, the scene buttons and the language screen.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "engine/ui/Dropdown.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/LanguageSettingsUI.h"
#include "game/shell/VyLocalization.h"
#include "tests/game/shell/ShellFlowWorld.h"
#include "tests/support/TutorialProgress.h"

using namespace engine;

namespace {

// The tests drive the menus by button label through Click, or by object name through Press, and
// then read the hub's fields directly. A changed English label, object name or hub field therefore
// shows up here first.
class PauseOptionsTest : public shell_flow::ShellFlowWorld {
protected:
    // The listener volume and the language are statics that outlive the realm. The sound-off case
    // leaves the volume at 0 and the language test leaves German, in which the English labels
    // given to Click would no longer match, so both go back before the base class tears down.
    void TearDown() override {
        AudioListener::volume = 1.f;
        VyLocalization::language = "ENGLISH";
        ShellFlowWorld::TearDown();
    }
    // Looked up on every call instead of being kept, because a scene change or a runtime reset can
    // replace the hub.
    InterfaceRealm* Hub() { return InterfaceRealm::Instance.Get(); }
    // Local position, so it is relative to the frame's parent. The entry is not range checked; the
    // tests use 1 for sound, 2 for the head piece and 3 for day and night.
    Vector3 Frame(size_t entry) { return Hub()->OptionsMenuButonCerceveleri[entry].Get()->transform().localPosition(); }
    // The camera's sources: its own and its first child's, when they exist.
    std::vector<AudioSource*> CameraSources() {
        std::vector<AudioSource*> out;
        Object* cam = Hub()->Kamera.Get();
        if (!cam) return out;
        if (auto* s = cam->GetComponent<AudioSource>()) out.push_back(s);
        // The count is tested before GetChild(0) is asked for. Sources on later children or deeper
        // down are not collected.
        if (cam->transform().childCount() > 0)
            if (auto* s = cam->transform().GetChild(0)->gameObject()->GetComponent<AudioSource>()) out.push_back(s);
        return out;
    }
    // Presses a button by its object's name (the switches' buttons all read "On" and "Off").
    [[nodiscard]] bool Press(const std::string& name) {
        // A missing object, an object without a Button and a refused click all end as false, so
        // the caller's assertion covers all three. The two frames give the hub time to react
        // before anything is read.
        Object* o = rt().Find(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b || !UI::ClickButton(*b)) return false;
        Frames(2);
        return true;
    }
    // ASSERT_TRUE needs a function returning void, unlike Press. A failure leaves only this
    // helper: it is recorded, but the calling test carries on.
    void OpenOptions() {
        ASSERT_TRUE(Click("II"));
        ASSERT_TRUE(Click("Options"));
    }
};

TEST_F(PauseOptionsTest, PauseStopsTimeAndSilencesTheCameraUntilResume) {
    EnterRealm();
    ASSERT_TRUE(Click("II"));
    EXPECT_EQ(Time::timeScale, 0.f);
    // Collected once and used again after Resume, so the very sources that were muted are the ones
    // checked for sound.
    auto sources = CameraSources();
    // An empty list would let both mute loops pass without checking anything.
    ASSERT_FALSE(sources.empty());
    for (auto* s : sources) EXPECT_TRUE(s->mute) << s->gameObject()->name;
    EXPECT_FALSE(Hub()->GamePanel.Get()->activeSelf());
    EXPECT_TRUE(UI::IsVisible(Hub()->PauseMenuPanel.Get()));
    ASSERT_TRUE(Click("Resume"));
    EXPECT_EQ(Time::timeScale, 1.f);
    for (auto* s : sources) EXPECT_FALSE(s->mute) << s->gameObject()->name;
    EXPECT_FALSE(Hub()->PauseMenuPanel.Get()->activeSelf());
    EXPECT_TRUE(Hub()->GamePanel.Get()->activeSelf());
}

TEST_F(PauseOptionsTest, TutorialReplayResumesAndForgetsTheTutorial) {
    EnterRealm();
    // Stored just before the clicks, so the missing key below proves a deletion and not a key that
    // was never there.
    PlainStore::SetInt("EgitimiTamamlamisMi", 1);
    ASSERT_TRUE(Click("II"));
    ASSERT_TRUE(Click("Replay Tutorial"));
    EXPECT_FALSE(PlainStore::HasKey("EgitimiTamamlamisMi"));
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(PauseOptionsTest, TheConfirmationLeadsBackOrOutToTheMainMenuAtFullSpeed) {
    EnterRealm();
    ASSERT_TRUE(Click("II"));
    ASSERT_TRUE(Click("Main Menu"));
    // "Yes" and "Resume" stand for the confirmation and the pause menu. Exactly one of them may be
    // found at a time, which shows that the panels replace each other.
    EXPECT_TRUE(UI::FindButtonByLabel("Yes"));
    EXPECT_FALSE(UI::FindButtonByLabel("Resume"));
    ASSERT_TRUE(Click("No"));
    EXPECT_TRUE(UI::FindButtonByLabel("Resume"));
    ASSERT_TRUE(Click("Main Menu"));
    ASSERT_TRUE(Click("Yes"));
    EXPECT_TRUE(RunUntilScene("MainMenu", 2));
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(PauseOptionsTest, WhileLeavingNoMenuHoldsTheGamePaused) {
    EnterRealm();
    // The flag is set by hand, with no menu or scene load involved, to isolate the hub's own frame
    // update: a single step must lift the scale from 0 to 1.
    Hub()->realmdenAnaMenuyeGeciliyorMu = true;
    Time::timeScale = 0.f;
    Step();
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(PauseOptionsTest, TheSceneButtonsNameTheirSpawnPoints) {
    struct Case {
        const char* label;
        const char* scene;
        const char* spawn;
    };
    for (const Case& c : {Case{"Enter Dungeon", "Dungeon1", "Dungeon1_Entrance"},
                          Case{"Return to Ashgrove", "Realm1", "USE_CHECKPOINT"}}) {
        SCOPED_TRACE(c.label);
        // Both rows run inside one test, so each begins by resetting the runtime and installing
        // the content again before it enters the realm.
        rt().Reset();
        ASSERT_TRUE(Content::Install());
        EnterRealm();
        ASSERT_TRUE(Click("II"));
        ASSERT_TRUE(Click(c.label));
        EXPECT_EQ(Time::timeScale, 1.f) << "the button resumes first";
        ASSERT_TRUE(GameManager::Instance.Get());
        // Read before the scene change is awaited, so this is the name the button wrote and not
        // something the arriving scene left.
        EXPECT_EQ(GameManager::Instance.Get()->targetSpawnPointName, c.spawn);
        // The scene name alone is not enough for Realm1, which can already be the active name
        // before the reload. The hidden loading panel marks the end of the change.
        EXPECT_TRUE(RunUntil([&] { return ActiveScene() == c.scene && !Hub()->LoadingPanel.Get()->activeSelf(); }, 8));
    }
}

TEST_F(PauseOptionsTest, TheSwitchFramesFollowTheButtonsAndTheStore) {
    struct Case {
        const char* name;
        std::function<void()> before;  // stored values the hub finds at its start
        const char* press;             // the button pressed in the options, if any
        size_t frame;
        Vector3 at;
        std::function<void()> check;
    };
    // A stored 2 is neither on nor off and must move nothing, so the expected place is the scene's
    // own, which equals kHoodOn.
    const Vector3 authoredHood = InterfaceRealm::kHoodOn;
    // The two day and night rows differ on purpose: the start from the store puts the frame at x
    // 48.4, the button at 48.6. One shared constant would fail one of them.
    const Case cases[] = {
        {"sound on at volume 1 writes nothing", [] {}, "BtnSoundOn", 1, InterfaceRealm::kSoundOn,
         [] { EXPECT_FALSE(PlainStore::HasKey("AudioVolume")); }},
        {"sound off stores 0", [] {}, "BtnSoundOff", 1, InterfaceRealm::kSoundOff,
         [] {
             // The default of -1 keeps a missing key from passing as a stored 0.
             EXPECT_EQ(PlainStore::GetFloat("AudioVolume", -1.f), 0.f);
             EXPECT_EQ(AudioListener::volume, 0.f);
         }},
        {"a stored head piece of 2 leaves its frame", [] { PlainStore::SetInt("kapsonGorunsunMu", 2); }, nullptr, 2,
         authoredHood, [] {}},
        {"a stored hidden head piece", [] { PlainStore::SetInt("kapsonGorunsunMu", 0); }, nullptr, 2,
         InterfaceRealm::kHoodOff, [] {}},
        {"hiding the head piece stores it", [] {}, "BtnKapsonGizle", 2, InterfaceRealm::kHoodOff,
         [] { EXPECT_EQ(PlainStore::GetInt("kapsonGorunsunMu", -1), 0); }},
        {"day and night off from the store",
         [] { PlainStore::SetInt("GeceGunduzDongusuAktifMi", 0); },
         nullptr,
         3,
         {48.4f, -39.f, 0.f},
         [] {}},
        {"day and night off by the button",
         [] {},
         "BtnDayNightOff",
         3,
         {48.6f, -39.f, 0.f},
         [] { EXPECT_EQ(PlainStore::GetInt("GeceGunduzDongusuAktifMi", -1), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        // The order matters: wipe the store, mark the tutorial finished, then let the row store
        // its values, all before EnterRealm, since the hub reads them at its start.
        PlainStore::DeleteAll();
        testing_support::FinishTutorial();
        AudioListener::volume = 1.f;
        ASSERT_TRUE(Content::Install());
        c.before();
        EnterRealm();
        OpenOptions();
        if (c.press) {
            ASSERT_TRUE(Press(c.press));
        }
        Vector3 at = Frame(c.frame);
        // The tolerance absorbs float rounding yet is far below the 0.2 between the two day and
        // night positions. z is not compared.
        EXPECT_NEAR(at.x, c.at.x, 1e-4f);
        EXPECT_NEAR(at.y, c.at.y, 1e-4f);
        c.check();
    }
}

TEST_F(PauseOptionsTest, PickingALanguageInTheFirstRealmReloadsItThroughTheMainMenu) {
    EnterRealm();
    OpenOptions();
    auto* screen = rt().FindObjectOfType<LanguageSettingsUI>();
    ASSERT_NE(screen, nullptr);
    Dropdown* dropdown = screen->languageDropdown.Get();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->options.size(), 24u);
    EXPECT_EQ(dropdown->options[2].text, "Deutsch");
    Log::Clear();
    Object* player = GameManager::Instance.Get()->oyuncu.Get();
    player->transform().SetPosition({-821.f, 10.f, 816.f});
    // Entry 2 is the "Deutsch" checked above, so this picks German just as a player's choice
    // would.
    dropdown->SetValue(2);
    EXPECT_EQ(PlainStore::GetString("DilSecenegi"), "GERMAN");
    // The player stands at y 10 and is stored half a unit higher, 10 + 0.5 = 10.5.
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuY"), 10.5f);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(Hub()->LoadingPanel.Get()->activeSelf());
    // The text is already German, so the language takes effect before the reload starts.
    EXPECT_EQ(Hub()->LoadingText.Get()->text, "Wird geladen...");
    // Real time, also while paused: the main menu comes, then the realm again at once.
    Time::timeScale = 0.f;
    EXPECT_TRUE(RunUntilScene("MainMenu", 1));
    EXPECT_TRUE(RunUntilScene("Realm1", 10));
    // The default of -1 shows that the key exists and holds 0, so the automatic start is spent and
    // will not repeat at the next main menu.
    EXPECT_EQ(PlainStore::GetInt("LanguageReloadAutoStart", -1), 0);
}

}  // namespace
