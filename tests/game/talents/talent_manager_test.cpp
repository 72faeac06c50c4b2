/*
 * Drives the talent manager from small trees built in code and checks what it refuses, spends,
 * saves, announces and applies. A purchase goes from UpgradeTalent through its checks to the
 * stored keys and the bonus totals, and only then to the listeners. Applied bonuses reach the
 * player through the references on the GameManager, so tests that look at the player build that
 * hub before buying. Several tests write nodes directly to reach states that purchases would take
 * long to reach or never produce. The last two leave the manager aside and check the authored
 * talent data itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "tests/support/Talents.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::ProgressStore;
using testing_support::MakeTalent;
using testing_support::MakeTalentManager;
using testing_support::MakeTree;

class TalentManagerTest : public testing_support::TestWorld {
protected:
    // Root (max 2) -> Child (needs Root); Other has no prerequisite; Orphan needs an unknown id.
    TalentManager* MakeSmallTree() {
        // The numbers after the prerequisites are the maximum level and the cost per level, so a
        // full Root costs 2 and a full Child 3 x 2 = 6. An effect ends with its value at level 1
        // and the gain for each level above: Root gives 10 attack damage, then 15.
        return MakeTalentManager({MakeTree(TalentTreeType::Aggressive,
                                           {MakeTalent("Root", 1, {}, 2, 1, {{StatType::AttackDamage, false, 10, 5}}),
                                            MakeTalent("Child", 2, {"Root"}, 3, 2, {{StatType::Defense, false, 4, 2}}),
                                            MakeTalent("Other", 1, {}, 5, 1), MakeTalent("Orphan", 2, {"Nobody"})})});
    }
    static bool HasLog(const std::string& text) { return engine::Log::Contains(text); }
};

TEST_F(TalentManagerTest, PrerequisitesMustBeBoughtToTheirMaximumAndTiersOnlyPlaceRows) {
    TalentManager* m = MakeSmallTree();
    // Enough points for everything tried below, so no refusal here can come from the balance.
    m->AddTalentPoints(10);
    EXPECT_FALSE(m->CanUpgradeTalent("Child"));   // Root still locked
    EXPECT_TRUE(m->CanUpgradeTalent("Other"));    // no prerequisite, whatever its tier
    EXPECT_FALSE(m->CanUpgradeTalent("Orphan"));  // an unknown prerequisite locks it for good
    EXPECT_FALSE(m->CanUpgradeTalent("Missing"));

    ASSERT_TRUE(m->UpgradeTalent("Root"));
    EXPECT_FALSE(m->CanUpgradeTalent("Child"));  // Root unlocked but below its maximum
    EXPECT_FALSE(m->UpgradeTalent("Child"));
    EXPECT_TRUE(HasLog("Talent gereksinimleri karşılanmıyor!"));
    ASSERT_TRUE(m->UpgradeTalent("Root"));
    EXPECT_TRUE(m->CanUpgradeTalent("Child"));
    ASSERT_TRUE(m->UpgradeTalent("Child"));
    EXPECT_EQ(m->GetAvailableTalentPoints(), 10 - 1 - 1 - 2);

    // Once bought, a talent rises further even when its prerequisite is no longer maxed.
    m->GetTalentNode("Root")->currentLevel = 1;
    EXPECT_TRUE(m->CanUpgradeTalent("Child"));
}

// The checks run in the order id, maximum, prerequisites, points, and the first that fails gives
// the message. The middle two rows fail the points check as well, so their messages prove which
// check comes first.
TEST_F(TalentManagerTest, RefusalsComeInOrderAndChangeNothing) {
    struct Case {
        const char* name;
        std::string id;
        int points;
        int rootLevel;  // 0: locked
        const char* log;
    };
    const std::vector<Case> cases = {
        {"unknown id", "Missing", 5, 0, "Talent bulunamadı: Missing"},
        {"maximum before points", "Root", 0, 2, "Talent zaten maksimum seviyede!"},
        {"prerequisite before points", "Child", 0, 0, "Talent gereksinimleri karşılanmıyor!"},
        {"not enough points", "Root", 0, 0, "Yetersiz talent point!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh world, so a manager or a listener of the row before cannot take
        // part in this one.
        TestWorld::TearDown();
        TestWorld::SetUp();
        TalentManager* m = MakeSmallTree();
        // Sets the exact balance that the end of the loop compares with, so a refusal that took
        // points would be noticed.
        m->availableTalentPoints = c.points;
        // The braces replace id, level, unlocked flag and data. The node's own data is passed back
        // in, because the maximum level and the cost are read from it.
        if (c.rootLevel > 0)
            *m->GetTalentNode("Root") = {"Root", c.rootLevel, true, m->GetTalentNode("Root")->talentData};
        int raised = 0;
        m->OnTalentUpgraded.Add([&](const std::string&, int) { ++raised; });
        EXPECT_FALSE(m->UpgradeTalent(c.id));
        EXPECT_TRUE(HasLog(c.log));
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(m->GetAvailableTalentPoints(), c.points);
    }
}

TEST_F(TalentManagerTest, AnUpgradeSpendsExactlyTheCostSavesAndAnnouncesInOrder) {
    TalentManager* m = MakeSmallTree();
    // Exactly the price of one Root level, so the balance must end at 0: the last point is
    // spendable.
    m->AddTalentPoints(1);
    std::vector<std::string> events;
    // These checks run inside the announcement itself. Saving or totalling after it would still
    // give the right end state but would fail here.
    m->OnTalentUpgraded.Add([&](const std::string& id, int level) {
        // A listener already sees the saved keys and the new totals.
        EXPECT_EQ(ProgressStore::GetInt("Talent_Root_Level"), 1);
        EXPECT_FLOAT_EQ(m->GetTotalStatBonus(StatType::AttackDamage), 10.f);
        events.push_back(id + " " + std::to_string(level));
    });
    // Added after the point was granted, so the only balance change it records is the purchase.
    m->OnTalentPointsChanged.Add([&](int points) { events.push_back("points " + std::to_string(points)); });
    ASSERT_TRUE(m->UpgradeTalent("Root"));
    EXPECT_EQ(events, (std::vector<std::string>{"Root 1", "points 0"}));
    // A fallback of -1 keeps a missing key from passing as the expected balance of 0.
    EXPECT_EQ(ProgressStore::GetInt("TalentPoint", -1), 0);
    EXPECT_EQ(ProgressStore::GetInt("Talent_Root_Unlocked"), 1);
    EXPECT_EQ(ProgressStore::GetInt("Talent_Child_Unlocked", -1), 0);  // every key is written
}

TEST_F(TalentManagerTest, TheStateSurvivesARestartAndStoredPairsAreTakenAsTheyCome) {
    {
        TalentManager* m = MakeSmallTree();
        m->AddTalentPoints(4);
        ASSERT_TRUE(m->UpgradeTalent("Root"));
        ASSERT_TRUE(m->UpgradeTalent("Root"));
        // The first manager goes, with a frame run after it, before a second one is made. What the
        // second knows can then only have come from the store.
        engine::Destroy(m->gameObject());
        Step();
    }
    ProgressStore::Reload();                            // what a new run reads from the file
    ProgressStore::SetInt("Talent_Other_Unlocked", 1);  // unlocked at level 0
    ProgressStore::SetInt("Talent_Orphan_Level", 3);    // level 3 but locked
    TalentManager* m = MakeSmallTree();
    // Two Root levels cost 1 each, leaving 2 of the 4 points. At level 2 Root gives 10 + 5 = 15.
    EXPECT_EQ(m->GetAvailableTalentPoints(), 2);
    EXPECT_EQ(m->GetTalentNode("Root")->currentLevel, 2);
    EXPECT_TRUE(m->GetTalentNode("Root")->IsMaxLevel());
    EXPECT_FLOAT_EQ(m->GetTotalStatBonus(StatType::AttackDamage), 15.f);

    const TalentNode* other = m->GetTalentNode("Other");
    // Unlocked and level are stored under separate keys and are not reconciled on loading. A
    // talent unlocked at level 0 gives no bonus, and its first purchase takes it to level 1.
    EXPECT_TRUE(other->isUnlocked);
    EXPECT_EQ(other->GetStatBonus(StatType::MaxHealth), 0.f);
    ASSERT_TRUE(m->UpgradeTalent("Other"));
    EXPECT_EQ(other->currentLevel, 1);
    // The opposite pair: the level of 3 was loaded, but a locked talent contributes nothing.
    EXPECT_EQ(m->GetTalentNode("Orphan")->GetStatBonus(StatType::MaxHealth), 0.f);
}

// The refund is worked out from level and cost rather than from a record of what was spent, so
// levels written straight into the nodes are paid back too.
TEST_F(TalentManagerTest, AResetRefundsLevelTimesCostOfUnlockedTalentsOnly) {
    TalentManager* m = MakeSmallTree();
    *m->GetTalentNode("Root") = {"Root", 2, true, m->GetTalentNode("Root")->talentData};
    *m->GetTalentNode("Child") = {"Child", 3, true, m->GetTalentNode("Child")->talentData};
    *m->GetTalentNode("Orphan") = {"Orphan", 3, false, m->GetTalentNode("Orphan")->talentData};
    std::vector<int> announced;
    m->OnTalentPointsChanged.Add([&](int p) { announced.push_back(p); });
    m->ResetAllTalents();
    // Root returns 2 x 1 and Child 3 x 2, which makes 8. Orphan also stands at level 3 but is
    // locked, so it adds nothing.
    EXPECT_EQ(m->GetAvailableTalentPoints(), 2 * 1 + 3 * 2);
    EXPECT_EQ(announced, std::vector<int>{8});
    EXPECT_FALSE(m->GetTalentNode("Child")->isUnlocked);
    EXPECT_EQ(m->GetTalentNode("Child")->currentLevel, 0);
    EXPECT_EQ(m->GetTalentNode("Orphan")->currentLevel, 3);  // locked nodes are left alone
    EXPECT_TRUE(HasLog("8 talent point iade edildi."));
    m->ResetAllTalents();  // nothing unlocked: still saves and announces
    EXPECT_EQ(announced, (std::vector<int>{8, 8}));
}

TEST_F(TalentManagerTest, TotalsCountTheFirstEffectPerTalentAndAllEffectsWhenApplied) {
    // Twice carries two effects on the same stat, which is where the two ways of totalling part.
    // Default uses an effect left at its defaults, which act as 10 maximum health plus 5 per
    // further level.
    TalentManager* m = MakeTalentManager({MakeTree(
        TalentTreeType::Defensive,
        {MakeTalent("Twice", 1, {}, 5, 1, {{StatType::MaxHealth, false, 10, 5}, {StatType::MaxHealth, false, 1, 1}}),
         MakeTalent("Default", 1, {}, 5, 1, {TalentStatEffect{}})})});
    *m->GetTalentNode("Twice") = {"Twice", 2, true, m->GetTalentNode("Twice")->talentData};
    *m->GetTalentNode("Default") = {"Default", 4, true, m->GetTalentNode("Default")->talentData};
    // Twice at level 2 gives 10 + 5 = 15 from its first effect, and its second is not counted.
    // Default at level 4 gives 10 + 3 x 5 = 25.
    EXPECT_FLOAT_EQ(m->GetTotalStatBonus(StatType::MaxHealth), 15.f + 25.f);
    // The second effect of Twice now adds 1 + 1 = 2, so the total is 42 instead of 40. The result
    // has an entry for every stat type, including those no talent touches, which stand at 0.
    auto all = m->CalculateAllStatBonuses();
    EXPECT_EQ(all.size(), static_cast<size_t>(kStatTypeCount));
    EXPECT_FLOAT_EQ(all[StatType::MaxHealth], 15.f + 2.f + 25.f);
    EXPECT_FLOAT_EQ(all[StatType::Defense], 0.f);
}

// The hub, the player and his action controller, as ApplyTalentBonuses binds them.
struct Hero {
    GameManager* hub;
    OyuncuMekanikleriUI* actions;
    SkillSecmeEkraniKontrol* book;
};
// Must run before the first purchase, as bonuses are applied through the hub. The action
// controller gets no hub field here; it sits on the same player object as the stats record.
Hero MakeHero() {
    engine::Object* hubObject = engine::Object::Create("GameManager");
    auto* hub = hubObject->AddComponent<GameManager>();
    engine::Object* player = engine::Object::Create("Player");
    hub->oyuncu = engine::Ref<engine::Object>(player);
    hub->oyuncuUI = engine::Ref<OyuncuUI>(player->AddComponent<OyuncuUI>());
    auto* actions = player->AddComponent<OyuncuMekanikleriUI>();
    auto* book = engine::Object::Create("Spells")->AddComponent<SkillSecmeEkraniKontrol>();
    hub->skillSecmeEkraniKontrol = engine::Ref<SkillSecmeEkraniKontrol>(book);
    return {hub, actions, book};
}

TEST_F(TalentManagerTest, CooldownReductionLastsBeyondTheFirstCooldownAndAResetBringsTheLengthsBack) {
    Hero h = MakeHero();
    // The reduction is 20 % at level 1 and grows by 30 a level: 20, 50, 80. The fixed length of 9
    // therefore becomes 7.2, then 4.5, and stays at 4.5 because of the cap.
    TalentManager* m = MakeTalentManager({MakeTree(
        TalentTreeType::Survival, {MakeTalent("Haste", 1, {}, 5, 1, {{StatType::CooldownReduction, true, 20, 30}})})});
    m->AddTalentPoints(3);
    ASSERT_TRUE(m->UpgradeTalent("Haste"));  // 20 %
    EXPECT_FLOAT_EQ(h.actions->cdBuzOku, 9.f * 0.8f);
    // A cooldown that ran out restarts at the scaled length, not the fixed one.
    Step();
    // A running cooldown with almost nothing left ends in the next frame. The field counts down
    // while the flag is set and holds the full length again once it is clear, so that restart must
    // use the reduced length.
    h.actions->buzOkuCdDemi = true;
    h.actions->cdBuzOku = 0.001f;
    Step();
    ASSERT_FALSE(h.actions->buzOkuCdDemi);
    EXPECT_FLOAT_EQ(h.actions->cdBuzOku, 9.f * 0.8f);
    ASSERT_TRUE(m->UpgradeTalent("Haste"));  // 50 %: the cap
    EXPECT_FLOAT_EQ(h.actions->cdBuzOku, 9.f * 0.5f);
    ASSERT_TRUE(m->UpgradeTalent("Haste"));  // 80 %: still half
    EXPECT_FLOAT_EQ(h.actions->cdBuzOku, 9.f * 0.5f);
    // The length returns to exactly 9. It is worked out from the fixed length, so three reductions
    // in a row leave no trace.
    m->ResetAllTalents();
    EXPECT_FLOAT_EQ(h.actions->cdBuzOku, 9.f);
    EXPECT_FLOAT_EQ(m->currentDamageReduction, 0.f);
}

TEST_F(TalentManagerTest, SpellPowerScalesTheBasePowersAndAResetRestoresTheEarlierTable) {
    Hero h = MakeHero();
    // A spell level counts from 1 while its table counts from 0: level 2 of healing reads the
    // second entry, 20. Thunder storm adds up two tables, 5 + 7 = 12.
    h.book->HealingLeveli = 2;
    h.book->healSkillPowerlari = {10.f, 20.f};
    h.book->ThunderStormLeveli = 1;
    h.book->thunderStormSkillPowerlari_1 = {5.f};
    h.book->thunderStormSkillPowerlari_2 = {7.f};
    h.book->MeteorLeveli = 3;  // beyond its (empty) table
    // The values differ from each other and from the base powers, so the check after the reset can
    // tell a true restore from a recalculation. They have to be in place before the purchase.
    h.actions->skillPowerlar = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f};
    TalentManager* m = MakeTalentManager({MakeTree(
        TalentTreeType::Aggressive, {MakeTalent("Arcane", 1, {}, 5, 1, {{StatType::SpellPower, true, 50, 0}})})});
    EXPECT_FLOAT_EQ(m->GetBaseSkillPower(1), 12.f);
    m->AddTalentPoints(1);
    ASSERT_TRUE(m->UpgradeTalent("Arcane"));
    // The bonus of 50 % multiplies the base powers and not the table set above: 20 x 1.5 = 30 and
    // 12 x 1.5 = 18. A spell level past the end of its table yields 0 rather than reading outside
    // it.
    EXPECT_FLOAT_EQ(h.actions->skillPowerlar[0], 30.f);
    EXPECT_FLOAT_EQ(h.actions->skillPowerlar[1], 18.f);
    EXPECT_FLOAT_EQ(h.actions->skillPowerlar[4], 0.f);
    EXPECT_FLOAT_EQ(h.actions->skillPowerlar[6], 0.f);  // no base beyond index 5
    m->ResetAllTalents();
    EXPECT_EQ(h.actions->skillPowerlar, (std::vector<float>{1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f}));
}

TEST_F(TalentManagerTest, AppliedTotalsReachTheKeptFieldsAndTheStatTexts) {
    Hero h = MakeHero();
    h.hub->inventory = engine::Ref<Inventory>(h.hub->gameObject()->AddComponent<Inventory>());
    // Bought once, a talent gives just its first effect value, so the expected numbers below can
    // be read directly from this table.
    TalentManager* m = MakeTalentManager({MakeTree(
        TalentTreeType::Utility,
        {MakeTalent("Guard", 1, {}, 5, 1, {{StatType::DamageReduction, true, 3, 1}}),
         MakeTalent("Greed", 1, {}, 5, 1, {{StatType::GoldFind, true, 5, 5}, {StatType::ExperienceGain, true, 7, 0}}),
         MakeTalent("Swift", 1, {}, 5, 1, {{StatType::MovementSpeed, true, 4, 0}}),
         MakeTalent("Tough", 1, {}, 5, 1, {{StatType::MaxHealth, false, 50, 0}})})});
    // Taken before any purchase, since the maximum health bonus is added to what the player
    // already has and has to come off again on a reset.
    const float healthBefore = h.hub->oyuncuUI->OyuncuAzamiCani;
    m->AddTalentPoints(4);
    std::vector<StatType> announced;
    m->OnStatBonusChanged.Add([&](StatType s, float) { announced.push_back(s); });
    for (const char* id : {"Guard", "Greed", "Swift", "Tough"}) ASSERT_TRUE(m->UpgradeTalent(id)) << id;
    // Guard was bought first and is checked after three more purchases. A total that was added
    // again on each upgrade, instead of being set, would have grown past 3 by now.
    EXPECT_FLOAT_EQ(m->currentDamageReduction, 3.f);
    EXPECT_FLOAT_EQ(m->currentGoldFindBonus, 5.f);
    EXPECT_FLOAT_EQ(m->currentExperienceBonus, 7.f);
    EXPECT_FLOAT_EQ(m->currentMovementSpeedBonus, 4.f);
    EXPECT_FLOAT_EQ(h.hub->oyuncuUI->OyuncuAzamiCani, healthBefore + 50.f);
    EXPECT_FALSE(announced.empty());
    m->ResetAllTalents();
    EXPECT_FLOAT_EQ(m->currentGoldFindBonus, 0.f);
    EXPECT_FLOAT_EQ(h.hub->oyuncuUI->OyuncuAzamiCani, healthBefore);
}

TEST_F(TalentManagerTest, TheShippedTreesLoadWithUniqueIdsAndReachablePrerequisites) {
    // Gathered over all four trees, because the saved keys contain only the talent id: the same id
    // in two trees would share one level and one unlocked flag.
    std::vector<std::string> ids;
    for (const char* tree : {"Aggressive", "Defensive", "Survival", "Utility"}) {
        auto t = engine::Resources::Load<TalentTree>(std::string("Talents/Trees/") + tree);
        // Stops the test here, as the lines below read through the loaded tree.
        ASSERT_TRUE(t) << tree;
        EXPECT_EQ(engine::FieldCodec<TalentTreeType>::Write(t->treeType), tree);
        for (const TalentDataPtr& d : t->talents) {
            ASSERT_TRUE(d);
            EXPECT_EQ(d->treeType, t->treeType) << d->talentID;
            for (const std::string& r : d->requiredTalentIDs) {
                // A prerequisite is looked up in the talent's own tree, so naming a talent from
                // another tree fails here.
                auto required = t->GetTalentByID(r);
                ASSERT_TRUE(required) << d->talentID << " needs " << r;
                // The tier must fall strictly along each requirement. That rules out two talents
                // waiting for each other, directly or through a longer chain.
                EXPECT_LT(required->tier, d->tier) << d->talentID;
            }
            ids.push_back(d->talentID);
        }
    }
    // adjacent_find compares neighbours only, so equal ids have to be brought together first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(TalentManagerTest, AuthoredTalentsRefuseUnknownFields) {
    // The key is a misspelling of maxLevel. If it were ignored, the talent would load with the
    // default maximum and the mistake would stay hidden.
    const auto bad = nlohmann::ordered_json::parse(R"({"kind":"TalentData","talentID":"X","maxLevle":3})");
    EXPECT_THROW(bad.get<TalentData>(), std::exception);
    const auto good = nlohmann::ordered_json::parse(
        R"({"talentID":"X","statEffects":[{"statType":"GoldFind","baseValue":2,"valuePerLevel":1}]})");
    // No maximum level is given, so it takes the default of 5. At level 3 the bonus is 2 + 2 x 1 =
    // 4. Level 0 is a case of its own and gives 0, where the same sum would give 2 - 1 = 1.
    const TalentData d = good.get<TalentData>();
    EXPECT_EQ(d.maxLevel, 5);
    EXPECT_FLOAT_EQ(d.GetStatBonusAtLevel(StatType::GoldFind, 3), 4.f);
    EXPECT_FLOAT_EQ(d.GetStatBonusAtLevel(StatType::GoldFind, 0), 0.f);
}

}  // namespace
