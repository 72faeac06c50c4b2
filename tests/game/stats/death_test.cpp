// Death, its losses, the respawn in place and from an endless run, the
// placement at load and the checkpoint volumes.
#include <limits>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/PortalKeeperManager.h"
#include "game/combat/AdaptiveDifficultyManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/world/CheckPointKontrol.h"
#include "tests/game/stats/StatsWorld.h"

using namespace engine;
using stats_testing::Hero;

namespace {

// Compares axis by axis, so the tolerance bounds the error on each axis and not the length of the
// difference. Callers pass 0.05 where the hero may fall for a frame after being placed.
void ExpectAt(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A panel is put away in two ways at once: it is switched off and moved 4000 units up. Shown and
// Hidden both test the two marks, so a panel with just one of them changed is neither. Asserting
// Hidden is therefore stronger than asserting that Shown is false.
bool Shown(Object* panel) { return panel->activeSelf() && panel->transform().localPosition() == Vector3(0.f); }
bool Hidden(Object* panel) {
    return !panel->activeSelf() && panel->transform().localPosition() == Vector3(0.f, 4000.f, 0.f);
}

// Begin builds a world from stored values and Die drives one death through the record's own frame
// update. The tests then read the outcome from the record, the two stores, the HUD and the
// difficulty counter, which have to agree.
class DeathTest : public stats_testing::StatsWorld {
protected:
    // A hero in "Realm1" with the HUD and the adaptive difficulty, gold and
    // experience as stored.
    Hero Begin(int gold, int xp, const char* scene = "Realm1") {
        // The scene and the stored values come before the hero's first frame, because the record
        // reads them in that Step. A value stored later would not reach the record through this
        // load.
        EnterScene(scene);
        ProgressStore::SetInt("SkorInt", gold);
        ProgressStore::SetInt("OyuncuTecrubesi", xp);
        ProgressStore::SetInt("OyuncuLeveli",
                              5);  // 330 experience stays within level 5
        MakeHud();
        difficulty = Object::Create("AdaptiveDifficulty")->AddComponent<AdaptiveDifficultyManager>();
        Hero h = Make();
        Step();
        return h;
    }
    // Sets the health below zero and lets the next frame notice it, instead of calling a death
    // method. The value -3 rather than 0 also shows that the record brings the health back to
    // exactly 0.
    void Die(Hero& h) {
        h.stats->OyuncuCani = -3.f;
        Step();
    }

    // Belongs to the world that Begin built last. A test that resets the runtime in a loop has to
    // call Begin again before it reads the counter.
    AdaptiveDifficultyManager* difficulty = nullptr;
};

TEST_F(DeathTest, DeathTakesTheShareOfGoldAndExperienceRoundedHalfToEven) {
    // The shares are 5 % of the gold and 10 % of the experience: 1000 gold loses 50 and 330
    // experience loses 33. An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2.
    // Plain rounding up would take 3 in the fourth row.
    struct Case {
        int gold, xp, lostGold, lostXp;
    } const cases[] = {
        {1000, 330, 50, 33}, {10, 5, 0, 0},  // 0.5 and 0.5 go to 0
        {30, 15, 2, 2},                      // 1.5 goes to 2
        {50, 25, 2, 2},                      // 2.5 goes to 2
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " gold, " << c.xp << " experience");
        // The world and both stores are cleared for each row, since a death writes gold and
        // experience back and would otherwise leave them for the next row.
        rt().Reset();
        ProgressStore::DeleteAll();
        PlainStore::DeleteAll();
        AnalyticsManager::SetServiceReady(true);
        Hero h = Begin(c.gold, c.xp);
        Die(h);
        OyuncuUI& s = *h.stats;
        EXPECT_TRUE(s.olduMu);
        EXPECT_EQ(s.OyuncuCani, 0.f);
        EXPECT_EQ(s.kaybedilenAltin, c.lostGold);
        EXPECT_EQ(s.kaybedilenTecrube, c.lostXp);
        EXPECT_EQ(s.SkorInt, c.gold - c.lostGold);
        EXPECT_EQ(s.TecrubeInt, c.xp - c.lostXp);
        // The experience loss does not touch the level, even when the remaining experience is 0.
        EXPECT_EQ(s.OyuncuLeveli, 5);
        // Die ran a single frame, so the reduced values have to be stored in the frame of the
        // death itself and not by some later save.
        EXPECT_EQ(ProgressStore::GetInt("SkorInt"), s.SkorInt);
        // The default of -1 tells a stored 0, as in the last row, from a key that was not written.
        EXPECT_EQ(ProgressStore::GetInt("OyuncuTecrubesi", -1), s.TecrubeInt);
        // The gold is mirrored in the plain store under two keys, and both have to follow the
        // loss.
        EXPECT_EQ(PlainStore::GetInt("Gold"), s.SkorInt);
        EXPECT_EQ(PlainStore::GetInt("Altin"), s.SkorInt);
        EXPECT_TRUE(Shown(hud->OlunceCikanMenu.Get()));
        EXPECT_TRUE(Hidden(hud->GamePanel.Get()));
        EXPECT_EQ(hud->KaybedilenAltinText->text, "Gold lost : " + std::to_string(c.lostGold));
        EXPECT_EQ(hud->KaybedilenTecrubeText->text, "Experience lost : " + std::to_string(c.lostXp));
        // A death counts for the difficulty even when it costs nothing, as in the rows that lose
        // 0.
        EXPECT_EQ(difficulty->totalDeaths, 1);
    }
}

TEST_F(DeathTest, EachDeathCountsOnceAndTheFirstDeathIsReportedOnce) {
    Hero h = Begin(1000, 330);
    Die(h);
    Frames(10);  // further dead frames change nothing
    OyuncuUI& s = *h.stats;
    EXPECT_EQ(s.SkorInt, 950);
    EXPECT_EQ(difficulty->totalDeaths, 1);
    EXPECT_EQ(EventCount("first_death"), 1u);
    // The pending flag is down once the losses are taken, which is what keeps the later dead
    // frames from taking them again.
    EXPECT_FALSE(s.deathLossesPending());

    s.BtnRespawn_OnClick();
    auto respawned = Analytics::Events("player_respawned");
    ASSERT_EQ(respawned.size(), 1u);
    // The sizes are asserted before the elements are indexed, so a missing event ends the test
    // instead of reading past the end.
    ASSERT_EQ(respawned[0].parameters.size(), 2u);
    EXPECT_EQ(respawned[0].parameters[0].name, "player_level");
    // The second parameter carries the gold left after the loss, 1000 - 50 = 950. std::get also
    // requires it to be held as a 64-bit integer and throws otherwise.
    EXPECT_EQ(std::get<int64_t>(respawned[0].parameters[1].value), 950);
    // The loader lasts between 2 and 3 seconds, so 3.5 seconds outlast it whatever duration was
    // drawn. The second death must come after it has closed.
    RunFor(3.5);
    EXPECT_FALSE(s.respawnLoaderPanelAcikMi);

    Die(h);
    Frames(5);
    // The second loss is a share of the reduced gold, not of the first 1000: 5 % of 950 is 47.5,
    // which leaves 902.
    EXPECT_EQ(s.SkorInt, 950 - 48);  // 47.5 goes to 48
    EXPECT_EQ(difficulty->totalDeaths, 2);
    EXPECT_EQ(EventCount("first_death"), 1u) << "the first death is reported once per record";
}

// A menu that covers the game panel defers the losses; they are still taken
// exactly once, whether the panel comes back (even more than once) or the
// respawn is pressed first.
TEST_F(DeathTest, LossesBehindAMenuAreTakenOnceWhateverComesFirst) {
    // The two ways in which deferred losses can come due: the game panel returns while the hero is
    // dead, or the respawn is pressed while the panel is still away.
    enum class Then { PanelReturnsTwice, RespawnWhileHidden };
    for (Then then : {Then::PanelReturnsTwice, Then::RespawnWhileHidden}) {
        SCOPED_TRACE(then == Then::PanelReturnsTwice ? "panel returns twice" : "respawn while hidden");
        rt().Reset();
        ProgressStore::DeleteAll();
        PlainStore::DeleteAll();
        Hero h = Begin(1000, 330);
        Object* panel = hud->GamePanel.Get();
        // Sets the same two marks that Hidden tests, so the panel looks just as it does when the
        // HUD itself puts it away.
        auto hideByMenu = [&] {
            panel->SetActive(false);
            panel->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        };
        auto showAgain = [&] {
            panel->SetActive(true);
            panel->transform().SetLocalPosition({0.f, 0.f, 0.f});
        };
        // The panel has to be away before the death. With the panel showing, the losses would be
        // taken in the frame of the death and nothing would be left to defer.
        hideByMenu();
        Die(h);
        Frames(3);
        OyuncuUI& s = *h.stats;
        EXPECT_EQ(s.SkorInt, 1000) << "deferred while the panel is hidden";
        // The death menu does not wait for the panel; the losses alone are held back, and the
        // pending flag remembers them.
        EXPECT_TRUE(Shown(hud->OlunceCikanMenu.Get()));
        EXPECT_TRUE(s.deathLossesPending());
        if (then == Then::PanelReturnsTwice) {
            // The first return takes the losses and the dead hero's frame puts the panel away
            // again. The second return must find nothing pending: another deduction would leave
            // 902 instead of 950.
            for (int i = 0; i < 2; ++i) {
                showAgain();
                Frames(2);
                EXPECT_TRUE(Hidden(panel));
            }
        } else {
            // Here no dead frame sees the panel, so the respawn has to settle the pending losses
            // itself. The three frames after the loader would reveal a second deduction once the
            // panel is back.
            s.BtnRespawn_OnClick();
            RunFor(3.5);
            EXPECT_TRUE(Shown(panel));
            Frames(3);
        }
        EXPECT_EQ(s.SkorInt, 950);
        EXPECT_EQ(s.TecrubeInt, 297);
        EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 950);
        EXPECT_EQ(difficulty->totalDeaths, 1);
    }
}

