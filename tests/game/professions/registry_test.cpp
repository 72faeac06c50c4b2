// The profession registry: requirement curves (default and authored tables), grants with their
// events, and "ProfessionData" across a restart.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/Stores.h"
#include "game/Professions/ProfessionManager.h"
#include "game/Professions/HerbNode.h"
#include "tests/game/professions/ProfessionsWorld.h"

using engine::ProgressStore;
using professions_testing::ProfessionsWorld;

namespace {

// Turns experience into levels, first on bare ProfessionData values and then through a
// ProfessionManager in the test world. A profession either carries a table of costs per level or,
// with an empty table, follows a built-in rule, and a grant spends experience level by level
// against those costs. The manager announces a grant through static events and writes the whole
// registry as JSON to the progress store. A restart is played by creating another manager, which
// reads that text back, so the stored text must be in place before the component is added.
ProfessionData Generated(ExperienceCurveType curve, int base, float multiplier, int target) {
    ProfessionData p;
    p.curveType = curve;
    p.genBaseExp = base;
    p.genMultiplier = multiplier;
    p.genTargetLevel = target;
    p.GenerateExperienceTable();
    return p;
}

}  // namespace

TEST(ProfessionCurves, RequirementsFollowTheTableOrTheEmptyTableRule) {
    const ProfessionData quadratic = Generated(ExperienceCurveType::Quadratic, 100, 50.f, 20);
    EXPECT_EQ(quadratic.maxLevel, 20);
    // The values equal base + multiplier × n² for n from 1 to 19: 100 + 50 × 1 = 150, 100 + 50 × 4
    // = 300, up to 100 + 50 × 361 = 18150. Target level 20 gives 19 entries because level 1 costs
    // nothing, so the cost of level L is entry L - 2.
    EXPECT_EQ(quadratic.levelExperienceTable,
              (std::vector<int>{150, 300, 550, 900, 1350, 1900, 2550, 3300, 4150, 5100, 6150, 7300, 8550, 9900, 11350,
                                12900, 14550, 16300, 18150}));
    const ProfessionData fresh;  // an entry built at creation: an empty table
    struct Case {
        const char* name;
        const ProfessionData& p;
        int level, required;
    };
    // In the empty-table rows the cost grows fifty-fold per level: 100, 5000, 250000. Carried on,
    // level 7 would need 31,250,000,000, more than an int can hold, so the result is held at
    // 2147483647 instead of overflowing.
    const Case cases[] = {{"level 1 needs nothing", quadratic, 1, 0},
                          {"first table entry", quadratic, 2, 150},
                          {"last table entry", quadratic, 20, 18150},
                          {"past the end repeats the last", quadratic, 25, 18150},
                          {"empty table, level 2", fresh, 2, 100},
                          {"empty table, level 3", fresh, 3, 5000},
                          {"empty table, level 4", fresh, 4, 250000},
                          {"empty table clamps at level 7", fresh, 7, 2147483647},
                          {"empty table clamps beyond", fresh, 12, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(c.p.GetExperienceRequiredForLevel(c.level), c.required) << c.name;

    // Linear costs rise by base × multiplier = 20 per level, starting from base + 20: 30, 50, 70.
    EXPECT_EQ(Generated(ExperienceCurveType::Linear, 10, 2.f, 4).levelExperienceTable, (std::vector<int>{30, 50, 70}));
    EXPECT_EQ(Generated(ExperienceCurveType::Exponential, 10, 1.5f, 4).levelExperienceTable,
              (std::vector<int>{15, 22, 34}));  // 15, 22.5 and 33.75 rounded, the half to the even 22
    // A target of level 1 leaves no level to pay for, so the table stays empty and the empty-table
    // rule would apply.
    EXPECT_TRUE(Generated(ExperienceCurveType::Quadratic, 100, 50.f, 1).levelExperienceTable.empty());

    ProfessionData zero;
    // A cost of zero would make the progress a division by zero; it counts as complete instead.
    zero.levelExperienceTable = {0};
    EXPECT_FLOAT_EQ(zero.GetExperienceProgress(), 1.f);
}

TEST(ProfessionCurves, AGrantCarriesOverAcrossLevelsAndKeepsAccumulatingAtTheTop) {
    ProfessionData p = Generated(ExperienceCurveType::Quadratic, 100, 50.f, 20);
    // 150 for level 2 and 300 for level 3 use up the grant exactly, so the level rises twice and
    // no experience is left.
    p.AddExperience(450);
    EXPECT_EQ(p.currentLevel, 3);
    EXPECT_EQ(p.currentExperience, 0);
    // One short of the 550 that level 4 costs, which pins the threshold from below.
    p.AddExperience(549);
    EXPECT_EQ(p.currentLevel, 3);
    EXPECT_FALSE(p.TryLevelUp());

    // At the last level there is nothing more to buy, so experience keeps adding up: 18000 + 500 =
    // 18500. Progress is not capped either and reaches about 1.019, so its users cannot count on a
    // value of at most 1.
    p.currentLevel = 20;
    p.currentExperience = 18000;
    p.AddExperience(500);
    EXPECT_EQ(p.currentLevel, 20);
    EXPECT_EQ(p.currentExperience, 18500);
    EXPECT_NEAR(p.GetExperienceProgress(), 18500.f / 18150.f, 1e-6f);
}

TEST_F(ProfessionsWorld, TheManagerRaisesExperienceThenOneLevelUpWithTheFinalLevel) {
    MakeHub();
    ASSERT_EQ(professions->professions.size(), 6u);
    EXPECT_EQ(Prof(ProfessionType::Blacksmithing).category, ProfessionCategory::Crafting);
    EXPECT_EQ(Prof(ProfessionType::Fishing).description, "Catch fish in the waters.");
    EXPECT_EQ(professions->GetGatheringProfessions().size(), 3u);
    // 9 is no declared profession. The name falls back to the number as text and the description
    // to an empty string.
    EXPECT_EQ(ProfessionManager::GetProfessionName(static_cast<ProfessionType>(9)), "9");
    EXPECT_EQ(ProfessionManager::GetProfessionDescription(static_cast<ProfessionType>(9)), "");
    for (ProfessionData& p : professions->professions) p.GenerateExperienceTable();

    std::vector<std::string> heard;
    ProfessionManager::OnExperienceGained.Add([&](ProfessionType t, int n) {
        heard.push_back("xp " + std::to_string(static_cast<int>(t)) + " " + std::to_string(n));
    });
    ProfessionManager::OnProfessionLevelUp.Add([&](ProfessionType t, int n) {
        heard.push_back("up " + std::to_string(static_cast<int>(t)) + " " + std::to_string(n));
    });
    professions->AddExperience(ProfessionType::Mining, 450);
    professions->AddExperience(ProfessionType::Mining, 10);
    // The experience event comes first and carries the amount granted; the level-up event follows
    // once with the level reached, although 450 buys two levels. The last grant of 10 raises no
    // level and so only the first event.
    EXPECT_EQ(heard, (std::vector<std::string>{"xp 0 450", "up 0 3", "xp 0 10"}));
    EXPECT_TRUE(professions->CanCraft(ProfessionType::Mining, 3));
    EXPECT_FALSE(professions->CanCraft(ProfessionType::Mining, 4));

    professions->professions.erase(professions->professions.begin() + 4);  // no Alchemy entry
    heard.clear();
    // Grants and craft checks that go through the hub must cope with a profession the registry
    // lacks: no event is raised, and even level 1 cannot be crafted.
    hub->AddProfessionExperience(ProfessionType::Alchemy, 50);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(hub->CanCraftItem(ProfessionType::Alchemy, 1));
}

TEST_F(ProfessionsWorld, ProfessionDataIsWrittenAtEveryGrantInItsJsonFormAndSurvivesARestart) {
    MakeHub();
    professions->professions[0].icon = "icon_mining";
    professions->AddExperience(ProfessionType::Mining, 150);  // 100 reaches level 2 on the empty table
    ASSERT_TRUE(ProgressStore::HasKey("ProfessionData"));     // written at the grant, not only on pause
    // The ordered variant keeps the keys as they stand in the text; the default nlohmann::json
    // sorts them, and the comparison of the key order below would mean nothing.
    const auto stored = nlohmann::ordered_json::parse(ProgressStore::GetString("ProfessionData"));
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored["items"].size(), 6u);
    const auto& mining = stored["items"][0];
    std::vector<std::string> keys;
    for (auto it = mining.begin(); it != mining.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"professionType", "category", "professionName", "description", "icon",
                                              "currentLevel", "currentExperience", "maxLevel", "levelExperienceTable",
                                              "curveType", "genBaseExp", "genMultiplier", "genTargetLevel"}));
    // Enums are stored as their numbers, so renumbering the profession, category or curve types
    // would change the meaning of existing records.
    EXPECT_EQ(mining["professionType"], 0);
    EXPECT_EQ(mining["currentLevel"], 2);
    // 150 granted minus the 100 that level 2 costs on an empty table.
    EXPECT_EQ(mining["currentExperience"], 50);
    EXPECT_EQ(mining["curveType"], 2);
    EXPECT_EQ(stored["items"][3]["category"], 1);

    // A stored text with a foreign type and a duplicate: only registry types, only level and
    // experience, the later duplicate wins; names and tables stay the registry's.
    nlohmann::ordered_json text = stored;
    text["items"][1]["currentLevel"] = 7;
    text["items"][1]["professionName"] = "Renamed";
    text["items"][1]["maxLevel"] = 99;
    // Repeats profession 1, which the stored list already holds with level 7 from the edit above.
    // Level 9 with 3 experience must win, as the later entry.
    text["items"].push_back({{"professionType", 1}, {"currentLevel", 9}, {"currentExperience", 3}});
    text["items"].push_back({{"professionType", 42}, {"currentLevel", 5}});
    ProgressStore::SetString("ProfessionData", text.dump());
    ASSERT_TRUE(ProgressStore::Save());
    // Saving and then reloading makes the new manager read what was really stored, not just values
    // still held in memory.
    ProgressStore::Reload();

    auto* restarted = engine::Object::Create("Hub2")->AddComponent<ProfessionManager>();
    EXPECT_EQ(restarted->GetProfession(ProfessionType::Mining)->currentLevel, 2);
    EXPECT_EQ(restarted->GetProfession(ProfessionType::Mining)->currentExperience, 50);
    const ProfessionData* herbalism = restarted->GetProfession(ProfessionType::Herbalism);
    EXPECT_EQ(herbalism->currentLevel, 9);
    EXPECT_EQ(herbalism->currentExperience, 3);
    EXPECT_EQ(herbalism->professionName, "Herbalism");
    // The edited 99 is ignored: limits and names come from the registry, so a stored record cannot
    // change them.
    EXPECT_EQ(herbalism->maxLevel, 20);
}

