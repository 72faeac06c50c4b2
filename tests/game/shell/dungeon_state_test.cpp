/*
 * Checks how the states of dungeon objects are kept between visits and forgotten once a ten-minute
 * window has passed. Loading a scene is what tells the manager where the player is, so a test
 * enters a dungeon first and saves or reads states after that. States go to ProgressStore under
 * "DungeonState_<scene>_<id>", beside an entry timestamp and a SavedKeys list for each dungeon and
 * one list of all dungeons. A reset works from those lists, which is why many tests compare their
 * exact text. Time moves by advancing the engine's clock, so no test waits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "game/shell/DungeonStateManager.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {
using engine::ProgressStore;

// The scenes are empty because only their names matter to the manager. The raw pointer stays good
// across scene loads, since the manager's object is kept across scenes.
class DungeonStateTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        shell_test::UseEmptyScenes({"Loading", "MainMenu", "Realm1", "Realm2", "Dungeon1", "EndlessDungeon"});
        DungeonStateManager::Initialize();
        dsm = DungeonStateManager::Instance.Get();
        ASSERT_NE(dsm, nullptr);
    }
    void Enter(const std::string& scene) { ASSERT_TRUE(engine::SceneManager::LoadScene(scene)); }
    DungeonStateManager* dsm = nullptr;
};

// The rule goes by name and is case-sensitive: a name that starts with "Realm" is no dungeon, and
// neither is an empty one. "MainMenu" and "Loading" must match as whole names, so "MainMenu2",
// "Loading2" and "realm1" all count as dungeons.
TEST(DungeonSceneRule, GameplayScenesOutsideTheRealmsAreDungeons) {
    struct Case {
        const char* scene;
        bool dungeon;
    };
    const std::vector<Case> cases = {
        {"Realm1", false},  {"Realm2", false},   {"RealmOfAsh", false},    {"MainMenu", false},  {"Loading", false},
        {"", false},        {"Dungeon1", true},  {"EndlessDungeon", true}, {"BuyuluKule", true}, {"realm1", true},
        {"mainmenu", true}, {"MainMenu2", true}, {"Loading2", true},
    };
    for (const auto& c : cases) EXPECT_EQ(DungeonStateManager::IsDungeonScene(c.scene), c.dungeon) << c.scene;
}

TEST_F(DungeonStateTest, StatesSurviveAShortAbsenceAndResetAfterTheWindow) {
    Enter("Dungeon1");
    EXPECT_TRUE(dsm->IsInDungeon);
    dsm->SaveObjectState("Wolf_3_4", "DEAD");
    dsm->SaveObjectState("Chest_A", "LOOTED");

    Enter("Realm1");
    EXPECT_FALSE(dsm->IsInDungeon);
    // A lookup uses the current scene, so the wolf's state is out of reach here although it is
    // still stored, as the next visit shows.
    EXPECT_FALSE(dsm->IsObjectStateSaved("Wolf_3_4")) << "outside a dungeon nothing is saved";
    engine::Clock::Advance(5 * 60);
    Enter("Dungeon1");
    EXPECT_EQ(dsm->GetObjectState("Wolf_3_4"), "DEAD");
    EXPECT_EQ(dsm->GetObjectState("Chest_A"), "LOOTED");
    EXPECT_TRUE(engine::Log::Contains(
        "[DungeonStateManager] Entering Dungeon 'Dungeon1'. Time passed: 300s (Limit: 600s). No reset."));

    Enter("Realm1");
    // 300 s + 301 s = 601 s since the first entry, just over the limit of 600 s.
    engine::Clock::Advance(5 * 60 + 1);  // 10 minutes and 1 second after the entry that reset it
    Enter("Dungeon1");
    EXPECT_FALSE(dsm->IsObjectStateSaved("Wolf_3_4"));
    EXPECT_FALSE(dsm->IsObjectStateSaved("Chest_A"));
    // The fallback "x" tells the two cases apart: a reset leaves an empty list stored, while a
    // missing key would give "x".
    EXPECT_EQ(ProgressStore::GetString("DungeonState_Dungeon1_SavedKeys", "x"), "");
    // One reset is the first entry and the other is this last one. The visit at 300 s adds none.
    EXPECT_EQ(engine::Log::Count("[DungeonStateManager] Resetting Dungeon 'Dungeon1'. 10+ mins passed or first entry."),
              2);
}

TEST_F(DungeonStateTest, TheWindowCountsFromTheLastResetNotTheLastVisit) {
    // Entries every 9 minutes for an hour: 0 resets, 9 keeps, 18 resets, 27 keeps, ...
    int resets = 0;
    // Makes seven entries, at minutes 0 to 54. Resets fall on 0, 18, 36 and 54, because at 9
    // minutes the window is still open and at 18 it has passed. If every visit restarted the
    // window, the 9-minute gaps would never reach the limit and only the first entry would reset.
    for (int minute = 0; minute <= 60; minute += 9) {
        Enter("Dungeon1");
        bool reset = engine::Log::Contains("Resetting Dungeon 'Dungeon1'");
        resets += reset ? 1 : 0;
        EXPECT_EQ(reset, (minute / 9) % 2 == 0) << "minute " << minute;
        // Cleared on each round, so the check above sees the reset line of one entry and not of an
        // earlier one.
        engine::Log::Clear();
        Enter("Realm1");
        engine::Clock::Advance(9 * 60);
    }
    EXPECT_EQ(resets, 4);
}

// The time passed comes out as minus three hours, which is not over the limit, so it must count as
// no reset.
TEST_F(DungeonStateTest, AClockSetBackKeepsTheStates) {
    Enter("Dungeon1");
    dsm->SaveObjectState("Ore_1", "DEPLETED");
    Enter("Realm1");
    engine::Clock::Advance(-3 * 3600);
    Enter("Dungeon1");
    EXPECT_EQ(dsm->GetObjectState("Ore_1"), "DEPLETED");
}

// "Spawner_1" is also a part of "Spawner_10". A plain substring search in the list would take the
// shorter id as already listed when the longer one was saved first, and the reset would then miss
// it. Both orders are tried for that reason.
TEST_F(DungeonStateTest, IdsThatBeginAlikeAreListedOnceEachAndBothReset) {
    const std::vector<std::vector<std::string>> orders = {{"Spawner_1", "Spawner_10"}, {"Spawner_10", "Spawner_1"}};
    for (const auto& order : orders) {
        Enter("Dungeon1");
        // Eleven minutes are over the limit, so the next entry empties the list whatever the round
        // before left in it. Loading the scene that is already open counts as an entry too.
        engine::Clock::Advance(11 * 60);
        Enter("Dungeon1");  // a fresh window
        for (const auto& id : order) dsm->SaveObjectState(id, "DEAD");
        for (const auto& id : order) dsm->SaveObjectState(id, "DEAD");  // saving again lists nothing new
        const std::string p = "DungeonState_Dungeon1_";
        // The list holds full keys with their prefix, separated by commas, in the order of the
        // first save.
        EXPECT_EQ(ProgressStore::GetString(p + "SavedKeys"), p + order[0] + "," + p + order[1]);

        engine::Clock::Advance(11 * 60);
        Enter("Dungeon1");
        EXPECT_FALSE(dsm->IsObjectStateSaved("Spawner_1")) << order[0] << " first";
        EXPECT_FALSE(dsm->IsObjectStateSaved("Spawner_10")) << order[0] << " first";
    }
}

// Cutting the id out as text would also hit "Spawner_100" and leave a stray "0", so entries have
// to be compared whole. Removing an id that was not saved changes nothing.
TEST_F(DungeonStateTest, RemovingOneIdLeavesTheOneThatBeginsWithIt) {
    Enter("Dungeon1");
    dsm->SaveObjectState("Spawner_1", "DEAD");
    dsm->SaveObjectState("Spawner_10", "DEAD");
    dsm->SaveObjectState("Spawner_100", "DEAD");
    dsm->RemoveObjectState("Spawner_10");
    dsm->RemoveObjectState("Never_Saved");
    const std::string p = "DungeonState_Dungeon1_";
    EXPECT_EQ(ProgressStore::GetString(p + "SavedKeys"), p + "Spawner_1," + p + "Spawner_100");
    EXPECT_TRUE(dsm->IsObjectStateSaved("Spawner_1"));
    EXPECT_FALSE(dsm->IsObjectStateSaved("Spawner_10"));
    EXPECT_TRUE(dsm->IsObjectStateSaved("Spawner_100"));
}

TEST_F(DungeonStateTest, NothingHappensOutsideADungeonOrWithoutAnId) {
    Enter("Realm1");
    dsm->SaveObjectState("Chest_A", "LOOTED");
    Enter("MainMenu");
    dsm->SaveObjectState("Chest_A", "LOOTED");
    // Outside a dungeon not even the list of dungeons is created.
    EXPECT_FALSE(ProgressStore::HasKey("DungeonState_AllDungeonsList"));

    Enter("Dungeon1");
    // An empty id would give a key equal to the bare prefix, so it is refused for saving as well
    // as for reading.
    dsm->SaveObjectState("", "DEAD");
    EXPECT_FALSE(dsm->IsObjectStateSaved(""));
    EXPECT_EQ(dsm->GetObjectState(""), "");
    EXPECT_EQ(dsm->GetObjectState("Chest_A"), "") << "nothing was stored outside";
    EXPECT_EQ(ProgressStore::GetString("DungeonState_Dungeon1_SavedKeys", "x"), "");
}

// Loading is tried both as the first scene and after a dungeon, and gets neither a timestamp nor a
// place in the list.
TEST_F(DungeonStateTest, TheBootSceneIsNoDungeon) {
    Enter("Loading");
    EXPECT_FALSE(dsm->IsInDungeon);
    Enter("MainMenu");
    Enter("Dungeon1");
    Enter("Loading");
    EXPECT_EQ(ProgressStore::GetString("DungeonState_AllDungeonsList"), "DungeonState_Dungeon1_");
    EXPECT_FALSE(ProgressStore::HasKey("DungeonState_Loading_EntryTimestamp"));
}

// The stored lists are data like any other: a damaged or edited one may name any key, and only
// the dungeon's own states are ever deleted by it.
TEST_F(DungeonStateTest, AResetDeletesOnlyTheDungeonsOwnKeys) {
    ProgressStore::SetInt("SkorInt", 5000);
    ProgressStore::SetString("DungeonState_EndlessDungeon_Chest_1", "LOOTED");
    ProgressStore::SetString("DungeonState_Dungeon1_Wolf_1", "DEAD");
    const std::string p = "DungeonState_Dungeon1_";
    // The damaged list names a player value, another dungeon's state, the list of dungeons and the
    // bare prefix. Of its five entries only Wolf_1 is a state of this dungeon and may go.
    ProgressStore::SetString(p + "SavedKeys",
                             "SkorInt,DungeonState_EndlessDungeon_Chest_1,DungeonState_AllDungeonsList,"
                             "DungeonState_Dungeon1_," +
                                 p + "Wolf_1");
    ProgressStore::SetString("DungeonState_AllDungeonsList", "DungeonState_EndlessDungeon_");
    Enter("Dungeon1");  // the first entry resets
    EXPECT_FALSE(ProgressStore::HasKey(p + "Wolf_1"));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 5000);
    EXPECT_EQ(ProgressStore::GetString("DungeonState_EndlessDungeon_Chest_1"), "LOOTED");
    // The reset adds its own prefix behind the one already listed and does not start the list
    // anew.
    EXPECT_EQ(ProgressStore::GetString("DungeonState_AllDungeonsList"),
              "DungeonState_EndlessDungeon_,DungeonState_Dungeon1_");

    // The list of dungeons is checked too: an entry that is no dungeon's prefix is passed over.
    ProgressStore::SetString("SkSavedKeys", "SkorInt");
    ProgressStore::SetString("DungeonState_AllDungeonsList", "Sk,DungeonState_Realm1_,DungeonState_Dungeon1_");
    ProgressStore::SetString("DungeonState_Realm1_SavedKeys", "DungeonState_Realm1_x");
    ProgressStore::SetString("DungeonState_Realm1_x", "kept");
    dsm->SaveObjectState("Wolf_2", "DEAD");
    dsm->ForceResetAllDungeons();
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 5000);
    EXPECT_EQ(ProgressStore::GetString("DungeonState_Realm1_x"), "kept");
    EXPECT_FALSE(ProgressStore::HasKey(p + "Wolf_2"));
    EXPECT_FALSE(ProgressStore::HasKey("DungeonState_AllDungeonsList"));
}

TEST_F(DungeonStateTest, AForcedResetClearsEveryDungeon) {
    Enter("Dungeon1");
    dsm->SaveObjectState("Wolf_1", "DEAD");
    Enter("EndlessDungeon");
    dsm->SaveObjectState("Chest_B", "UNLOCKED");
    // Called from EndlessDungeon, yet it must clear Dungeon1 as well, which it can find through
    // the list of dungeons alone.
    dsm->ForceResetAllDungeons();
    for (const char* key : {"DungeonState_Dungeon1_Wolf_1", "DungeonState_EndlessDungeon_Chest_B",
                            "DungeonState_Dungeon1_EntryTimestamp", "DungeonState_Dungeon1_SavedKeys",
                            "DungeonState_EndlessDungeon_EntryTimestamp", "DungeonState_EndlessDungeon_SavedKeys",
                            "DungeonState_AllDungeonsList"})
        EXPECT_FALSE(ProgressStore::HasKey(key)) << key;
    EXPECT_TRUE(engine::Log::Contains("[DungeonStateManager] ALL DUNGEONS HAVE BEEN FULLY RESET!"));

    // The states were saved to disk as well.
    ProgressStore::Reload();
    EXPECT_FALSE(ProgressStore::HasKey("DungeonState_AllDungeonsList"));
}

TEST_F(DungeonStateTest, StatesAreOnDiskAndASecondManagerRemovesItself) {
    Enter("Dungeon1");
    dsm->SaveObjectState("Wolf_1", "DEAD");
    // Reading the store again without a Save call in the test shows that SaveObjectState writes to
    // disk itself.
    ProgressStore::Reload();
    EXPECT_EQ(ProgressStore::GetString("DungeonState_Dungeon1_Wolf_1"), "DEAD");

    engine::Object::Create("Extra")->AddComponent<DungeonStateManager>();
    // No frame has run since the component was added, so the extra object must be gone at once.
    // The instance stays the first manager, and the states remain with it.
    EXPECT_EQ(rt().Find("Extra"), nullptr) << "a second manager removes its object";
    EXPECT_EQ(rt().FindObjectsOfType<DungeonStateManager>(true).size(), 1u);
    EXPECT_EQ(DungeonStateManager::Instance.Get(), dsm);
    EXPECT_TRUE(dsm->gameObject()->keptAcrossScenes());
}

}  // namespace