TEST_F(DeathTest, RespawnInPlaceRunsTheLoaderWithTimeStoppedAtTheNearestCheckpointPoint) {
    // The stored position is the reference for the nearest point. It is kept far from the place of
    // the fall so that the two give different answers.
    const Vector3 saved{-700.f, 16.f, 700.f};
    // Area 2 makes the respawn search CheckPointNoktalari_2. It is stored before Begin so that the
    // record reads it in its first frame.
    PlainStore::SetInt("CheckPointColliderSirasi", 2);
    PlainStore::SetFloat("OyuncuKonumuX", saved.x);
    PlainStore::SetFloat("OyuncuKonumuY", saved.y);
    PlainStore::SetFloat("OyuncuKonumuZ", saved.z);
    Hero h = Begin(1000, 330);
    OyuncuUI& s = *h.stats;
    s.CheckPointNoktalari_1 = {{-700.f, 16.f, 701.f}};  // another area's point, nearer still
    // From the stored position the second and third points are equally far, about 14 units, and
    // the first about 141. From the place of the fall the first would be nearest, so ending at
    // (-690, 16, 690) proves which reference was used and that a tie keeps the earlier entry.
    s.CheckPointNoktalari_2 = {{-600.f, 16.f, 600.f}, {-690.f, 16.f, 690.f}, {-710.f, 16.f, 710.f}};
    // Lowered so that the refill to 100 at the respawn can be seen.
    s.OyuncuStaminasi = 12.f;
    h.object->transform().SetPosition({-100.f, 0.f, 100.f});  // where he fell
    Die(h);

    s.BtnRespawn_OnClick();
    // Game time stands still from the click on, so the loader has to count real time or it would
    // not end.
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(s.respawnLoaderPanelAcikMi);
    // The duration is drawn at random, so the checks below work from the drawn value and not from
    // a fixed one.
    EXPECT_GE(s.randomRespawnSuresi, 2.f);
    EXPECT_LE(s.randomRespawnSuresi, 3.f);
    EXPECT_TRUE(Shown(hud->RespawnLoaderPanel.Get()));
    EXPECT_TRUE(Hidden(hud->OlunceCikanMenu.Get()));
    EXPECT_FALSE(s.olduMu);
    ExpectAt(h.position(), {-690.f, 16.f, 690.f});  // the first of two equally near points
    // Health and mana come back at low values while stamina returns to 100.
    EXPECT_FLOAT_EQ(s.OyuncuCani, 35.f);
    EXPECT_FLOAT_EQ(s.OyuncuManasi, 15.f);
    EXPECT_FLOAT_EQ(s.OyuncuStaminasi, 100.f);
    EXPECT_EQ(s.SkorInt, 950) << "the reload reads the reduced gold back";

    // Real time drives the loader; the hero regenerates nothing meanwhile.
    RunFor(1.0);
    // The fill is the elapsed share of the drawn duration: after 1 second of a 2.5 second loader
    // it stands at 0.4.
    EXPECT_NEAR(loaderFill->fillAmount(), 1.f / s.randomRespawnSuresi, 0.02f);
    EXPECT_TRUE(s.respawnLoaderPanelAcikMi);
    const float duration = s.randomRespawnSuresi;
    // Brackets the end of the loader: this run stops 0.05 seconds before it, and the next 0.1
    // seconds carry past it.
    RunFor(duration - 1.0 - 0.05);
    EXPECT_TRUE(s.respawnLoaderPanelAcikMi);
    // Still exactly 35 after almost the whole loader, because regeneration follows the stopped
    // game time.
    EXPECT_FLOAT_EQ(s.OyuncuCani, 35.f);
    RunFor(0.1);
    EXPECT_FALSE(s.respawnLoaderPanelAcikMi);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(Shown(hud->GamePanel.Get()));
    EXPECT_TRUE(Hidden(hud->RespawnLoaderPanel.Get()));
    // The fill goes back to 0, so the next respawn does not open with a full bar.
    EXPECT_EQ(loaderFill->fillAmount(), 0.f);
    RunFor(1.0);
    EXPECT_GT(s.OyuncuCani, 35.f) << "regeneration runs again";
}

