// The gameplay hub's scene changes on the game's own realm and dungeon scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/game/shell/ShellFlowWorld.h"

namespace {

using engine::PlainStore;

// The tolerance applies to each axis by itself, not to the distance. With 0.05 a point may be off
// by 0.05 in x, y and z at once and still pass. The checks don't stop at the first failure, so one
// call reports every wrong axis.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SceneChangeTest : public shell_flow::ShellFlowWorld {
protected:
    // These lookups run again on each call and return whatever exists at that moment. A test that
    // wants to know whether an object survived a change must keep the pointer from before it and
    // compare.
    GameManager* hub() { return GameManager::Instance.Get(); }
    InterfaceRealm* hud() { return InterfaceRealm::Instance.Get(); }
    engine::Object* player() { return rt().FindWithTag("Player"); }
    // A missing HUD or a missing panel also reads as "not up", so a false result alone doesn't
    // show that the HUD is still there.
    bool PanelUp() { return hud() && hud()->LoadingPanel && hud()->LoadingPanel->activeSelf(); }

    // Changes the scene through the hub and waits for the whole change, panel included.
    void ChangeAndWait(const std::string& scene, const std::string& spawn) {
        // The wait below ends on a log line. Without clearing, the line of an earlier change to
        // the same scene would end it at once.
        engine::Log::Clear();
        hub()->ChangeScene(scene, spawn);
        // A failed ASSERT leaves only this helper, and the calling test goes on, so its later
        // checks may fail as a consequence of the timeout.
        ASSERT_TRUE(RunUntil(
            [&] { return engine::Log::Contains("[GameManager] Async Transition to " + scene + " complete."); }, 5))
            << "the change to " << scene << " did not finish";
    }

    // Exactly one hub, one HUD and one player, the ones that were there before.
    void ExpectSurvivors(GameManager* h, InterfaceRealm* i, engine::Object* p) {
        EXPECT_EQ(rt().FindObjectsOfType<GameManager>(true).size(), 1u);
        EXPECT_EQ(rt().FindObjectsOfType<InterfaceRealm>(true).size(), 1u);
        EXPECT_EQ(rt().FindGameObjectsWithTag("Player").size(), 1u);
        // The counts alone would also pass if an object had been destroyed and built anew.
        // Comparing the pointers rules that out.
        EXPECT_EQ(hub(), h);
        EXPECT_EQ(hud(), i);
        EXPECT_EQ(player(), p);
    }
};

