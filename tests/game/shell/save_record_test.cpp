/*
 * Checks that a player's save record survives the way to JSON text and back: its defaults, the
 * names and order of its keys, and the refusal of malformed text. Filled supplies a record with
 * values in every section, which serves both as something to write and as the known content a
 * failed parse must not touch. Keys reads the names of one JSON object in the order they were
 * written. The tests need no running realm; the log is the one thing they share, and it is cleared
 * before each refused document.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/shell/PlayerSaveData.h"

namespace {
using Json = nlohmann::ordered_json;

// The order means something only because Json is ordered_json, which keeps the order of the text;
// the plain json type sorts its keys. A null node yields an empty list, so a missing record fails
// the comparison.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

PlayerSaveData Filled() {
    PlayerSaveData d;
    d.SaveVersion = 12;
    d.PlayerName = "Hero";
    d.HicOynamisMi = true;
    // The braces fill the fields by position. Reordering PlayerStatsData, or the other records
    // filled this way, would move these numbers to other fields without a compile error where the
    // types fit.
    d.Stats = {87.5f, 42.25f, 9, 1234, 56789, 3.75f, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    d.LocationRealm1 = {-821.f, 17.f, 816.f, 2};
    d.LocationRealm2 = {-549.74f, 24.751f, 223.45f, 1};
    // The last slot has no name and a count of 0, and the equipped list has a gap in its middle.
    // Both must keep their place, because dropping an empty entry would shift those after it.
    d.Inventory.Items = std::vector<InventorySlotData>{{"Sword_Iron", 1}, {"HealPotion", 12}, {std::nullopt, 0}};
    d.Inventory.EquippedItems = std::vector<SaveText>{"Sword_Iron", std::nullopt, "Helmet_Leather"};
    d.Talents.AvailablePoints = 3;
    d.Talents.Nodes = std::vector<TalentNodeData>{{"Warrior_Strength", 2, true}, {"Mage_Focus", 0, false}};
    d.Skills = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The status is text even when it looks like a number, and the third quest has none at all.
    d.QuestStatuses = std::vector<QuestStatusData>{{1, "4"}, {2, "3"}, {3, std::nullopt}};
    d.QuestProgress = {5, 105, true, false, true, false, 17, true};
    d.Achievements.QuestAchievementLevel = 2;
    d.Settings.Language = "TURKISH";
    return d;
}

TEST(SaveRecord, AFreshRecordHasAnEmptyQuestListAndAbsentLists) {
    PlayerSaveData d;
    // Checked first because the next line dereferences the optional.
    ASSERT_TRUE(d.QuestStatuses.has_value());
    EXPECT_TRUE(d.QuestStatuses->empty());
    EXPECT_FALSE(d.Inventory.Items.has_value());
    EXPECT_FALSE(d.Inventory.EquippedItems.has_value());
    EXPECT_FALSE(d.Talents.Nodes.has_value());
    EXPECT_FALSE(d.PlayerName.has_value());
    EXPECT_FALSE(d.Settings.Language.has_value());

    // In the text an absent list or name becomes null, while the empty quest list becomes [].
    Json j = Json::parse(d.ToJsonText());
    EXPECT_TRUE(j["QuestStatuses"].is_array() && j["QuestStatuses"].empty());
    EXPECT_TRUE(j["Inventory"]["Items"].is_null());
    EXPECT_TRUE(j["Talents"]["Nodes"].is_null());
    EXPECT_TRUE(j["PlayerName"].is_null());
}

TEST(SaveRecord, FieldsAreWrittenInDeclarationOrder) {
    Json j = Json::parse(Filled().ToJsonText());
    struct Case {
        const char* record;
        Json node;
        std::vector<std::string> keys;
    };
    // The records inside lists are checked through their first element, so Filled must keep at
    // least one entry in Items, Nodes and QuestStatuses.
    const std::vector<Case> cases = {
        {"PlayerSaveData", j,
         {"SaveVersion", "PlayerName", "HicOynamisMi", "Stats", "LocationRealm1", "LocationRealm2", "Inventory",
          "Talents", "Skills", "QuestStatuses", "QuestProgress", "Achievements", "Settings"}},
        {"PlayerStatsData", j["Stats"],
         {"CurrentHealth", "CurrentMana", "CurrentLevel", "CurrentExperience", "Gold", "DistanceTraveled",
          "HealthPotions", "ManaPotions", "HealthLevel", "ManaLevel", "StaminaLevel", "HealthRegenLevel",
          "ManaRegenLevel", "StaminaRegenLevel", "DamageLevel", "DefenseLevel"}},
        {"PlayerLocationData", j["LocationRealm2"], {"PosX", "PosY", "PosZ", "CheckPointIndex"}},
        {"InventorySaveData", j["Inventory"], {"Items", "EquippedItems"}},
        {"InventorySlotData", j["Inventory"]["Items"][0], {"itemName", "stackCount"}},
        {"TalentSaveData", j["Talents"], {"AvailablePoints", "Nodes"}},
        {"TalentNodeData", j["Talents"]["Nodes"][0], {"TalentID", "Level", "Unlocked"}},
        {"SkillSaveData", j["Skills"],
         {"HealingLevel", "ThunderStormLevel", "FireFissureLevel", "IceArrowLevel", "MeteorLevel", "FirePhoenixLevel",
          "FireSwordLevel", "MagicShieldLevel", "FlameSprintLevel", "MagicWingLevel"}},
        {"QuestStatusData", j["QuestStatuses"][0], {"QuestID", "Status"}},
        {"QuestProgressData", j["QuestProgress"],
         {"TrackedQuestID_Realm1", "TrackedQuestID_Realm2", "MainQuestCompleted_Realm1", "MainQuestCompleted_Realm2",
          "AllQuestsCompleted_Realm1", "AllQuestsCompleted_Realm2", "CompletedQuestCount", "DoubleRewardActive"}},
        {"AchievementData", j["Achievements"], {"QuestAchievementLevel"}},
        {"SettingsData", j["Settings"], {"Language"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Keys(c.node), c.keys) << c.record;
    // The loop compares names only, so these two lines make sure that values stand behind the keys
    // as well.
    EXPECT_EQ(j["Stats"]["Gold"], 56789);
    EXPECT_EQ(j["Settings"]["Language"], "TURKISH");
}

TEST(SaveRecord, RoundTripsThroughItsJsonText) {
    const std::vector<PlayerSaveData> records = {PlayerSaveData{}, Filled()};
    for (const auto& original : records) {
        std::string text = original.ToJsonText();
        PlayerSaveData back;
        // A fresh record already equals the default one, so without this change a parse that did
        // nothing would pass the first round.
        back.SaveVersion = -1;
        ASSERT_TRUE(PlayerSaveData::TryParse(text, back)) << text;
        EXPECT_EQ(back, original) << text;
        // Writing again must give the identical text, which also catches differences in order or
        // number format that comparing the records would not show.
        EXPECT_EQ(back.ToJsonText(), text);
    }
}

TEST(SaveRecord, AbsentAndEmptyListsStayApart) {
    struct Case {
        const char* name;
        std::optional<std::vector<InventorySlotData>> items;
        std::optional<std::vector<QuestStatusData>> quests;
        const char* itemsJson;
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt, std::nullopt, "null"},
        {"empty", std::vector<InventorySlotData>{}, std::vector<QuestStatusData>{}, "[]"},
    };
    for (const auto& c : cases) {
        PlayerSaveData d;
        d.Inventory.Items = c.items;
        // For the absent row this removes the empty list the constructor made. Reading must then
        // turn null back into absent, although the new record starts with an empty list, so null
        // is not treated like a missing key.
        d.QuestStatuses = c.quests;
        // Parsing and dumping again removes any layout, so the comparison with "null" and "[]"
        // does not depend on whitespace.
        Json j = Json::parse(d.ToJsonText());
        EXPECT_EQ(j["Inventory"]["Items"].dump(), c.itemsJson) << c.name;
        PlayerSaveData back;
        ASSERT_TRUE(PlayerSaveData::TryParse(j.dump(), back)) << c.name;
        EXPECT_EQ(back.Inventory.Items, c.items) << c.name;
        EXPECT_EQ(back.QuestStatuses, c.quests) << c.name;
    }
}

TEST(SaveRecord, MissingKeysKeepDefaultsAndBadDocumentsAreRefused) {
    PlayerSaveData partial;
    // Stats is itself incomplete here: Gold becomes 77, while CurrentLevel beside it keeps its 0.
    ASSERT_TRUE(PlayerSaveData::TryParse(R"({"SaveVersion": 4, "Stats": {"Gold": 77}})", partial));
    EXPECT_EQ(partial.SaveVersion, 4);
    EXPECT_EQ(partial.Stats.Gold, 77);
    EXPECT_EQ(partial.Stats.CurrentLevel, 0);
    ASSERT_TRUE(partial.QuestStatuses.has_value()) << "a missing list keeps the constructor's empty one";

    // The documents go from unreadable text through a wrong root to wrong types deeper down. Types
    // are strict: 1 is no boolean, 4 is no status text, and null, though fine for lists and names,
    // is refused for a number. The last one has a valid SaveVersion before the bad field, to show
    // that nothing is taken over halfway.
    const std::vector<std::string> bad = {
        "",
        "not json",
        "[1, 2]",
        R"({"Stats": 5})",
        R"({"Stats": {"Gold": "many"}})",
        R"({"HicOynamisMi": 1})",
        R"({"Inventory": {"Items": {"itemName": "x"}}})",
        R"({"QuestStatuses": [{"QuestID": 1, "Status": 4}]})",
        R"({"SaveVersion": 3, "Stats": {"CurrentHealth": null}})",
    };
    for (const auto& text : bad) {
        // Starting from a filled record makes a partial write visible: SaveVersion must still be
        // 12, not the 3 of the last document.
        PlayerSaveData out = Filled();
        // Otherwise the message from the previous document would satisfy the log check below.
        engine::Log::Clear();
        EXPECT_FALSE(PlayerSaveData::TryParse(text, out)) << text;
        EXPECT_EQ(out, Filled()) << "left as it was: " << text;
        EXPECT_TRUE(engine::Log::Contains("[PlayerSaveData] Not a readable save record")) << text;
    }
}

}  // namespace