TEST_F(ProfessionsWorld, AnUnreadableProfessionRecordIsLoggedAndTheRegistryStartsFresh) {
    struct Case {
        const char* text;
        bool logged;
    };
    // Text that does not parse, a type given as a string and numbers too large for their field are
    // logged as errors. Valid JSON of the wrong shape, such as a bare array or "items" that is no
    // list, is passed over silently. Both kinds end with six professions at level 1.
    const Case cases[] = {{"{not json", true},
                          {R"({"items": [{"professionType": "Nonsense"}]})", true},
                          {R"({"items": [{"professionType": 0, "currentLevel": 1e300}]})", true},
                          {R"({"items": [{"professionType": 1e20}]})", true},
                          {"[1,2]", false},
                          {R"({"items": 5})", false}};
    for (const Case& c : cases) {
        ProgressStore::SetString("ProfessionData", c.text);
        // Emptied for each case, so a message left by an earlier one cannot satisfy the check.
        engine::Log::Clear();
        auto* manager = engine::Object::Create("Hub")->AddComponent<ProfessionManager>();
        EXPECT_EQ(manager->professions.size(), 6u) << c.text;
        EXPECT_EQ(manager->GetProfession(ProfessionType::Mining)->currentLevel, 1) << c.text;
        EXPECT_EQ(engine::Log::Contains("Error loading profession data: "), c.logged) << c.text;
        engine::Destroy(manager->gameObject());
        Step();
    }
}

TEST_F(ProfessionsWorld, RuntimeIdsRoundTenthsToTheEvenNeighbour) {
    struct Case {
        engine::Vector3 p;
        const char* expected;
    };
    // Coordinates are multiplied by ten and rounded to whole numbers, with halves going to the
    // even neighbour: 0.25 gives 2.5 and then 2, 0.75 gives 7.5 and then 8, and 12.34 gives 123.
    // Saved dungeon states are looked up by this id, so another way of rounding would no longer
    // find them.
    const Case cases[] = {{{0.25f, 5.f, -7.f}, "vein_2_50_-70"},
                          {{0.75f, 0.f, 0.f}, "vein_8_0_0"},
                          {{12.34f, 5.f, -7.f}, "vein_123_50_-70"}};
    for (const Case& c : cases) {
        HerbNode* node = MakeNode<HerbNode>(c.p);
        node->_uniqueId = "vein";
        EXPECT_EQ(node->GetRuntimeId(), c.expected);
    }
}