TEST_F(SceneChangeTest, EnteringADungeonShowsThePanelForTwoSecondsAndPlacesThePlayerAtTheEntrance) {
    EnterRealm();
    GameManager* h = hub();
    InterfaceRealm* i = hud();
    engine::Object* p = player();
    // The pointers are dereferenced below, so the test has to end here if one of them is null.
    ASSERT_TRUE(h && i && p);
    ASSERT_TRUE(engine::Camera::main());
    EXPECT_EQ(engine::Camera::main()->farClipPlane, 1000.f);
    // Set to 1 beforehand so that the 0 read at the end can only come from the change. The default
    // of -1 used there tells a stored 0 from a missing key.
    PlainStore::SetInt("ApplyRespawnStatsOnLoad", 1);

    h->ChangeScene("Dungeon1", "Dungeon1_Entrance");
    Step();
    // One step after the call the panel must already be up, before the new scene is in.
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(i->LoadingText->text, "Loading...");

    // The scene is in after a few frames; the bar follows the time instead.
    RunFor(1.0);
    EXPECT_EQ(ActiveScene(), "Dungeon1");
    // About half of the two seconds has passed, but the expected fill is 0.45, not 0.5. The
    // tolerance of 0.03 leaves room for the extra frame of the Step above and still excludes a
    // plain half.
    EXPECT_NEAR(i->LoadingFillImage->fillAmount(), 0.45f, 0.03f);
    RunFor(1.0);
    EXPECT_TRUE(PanelUp()) << "the panel stays for at least 2 s after the load begins";
    // Together with the check above this brackets the closing time: still up after 2 s, down at
    // most 0.5 s later.
    ASSERT_TRUE(RunUntil([&] { return !PanelUp(); }, 0.5));
    Frames(1);

    ExpectSurvivors(h, i, p);
    ExpectNear(p->transform().position(), {12.f, 0.f, -30.f});
    // The yaw of 90 shows that the player takes the rotation of the entrance as well as its
    // position.
    EXPECT_NEAR(p->transform().eulerAngles().y, 90.f, 0.5f);
    EXPECT_EQ(engine::Camera::main()->farClipPlane, 400.f);
    EXPECT_NEAR(PlainStore::GetFloat("DungeonCurrentStartX"), 12.f, 1e-4f);
    EXPECT_NEAR(PlainStore::GetFloat("DungeonCurrentStartZ"), -30.f, 1e-4f);
    // The requested name is used up by the placement, so it can't move the player again on a later
    // load.
    EXPECT_TRUE(h->targetSpawnPointName.empty());
    EXPECT_EQ(PlainStore::GetInt("ApplyRespawnStatsOnLoad", -1), 0);
    // One frame of regeneration has run since (mana at the loaded 1 a second).
    EXPECT_NEAR(OyuncuUI::Instance->OyuncuCani, 35.f, 0.01f);
    // The tolerance is smaller than one frame's gain of 1/60 (about 0.0167), so neither 15 flat
    // nor two frames' worth (15.033) would pass.
    EXPECT_NEAR(OyuncuUI::Instance->OyuncuManasi, 15.f + 1.f / 60.f, 0.01f);
}

// A tutorial that starts during the change slows the game down; the panel keeps to its two seconds.
TEST_F(SceneChangeTest, SlowMotionDuringTheChangeDoesNotStretchThePanel) {
    EnterRealm();
    hub()->ChangeScene("Dungeon1", "Dungeon1_Entrance");
    Step();
    // This ASSERT comes before the time scale is touched, so leaving the test here changes nothing
    // global.
    ASSERT_TRUE(PanelUp());
    engine::Time::timeScale = 0.05f;
    // At a scale of 0.05 a panel counting game time would need 2 / 0.05 = 40 s. The waits here add
    // up to 2.5 s, so only a real-time count can pass.
    RunFor(1.5);
    EXPECT_TRUE(PanelUp());
    EXPECT_TRUE(RunUntil([&] { return !PanelUp(); }, 1.0)) << "the panel counted game time, not real time";
    // The scale is a static shared by everything that runs, so it is put back by hand. The check
    // above is an EXPECT, which lets this line run even after a failure.
    engine::Time::timeScale = 1.f;
}

