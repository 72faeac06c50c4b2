/*
 * Checks that a player's progress can be gathered into one PlayerSaveData and written back without
 * loss. CreateSaveData reads the record from PlainStore and ProgressStore, BuildCloudBody and
 * ParseCloudData turn it into its cloud form and back, and LoadSaveData writes the keys and
 * updates a live TalentManager. The tests stage the stores directly and then look at the stores,
 * the record or the log. Bad input is covered on both sides: unreadable lists give defaults, while
 * a record that cannot be written stops the restore before it changes a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/cloud/SaveDataManager.h"
#include "tests/support/Talents.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlainStore;
using engine::ProgressStore;

class SaveSnapshotTest : public testing_support::TestWorld {
protected:
    // The hash of the last upload belongs to no object of the test, so it is cleared here to keep
    // one test from affecting the next.
    void SetUp() override {
        TestWorld::SetUp();
        SaveDataManager::ForgetUploadedHash();
    }
    // A played game: one key of every area.
    static void Play() {
        PlainStore::SetString("HicOynamisMi", "Evet");
        ProgressStore::SetFloat("OyuncuCani", 80.5f);
        ProgressStore::SetInt("OyuncuLeveli", 6);
        ProgressStore::SetInt("SkorInt", 4321);
        ProgressStore::SetInt("SavunmaLeveli", 3);
        ProgressStore::SetFloat("SeyahatEdilenMesafe", 12.25f);
        PlainStore::SetFloat("OyuncuKonumuX_2", -549.5f);
        PlainStore::SetInt("CheckPointColliderSirasi", 4);
        // The second slot has an empty name on purpose: it still counts as an item of the
        // snapshot, which is why the round trip expects two.
        ProgressStore::SetString(
            "ItemsInTheInventory",
            R"({"slots":[{"itemName":"HealthPotion","stackCount":3},{"itemName":"","stackCount":1}]})");
        ProgressStore::SetString("EquippedItems", R"({"items":["Helmet_Iron",""]})");
        ProgressStore::SetInt("TalentPoint", 2);
        ProgressStore::SetInt("Talent_Util_Greed_Level", 3);
        ProgressStore::SetInt("Talent_Util_Greed_Unlocked", 1);
        ProgressStore::SetInt("MeteorLeveli", 4);
        PlainStore::SetInt("TrackedQuestID", 17);
        PlainStore::SetInt("AnaGorevTamamlandiMi_2", 1);
        ProgressStore::SetInt("TamamlananGorevSayisi", 9);
        ProgressStore::SetInt("GorevAchiSeviyesi", 2);
        PlainStore::SetString("DilSecenegi", "GERMAN");
        ProgressStore::SetInt(SaveDataManager::PREFS_KEY_VERSION, 5);
    }
};

TEST_F(SaveSnapshotTest, ASnapshotRestoredIntoAWipedDeviceGivesTheSameSnapshot) {
    Play();
    ProgressStore::SetInt("GemInt", 99);  // stays on the device
    const PlayerSaveData before = SaveDataManager::CreateSaveData();
    EXPECT_EQ(before.Stats.Gold, 4321);
    EXPECT_EQ(before.Inventory.Items->size(), 2u);
    EXPECT_EQ(before.Settings.Language, "GERMAN");
    const std::string body = *SaveDataManager::BuildCloudBody(before.ToJsonText(), true, true);

    SaveDataManager::ResetLocalProgress();
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), 0);
    // Differs from the 99 held when the snapshot was taken, so a restore that wrote this key would
    // be noticed.
    ProgressStore::SetInt("GemInt", 7);
    auto record = SaveDataManager::ParseCloudData(body);
    ASSERT_TRUE(record);
    ASSERT_TRUE(SaveDataManager::LoadSaveData(&*record));
    EXPECT_EQ(SaveDataManager::CreateSaveData(), before);
    EXPECT_EQ(ProgressStore::GetInt("GemInt"), 7);
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), 5);
    // Reads the store afresh, so a restore that changed just the values in memory would fail the
    // next check.
    ProgressStore::Reload();  // on disk too
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 4321);
}

TEST_F(SaveSnapshotTest, WithoutATalentManagerTheAuthoredTalentsStillTravel) {
    Play();
    ASSERT_FALSE(TalentManager::Instance);
    const PlayerSaveData d = SaveDataManager::CreateSaveData();
    EXPECT_EQ(d.Talents.AvailablePoints, 2);
    ASSERT_TRUE(d.Talents.Nodes);
    EXPECT_GE(d.Talents.Nodes->size(), 20u);  // every shipped talent
    int bought = 0;
    for (const TalentNodeData& n : *d.Talents.Nodes)
        if (n.Unlocked) {
            ++bought;
            // The id is the part of the key between Talent_ and _Level, so Talent_Util_Greed_Level
            // gives Util_Greed.
            EXPECT_EQ(n.TalentID, "Util_Greed");
            EXPECT_EQ(n.Level, 3);
        }
    EXPECT_EQ(bought, 1);
}

TEST_F(SaveSnapshotTest, ARestoreReachesTheLiveTalentManager) {
    TalentManager* m = testing_support::MakeTalentManager({testing_support::MakeTree(
        TalentTreeType::Utility,
        {testing_support::MakeTalent("Greed", 1, {}, 5, 1, {{StatType::GoldFind, true, 5, 5}})})});
    std::vector<int> announced;
    m->OnTalentPointsChanged.Add([&](int p) { announced.push_back(p); });
    PlayerSaveData d;
    d.Talents.AvailablePoints = 4;
    d.Talents.Nodes = std::vector<TalentNodeData>{{std::string("Greed"), 2, true}};
    ASSERT_TRUE(SaveDataManager::LoadSaveData(&d));
    EXPECT_EQ(m->GetAvailableTalentPoints(), 4);
    // Level 2 at 5 a level gives 10.
    EXPECT_FLOAT_EQ(m->GetTotalStatBonus(StatType::GoldFind), 10.f);
    // Exactly one announcement, carrying the restored points.
    EXPECT_EQ(announced, std::vector<int>{4});
}

TEST_F(SaveSnapshotTest, AQuestTableThatCannotBeWrittenStopsTheRestoreBeforeAnyKey) {
    ProgressStore::SetInt("SkorInt", 10);
    PlayerSaveData d = SaveDataManager::CreateSaveData();
    // Gold and version both differ from what is stored, so either one would betray a restore that
    // began writing before it checked the quest table.
    d.Stats.Gold = 999;
    d.SaveVersion = 9;
    d.QuestStatuses = std::vector<QuestStatusData>{{1, std::string("34")}};  // not one character
    std::string error;
    EXPECT_FALSE(SaveDataManager::LoadSaveData(&d, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 10);
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), 0);
    EXPECT_TRUE(engine::Log::Contains("Restore stopped"));
}

TEST_F(SaveSnapshotTest, UnreadableStoredListsAndAMissingLanguageGiveDefaults) {
    ProgressStore::SetString("ItemsInTheInventory", "{not json");
    // Valid JSON of the wrong shape, next to text that is no JSON at all: both have to end as an
    // empty list, not as a missing one.
    ProgressStore::SetString("EquippedItems", R"({"items": 5})");
    const PlayerSaveData d = SaveDataManager::CreateSaveData();
    EXPECT_TRUE(d.Inventory.Items->empty());
    EXPECT_TRUE(d.Inventory.EquippedItems->empty());
    EXPECT_EQ(d.Settings.Language, "ENGLISH");
    EXPECT_EQ(d.PlayerName, "Hero");
    EXPECT_EQ(d.Stats.CurrentLevel, 1);
    EXPECT_EQ(ProgressStore::GetString("ItemsInTheInventory"), "{not json");  // read, never rewritten
}

}  // namespace