TEST_F(DeathTest, KonumBelirlePicksTheNearestPointOfTheAreaOrTheRealmsFallback) {
    // This is the fallback of the respawn search and differs from the first realm's default
    // position at load, (-821, 16, 816). In the second realm the two are the same point.
    const Vector3 realm1Fallback{-816.f, 17.f, 813.f};
    const Vector3 otherFallback{-549.74f, 23.751f, 223.45f};
    // With the reference at the origin, a point's distance can be read off its coordinates: 5
    // beats -20 and 50 in the first row.
    const Vector3 reference{0.f, 0.f, 0.f};
    struct Case {
        const char* name;
        const char* scene;
        int area;
        // The points go into the third list, so areas 0 and 5 must not find them. The row with a
        // point 20000 units away shows that the search has a limit: a lone point beyond it loses
        // to the fallback.
        std::vector<Vector3> points;
        Vector3 expected;
    } const cases[] = {
        {"nearest wins", "Realm1", 3, {{50.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, {-20.f, 0.f, 0.f}}, {5.f, 0.f, 0.f}},
        {"a tie keeps the earlier", "Realm1", 3, {{0.f, 0.f, 7.f}, {7.f, 0.f, 0.f}}, {0.f, 0.f, 7.f}},
        {"no area", "Realm1", 0, {{1.f, 0.f, 0.f}}, realm1Fallback},
        {"area out of range", "Realm1", 5, {{1.f, 0.f, 0.f}}, realm1Fallback},
        {"empty list", "Realm1", 3, {}, realm1Fallback},
        {"nothing within reach", "Realm1", 3, {{20000.f, 0.f, 0.f}}, realm1Fallback},
        {"other realm, nearest", "Realm2", 3, {{9.f, 0.f, 0.f}, {3.f, 0.f, 0.f}}, {3.f, 0.f, 0.f}},
        {"other realm, empty list", "Realm2", 3, {}, otherFallback},
        {"other realm, no area", "Realm2", 0, {{1.f, 0.f, 0.f}}, otherFallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        EnterScene(c.scene);
        Hero h = Make();
        Step();
        OyuncuUI& s = *h.stats;
        // In the first realm the area is the record's; elsewhere the second realm's
        // stored one.
        s.suAnkiCheckPointColliderSirasi = std::string(c.scene) == "Realm1" ? c.area : 0;
        // The source that does not belong to the scene holds 0. Where a point is expected, reading
        // the wrong source would give the fallback and fail the row. Both are set after the Step,
        // so the load cannot replace them, and the search must read the stored key when it is
        // called.
        PlainStore::SetInt("CheckPointColliderSirasi_2", std::string(c.scene) == "Realm1" ? 0 : c.area);
        s.CheckPointNoktalari_3 = c.points;
        ExpectAt(s.KonumBelirle(reference), c.expected);
    }
}

TEST_F(DeathTest, LoadPlacesTheHeroAsTheSceneAsks) {
    const Vector3 start{10.f, 1.f, -30.f};
    // Make puts the hero here, so a row that expects this position says that nothing moved him.
    const Vector3 fell{3.f, 0.f, 3.f};
    struct Case {
        const char* name;
        const char* scene;
        // The conditions that steer the load: being in a dungeon, a pending return to the portal
        // room, the skirmish flag on the record, and whether a dungeon start point is stored.
        bool dungeon, portalReturn, skirmish, storedStart;
        Vector3 expected;
        bool statsLoaded;
    } const cases[] = {
        {"first realm, default position", "Realm1", false, false, false, false, {-821.f, 16.f, 816.f}, true},
        {"second realm, default position", "Realm2", false, false, false, false, {-549.74f, 23.751f, 223.45f}, true},
        {"other scene stays", "SkirmishArena", false, false, false, false, fell, true},
        {"tower scene places nobody", "Realm1", false, false, true, false, fell, true},
        {"dungeon start point", "Dungeon1", true, false, false, true, start, false},
        {"dungeon without start point", "Dungeon1", true, false, false, false, fell, false},
        {"portal-room return pending", "Realm1", false, true, false, false, fell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        ProgressStore::DeleteAll();
        PlainStore::DeleteAll();
        EnterScene(c.scene);
        // The manager must exist with its flag set before the hero's first frame, since that frame
        // decides where he is placed.
        if (c.dungeon) {
            DungeonStateManager::Initialize();
            DungeonStateManager::Instance->IsInDungeon = true;
        }
        // Without these keys the hero has to stay where he is. Reading the missing coordinates as
        // 0 would send him to the origin.
        if (c.storedStart) {
            PlainStore::SetFloat("DungeonCurrentStartX", start.x);
            PlainStore::SetFloat("DungeonCurrentStartY", start.y);
            PlainStore::SetFloat("DungeonCurrentStartZ", start.z);
        }
        // While this flag is set, the load neither places the hero nor reads his stats: both are
        // left for the portal-room return to settle.
        PlainStore::SetInt("ReturnToPortalRoom", c.portalReturn ? 1 : 0);
        ProgressStore::SetInt("SkorInt", 777);
        Hero h = Make(fell);
        h.stats->skirmishModdaMi = c.skirmish;
        // The record holds 55 and the store 777, so the gold after the Step tells whether the
        // stats were loaded. It is set after Make because the load happens in the first frame.
        h.stats->SkorInt = 55;
        Step();
        ExpectAt(h.position(), c.expected,
                 0.05f);  // one frame of falling after the placement
        EXPECT_EQ(h.stats->SkorInt, c.statsLoaded ? 777 : 55);
    }
}

// A stored point that is not finite or lies far outside the world would strand the hero for good
// (and the autosave would write it back): it gives the scene's spawn point instead.
TEST_F(DeathTest, AStoredPointOutsideTheWorldGivesTheSpawnPoint) {
    // NaN compares false with every number, so a check of the form "beyond the limit" would let it
    // through. That is why it has rows of its own beside infinity and the huge values.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Vector3 fell{3.f, 0.f, 3.f};
    struct Case {
        const char* name;
        const char* scene;
        bool dungeon;
        // The fifth row is the control: an ordinary point must survive the check. In the last row
        // the dungeon has no default position to offer, so the hero stays where he was made.
        Vector3 stored, expected;
    } const cases[] = {
        {"not a number", "Realm1", false, {nan, 16.f, 816.f}, {-821.f, 16.f, 816.f}},
        {"infinite", "Realm1", false, {-821.f, inf, 816.f}, {-821.f, 16.f, 816.f}},
        {"absurdly far", "Realm2", false, {1e30f, 0.f, 0.f}, {-549.74f, 23.751f, 223.45f}},
        {"deep below", "Realm1", false, {0.f, -1e6f, 0.f}, {-821.f, 16.f, 816.f}},
        {"a real point is kept", "Realm1", false, {-700.f, 20.f, 700.f}, {-700.f, 20.f, 700.f}},
        {"bad dungeon start", "Dungeon1", true, {nan, 0.f, 0.f}, fell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        PlainStore::DeleteAll();
        EnterScene(c.scene);
        // The second realm's position keys end in "_2" after the axis letter, as in
        // "OyuncuKonumuX_2". The dungeon start keys take no suffix.
        const std::string suffix = std::string(c.scene) == "Realm2" ? "_2" : "";
        const std::string keys = c.dungeon ? "DungeonCurrentStart" : "OyuncuKonumu";
        PlainStore::SetFloat(keys + "X" + (c.dungeon ? "" : suffix), c.stored.x);
        PlainStore::SetFloat(keys + "Y" + (c.dungeon ? "" : suffix), c.stored.y);
        PlainStore::SetFloat(keys + "Z" + (c.dungeon ? "" : suffix), c.stored.z);
        if (c.dungeon) {
            DungeonStateManager::Initialize();
            DungeonStateManager::Instance->IsInDungeon = true;
        }
        Hero h = Make(fell);
        Step();
        // A NaN position would fail here as well, because EXPECT_NEAR needs the difference to
        // compare as within the tolerance.
        ExpectAt(h.position(), c.expected, 0.05f);
    }
}

TEST_F(DeathTest, EndlessRunRespawnEndsTheRunAndGoesToThePortalKeeperRoom) {
    EnterScene("Dungeon1");
    MakeHud();
    Object::Create("GameManager")->AddComponent<GameManager>();
    auto* endless = Object::Create("EndlessDungeonManager")->AddComponent<EndlessDungeonManager>();
    // The run is set up by hand at floor 4 with 120 points, the numbers that the failed run has to
    // leave as its best floor and score.
    endless->isEndlessRunActive = true;
    endless->currentFloor = 4;
    endless->currentScore = 120;
    std::vector<bool> announced;
    const int listener = EndlessDungeonManager::OnEndlessRunStateChanged.Add([&](bool on) { announced.push_back(on); });
    // The realm's portal-keeper room, built when the realm loads.
    const Vector3 roomPoint{-700.f, 16.f, 700.f};
    // Has to be registered before the respawn, which starts the scene change. It builds the room
    // on arrival, and the scene check keeps it out of other loads.
    const int loadListener = SceneManager::sceneLoaded.Add([&](const Scene& scene, LoadSceneMode) {
        if (scene.name != "Realm1") return;
        Object* room = Object::Create("PortalKeeperRoom");
        room->AddComponent<PortalKeeperManager>();
        Object::Create("PortalKeeperRoomSpawnPoint", &room->transform())->transform().SetPosition(roomPoint);
    });
    Hero h = Make({5.f, 0.f, 5.f});
    Step();
    Die(h);
    ASSERT_TRUE(h.stats->olduMu);

    h.stats->BtnRespawn_OnClick();
    // No frame has run since the click, so the end of the run, its stored results and the notes
    // for the next scene all have to be in place when the handler returns.
    EXPECT_FALSE(endless->isEndlessRunActive);
    EXPECT_EQ(announced, std::vector<bool>{false});
    EXPECT_EQ(ProgressStore::GetInt("Endless_MaxFloor"), 4);
    EXPECT_EQ(ProgressStore::GetInt("Endless_HighScore"), 120);
    EXPECT_FALSE(ProgressStore::HasKey("Endless_PlayerLevel")) << "a failed run sets no start level";
    // These two flags outlive the scene change. The first keeps the load from placing the hero at
    // the realm's usual position, and the second asks for the respawn's health after arrival.
    EXPECT_EQ(PlainStore::GetInt("ReturnToPortalRoom"), 1);
    EXPECT_EQ(PlainStore::GetInt("ApplyRespawnStatsOnLoad"), 1);
    EXPECT_EQ(GameManager::Instance->targetSpawnPointName, "PORTAL_ROOM");
    // The respawn in place stops the time for its loader. On this way out it has to keep running.
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(h.stats->olduMu);
    EXPECT_FALSE(h.stats->respawnLoaderPanelAcikMi) << "no loader on the way out of a run";
    EXPECT_TRUE(Hidden(hud->OlunceCikanMenu.Get()));

    // The room's manager does not exist until the realm has loaded, so its instance is tested
    // first. The limit of 600 frames turns a failed return into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 600 && !(PortalKeeperManager::Instance && PortalKeeperManager::Instance->IsInPortalRoom()); ++i)
        Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Realm1");
    ASSERT_TRUE(PortalKeeperManager::Instance);
    EXPECT_TRUE(PortalKeeperManager::Instance->IsInPortalRoom());
    // The same hero is read after the scene change, so his object has to survive the load.
    ExpectAt(h.position(), roomPoint);
    EXPECT_NEAR(h.stats->OyuncuCani, 35.f, 0.5f);  // the respawn share, a few frames of regeneration later
    EXPECT_EQ(PlainStore::GetString("DungeonReturnScene"), "Realm1");
    // The handlers refer to locals of this test, while the events belong to the classes and live
    // on. Left registered, they would reach into a finished test.
    EndlessDungeonManager::OnEndlessRunStateChanged.Remove(listener);
    SceneManager::sceneLoaded.Remove(loadListener);
}

TEST_F(DeathTest, CheckpointVolumeRecordsItsAreaUnderTheRealmsKey) {
    struct Case {
        const char* name;
        const char* scene;
        const char* touching;
        // "recorded" is the area the record holds before the contact and "area" is the volume's
        // own. Where they are equal, nothing may be stored.
        int recorded, area;
        const char* key;  // the key that must hold the area afterwards, or null for no store
    } const cases[] = {
        {"new area in the first realm", "Realm1", "OyuncuYardimciCollider", 1, 2, "CheckPointColliderSirasi"},
        {"new area in the second realm", "Realm2", "OyuncuYardimciCollider", 1, 3, "CheckPointColliderSirasi_2"},
        {"the area already recorded", "Realm1", "OyuncuYardimciCollider", 2, 2, nullptr},
        {"another collider", "Realm1", "Sword", 1, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        ProgressStore::DeleteAll();
        PlainStore::DeleteAll();
        EnterScene(c.scene);
        const Vector3 at{20.f, 0.f, 20.f};
        // The position is stored under both realms' keys, so in either scene the load puts the
        // hero inside the volume.
        for (const char* suffix : {"", "_2"}) {
            PlainStore::SetFloat(std::string("OyuncuKonumuX") + suffix, at.x);
            PlainStore::SetFloat(std::string("OyuncuKonumuY") + suffix, at.y);
            PlainStore::SetFloat(std::string("OyuncuKonumuZ") + suffix, at.z);
        }
        Floor();
        Hero h = Make(at);
        Object* helper = h.object->transform().GetChild(1)->gameObject();
        // The volume recognises the hero by the name of the touching object. Renaming the helper
        // to "Sword" keeps the contact the same and changes nothing but that name.
        helper->name = c.touching;
        auto* capsule = helper->AddComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        Object* volume = Object::Create("CheckPoint");
        volume->transform().SetPosition(at);
        auto* box = volume->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {10.f, 6.f, 10.f};
        volume->AddComponent<CheckPointKontrol>()->checkPointColliderSirasi = c.area;
        Step();
        // The first frame may already have touched the volume or saved something. Clearing the
        // store and setting the area back afterwards means that a key found later was written
        // during the next 0.2 seconds.
        PlainStore::DeleteAll();
        h.stats->suAnkiCheckPointColliderSirasi = c.recorded;
        RunFor(0.2);
        const bool stores = c.key != nullptr;
        EXPECT_EQ(h.stats->suAnkiCheckPointColliderSirasi, stores ? c.area : c.recorded);
        // Both keys are checked in each row, so an area stored under the other realm's key fails
        // too.
        for (const char* key : {"CheckPointColliderSirasi", "CheckPointColliderSirasi_2"})
            EXPECT_EQ(PlainStore::HasKey(key), stores && std::string(key) == c.key) << key;
        if (stores) {
            EXPECT_EQ(PlainStore::GetInt(c.key), c.area);
        }
    }
}

}  // namespace

namespace {

// The checkpoint content: the realm's volumes come from their template with one
// area each, and the record's point lists are settable from a scene's JSON.
TEST_F(DeathTest, CheckpointContentLoads) {
    Object* root = Instantiate(Template{"world/Realm1Checkpoints"});
    ASSERT_TRUE(root);
    std::vector<int> areas;
    for (auto* v : root->GetComponentsInChildren<CheckPointKontrol>()) {
        auto* box = v->GetComponent<BoxCollider>();
        // A checkpoint volume needs a trigger box to notice the hero. The assertion also guards
        // the dereference that follows.
        ASSERT_TRUE(box) << v->gameObject()->name;
        EXPECT_TRUE(box->isTrigger) << v->gameObject()->name;
        areas.push_back(v->checkPointColliderSirasi);
    }
    // Comparing the whole list fixes the order as well as the numbers and rules out a gap or a
    // duplicate. It also fits the respawn search, which treats area 5 as out of range.
    EXPECT_EQ(areas, (std::vector<int>{1, 2, 3, 4}));

    std::string error;
    // The object is built without running a frame, so the values checked below come straight from
    // the JSON and not from the stores. Each point is written as an array of x, y and z.
    Object* hero = Content::BuildObject(Json::parse(R"({ "name": "Player", "components": { "OyuncuUI": {
            "CheckPointNoktalari_2": [[-790, 17, 830], [-780, 17, 848]], "skirmishModdaMi": true } } })"),
                                        "inline", nullptr, error);
    ASSERT_TRUE(hero) << error;
    OyuncuUI* record = hero->GetComponent<OyuncuUI>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->CheckPointNoktalari_2, (std::vector<Vector3>{{-790.f, 17.f, 830.f}, {-780.f, 17.f, 848.f}}));
    EXPECT_TRUE(record->skirmishModdaMi);
}

}  // namespace
