/*
 * Checks that the talent balance starts from the stored "TalentPoint", and that adding points
 * raises it, tells the listeners, copies it into the player's stats and saves it. A second test
 * checks that stat bonuses are zero while no talent is unlocked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/store/Stores.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

class TalentPoints : public testing_support::TestWorld {};

TEST_F(TalentPoints, TheBalanceIsLoadedAddedStoredAndAnnounced) {
    // Stored before the manager is created, because it loads its balance then. From 2 the
    // additions 1, 0 and 3 lead to 3, 3 and 6.
    engine::ProgressStore::SetInt("TalentPoint", 2);
    auto* stats = engine::Object::Create("Player")->AddComponent<OyuncuUI>();
    // The manager mirrors its balance into the hub's stats record.
    engine::Object::Create("GameManager")->AddComponent<GameManager>()->oyuncuUI = engine::Ref<OyuncuUI>(stats);
    auto* talents = engine::Object::Create("Talents")->AddComponent<TalentManager>();
    EXPECT_EQ(talents->GetAvailableTalentPoints(), 2);

    std::vector<int> announced;
    talents->OnTalentPointsChanged.Add([&](int n) { announced.push_back(n); });
    for (int amount : {1, 0, 3}) talents->AddTalentPoints(amount);
    EXPECT_EQ(announced, (std::vector<int>{3, 3, 6}));  // a zero still saves and announces
    EXPECT_EQ(talents->GetAvailableTalentPoints(), 6);
    EXPECT_EQ(stats->talentPoint, 6);

    engine::ProgressStore::Reload();  // what the file holds
    EXPECT_EQ(engine::ProgressStore::GetInt("TalentPoint", 0), 6);
}

TEST_F(TalentPoints, NoTalentUnlockedMeansNoStatBonus) {
    auto* talents = engine::Object::Create("Talents")->AddComponent<TalentManager>();
    for (StatType s : {StatType::MaxHealth, StatType::AttackDamage, StatType::CooldownReduction})
        EXPECT_EQ(talents->GetTotalStatBonus(s), 0.f);
    // A value cast from a bare number must also give zero.
    EXPECT_EQ(talents->GetTotalStatBonus(static_cast<StatType>(99)), 0.f);
}

}  // namespace