TEST_F(SceneChangeTest, BackInTheRealmThePlayerStandsWhereTheTokensSay) {
    const engine::Vector3 returnPoint{-805.f, 16.f, 790.f};
    const engine::Vector3 portalRoom{-700.f, 16.f, 700.f};
    // The token goes in as the spawn name, and portalFlag is what ReturnToPortalRoom holds at that
    // time. The second row differs from the first only in the flag, so the different place must
    // come from it.
    struct Case {
        const char* name;
        const char* token;
        int portalFlag;
        engine::Vector3 expected;
    } cases[] = {
        {"dungeon return point raised by 1", "RETURN_FROM_DUNGEON", 0, returnPoint + engine::Vector3(0, 1, 0)},
        {"a pending portal return wins over the return point", "RETURN_FROM_DUNGEON", 1, portalRoom},
        {"portal room token", "PORTAL_ROOM", 0, portalRoom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        EnterRealm();
        ChangeAndWait("Dungeon1", "Dungeon1_Entrance");
        // Taken inside the dungeon, so the survivor check below covers just the way back to the
        // realm.
        GameManager* h = hub();
        InterfaceRealm* i = hud();
        engine::Object* p = player();

        // The return point is stored in every case, also where the portal room is expected. Those
        // cases show that it is passed over, not that it was absent.
        PlainStore::SetFloat("DungeonReturnX", returnPoint.x);
        PlainStore::SetFloat("DungeonReturnY", returnPoint.y);
        PlainStore::SetFloat("DungeonReturnZ", returnPoint.z);
        PlainStore::SetInt("ReturnToPortalRoom", c.portalFlag);
        ChangeAndWait("Realm1", c.token);
        Frames(1);

        ExpectSurvivors(h, i, p);
        // Placed there, then standing on the ground below (never under it).
        const engine::Vector3 at = p->transform().position();
        EXPECT_NEAR(at.x, c.expected.x, 0.05f);
        EXPECT_NEAR(at.z, c.expected.z, 0.05f);
        // The height is a range because the player may drop after being placed. The raised return
        // point starts at 17, so anything from 16 to 17.05 passes; the portal room allows 16 to
        // 16.05.
        EXPECT_LE(at.y, c.expected.y + 0.05f);
        EXPECT_GE(at.y, 16.f);
        // The flag must end at 0 whether it was pending or not. If it stayed at 1, the next return
        // from a dungeon would lead to the portal room too.
        EXPECT_EQ(PlainStore::GetInt("ReturnToPortalRoom", -1), 0);
        EXPECT_TRUE(h->targetSpawnPointName.empty());
        EXPECT_EQ(engine::Camera::main()->farClipPlane, 1000.f);
    }
}

TEST_F(SceneChangeTest, TheFarClipIsSavedOnTheFirstDungeonAndGivenBackInTheNextRealm) {
    EnterRealm();
    // 800 is neither the realm's usual 1000 nor the dungeon's 400, so it can only come back if it
    // was really saved.
    engine::Camera::main()->farClipPlane = 800.f;
    struct Hop {
        const char* scene;
        const char* spawn;
        float farClip;
        float saved;
    } hops[] = {
        {"Dungeon1", "Dungeon1_Entrance", 400.f, 800.f},
        {"EndlessDungeon", "EndlessDungeon_Entrance", 400.f, 800.f},
        {"Realm1", "Realm1_Village", 800.f, -1.f},
    };
    // The hops run one after the other in the same world, and each depends on the state the last
    // one left. On entering the second dungeon the camera already stands at 400; saving again
    // there would replace 800 with 400. The -1 after the realm means that nothing is saved any
    // more.
    for (const auto& s : hops) {
        SCOPED_TRACE(s.scene);
        ChangeAndWait(s.scene, s.spawn);
        EXPECT_EQ(engine::Camera::main()->farClipPlane, s.farClip);
        EXPECT_EQ(hub()->originalFarClipPlane, s.saved);
    }
    // The village point took the player: the named points work in realms too, without a dungeon start.
    ExpectNear(player()->transform().position(), {-800.f, 16.f, 800.f});
}

TEST_F(SceneChangeTest, TheMainMenuTearsDownTheHubTheHudAndThePlayer) {
    EnterRealm();
    engine::Log::Clear();
    hub()->ChangeScene("MainMenu", "");
    ASSERT_TRUE(RunUntilScene("MainMenu", 2));
    // Three seconds outlast the two-second panel, so a change that had outlived its hub would have
    // logged its completion by now.
    RunFor(3);

    EXPECT_FALSE(GameManager::Instance);
    EXPECT_FALSE(InterfaceRealm::Instance);
    EXPECT_FALSE(OyuncuUI::Instance);
    EXPECT_TRUE(rt().FindObjectsOfType<GameManager>(true).empty());
    EXPECT_TRUE(rt().FindObjectsOfType<InterfaceRealm>(true).empty());
    EXPECT_EQ(player(), nullptr);
    EXPECT_TRUE(
        engine::Log::Contains("[GameManager] Returning to MainMenu. Destroying persistent gameplay systems..."));
    EXPECT_FALSE(engine::Log::Contains("Async Transition to MainMenu complete")) << "the change ends with its hub";

    // The hub is gone, so the scene manager is asked directly. The realm must be able to bring up
    // a new hub, HUD and player after the teardown.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Realm1"));
    Frames(2);
    EXPECT_TRUE(GameManager::Instance && InterfaceRealm::Instance && OyuncuUI::Instance);
}

TEST_F(SceneChangeTest, ASceneThatCannotLoadLeavesThePlayerWhereHeIs) {
    EnterRealm();
    engine::Vector3 before = player()->transform().position();
    // The spawn name is a real one from the dungeon, so the checks below also show that a failed
    // change drops it and doesn't act on it.
    hub()->ChangeScene("NoSuchScene", "Dungeon1_Entrance");
    Step();
    EXPECT_TRUE(PanelUp());
    // Half a second is far less than the two seconds a successful change keeps the panel up: a
    // failure takes it down early.
    RunFor(0.5);

    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(ActiveScene(), "Realm1");
    EXPECT_TRUE(hub()->targetSpawnPointName.empty());
    ExpectNear(player()->transform().position(), before);
    EXPECT_TRUE(engine::Log::Contains("[GameManager] Scene 'NoSuchScene' cannot be loaded"));
}

TEST_F(SceneChangeTest, TheLoadingBackgroundComesFromTheListWhenTheListHasOne) {
    struct Case {
        const char* name;
        // No list holds more than one entry, so the expected sprite doesn't depend on how an entry
        // is picked.
        std::vector<std::string> sprites;
        const char* expected;
    } cases[] = {
        {"one background", {"loading/forest"}, "loading/forest"},
        {"an unset entry keeps the authored one", {""}, "authored"},
        {"no list keeps the authored one", {}, "authored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        EnterRealm();
        // A marker written by the test. Finding it afterwards means that the image was left alone.
        hud()->LoadingBackgroundImage->sprite = "authored";
        hud()->LoadingBackgroundSprites = c.sprites;
        hub()->ChangeScene("Dungeon1", "Dungeon1_Entrance");
        // One step is enough because the background is chosen when the panel opens. The change
        // itself is left unfinished, and the next case's Reset drops it.
        Step();
        EXPECT_TRUE(PanelUp());
        EXPECT_EQ(hud()->LoadingBackgroundImage->sprite, c.expected);
    }
}

TEST_F(SceneChangeTest, TheCheckpointTokenLoadsThePlayersSavedPlaceAndProgress) {
    EnterRealm();
    // The player leaves the realm first, so that the load of Realm1 below is a real change of
    // scene.
    ChangeAndWait("Dungeon1", "Dungeon1_Entrance");
    PlainStore::SetFloat("OyuncuKonumuX", -830.f);
    PlainStore::SetFloat("OyuncuKonumuY", 16.f);
    PlainStore::SetFloat("OyuncuKonumuZ", 820.f);
    engine::ProgressStore::SetInt("SkorInt", 4321);
    // The hero last stood in checkpoint area 2: he comes back at its point nearest his saved place.
    PlainStore::SetInt("CheckPointColliderSirasi", 2);
    // The far point comes first, so taking the first entry would fail. From the saved (-830, 820)
    // the second point is about 2.2 away, the first about 177.
    OyuncuUI::Instance->CheckPointNoktalari_2 = {{-700.f, 16.f, 700.f}, {-829.f, 16.f, 822.f}};

    ChangeAndWait("Realm1", "USE_CHECKPOINT");
    const engine::Vector3 at = player()->transform().position();
    // The tolerance of 0.05 separates the checkpoint's -829 from the saved -830, so standing
    // exactly at the saved place would fail.
    EXPECT_NEAR(at.x, -829.f, 0.05f);
    EXPECT_NEAR(at.z, 822.f, 0.05f);
    // The score was written only to the store, so finding it in the UI object shows that progress
    // was read again during the change.
    EXPECT_EQ(OyuncuUI::Instance->SkorInt, 4321);
    EXPECT_TRUE(hub()->targetSpawnPointName.empty());
}

}  // namespace
