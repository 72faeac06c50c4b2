// The stats record: levelling, loading with its defaults and mirrors, the
// currency operations, the gold buckets, regeneration and the session
// analytics.
#include <climits>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/services/Analytics.h"
#include "engine/store/Stores.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/StoredValues.h"
#include "tests/game/stats/StatsWorld.h"

using namespace engine;
using stats_testing::Hero;

namespace {

// Adds nothing of its own: Make, Step, Frames, RunFor and rt used below come from StatsWorld.
// Fields a test wants to control are mostly set after a first Step, because the load runs in that
// frame and replaces what the record held before.
class StatsTest : public stats_testing::StatsWorld {};

TEST_F(StatsTest, NextLevelExperience) {
    // The four expected values lie on the curve 15 x level x level + 80 x level: level 3 gives 135
    // + 240 = 375, level 10 gives 1500 + 800 = 2300.
    const std::pair<int, int> cases[] = {{1, 95}, {2, 220}, {3, 375}, {10, 2300}};
    for (auto [level, xp] : cases) EXPECT_EQ(OyuncuUI::GetNextLevelXP(level), xp) << level;
}

// A level-up subtracts the threshold of the current level and tries again with the next one, so
// one frame can pay for several levels and the remainder stays as experience.
TEST_F(StatsTest, ExperienceLevelsUpAsOftenAsItSuffices) {
    struct Case {
        int level, xp;
        int levelAfter, xpAfter, levelUps;
        bool rateReminder;
    };
    // The threshold itself is enough: 95 levels up and 94 does not. Level 4 needs 560, so 375
    // changes nothing there, while 567 leaves 7 over. The last column expects the rating reminder
    // on reaching level 5 or 10 and not on reaching 2, 3 or 6.
    const Case cases[] = {
        {1, 94, 1, 94, 0, false},
        {1, 95, 2, 0, 1, false},
        {1, 315, 3, 0, 2, false},  // 95 + 220 in one frame
        {4, 375 + 0, 4, 375, 0, false},
        {4, OyuncuUI::GetNextLevelXP(4) + 7, 5, 7, 1, true},
        {5, OyuncuUI::GetNextLevelXP(5), 6, 0, 1, false},
        {9, OyuncuUI::GetNextLevelXP(9), 10, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " with " << c.xp);
        rt().Reset();
        AnalyticsManager::SetServiceReady(true);
        // Both stores are emptied for each row, since a level saved by the row before would
        // otherwise be loaded as the start of this one.
        ProgressStore::DeleteAll();
        PlainStore::DeleteAll();
        Hero h = Make();
        // The load happens in this frame. Level and experience set before it would be overwritten
        // by the defaults.
        Step();
        OyuncuUI& s = *h.stats;
        s.OyuncuLeveli = c.level;
        s.TecrubeInt = c.xp;
        // Health, mana and stamina start far below their maxima so that the refill of a level-up
        // can be told from one frame of regeneration.
        s.OyuncuCani = 10.f;
        s.OyuncuManasi = 20.f;
        s.OyuncuStaminasi = 30.f;
        // Points, sounds and events are compared as differences from here, so what the load itself
        // granted or logged does not count.
        const int skill = s.skillPoint, talent = s.talentPoint;
        const int sounds = AudioLog::Count("LevelUp");
        const size_t events = Analytics::Events("player_leveled_up").size();
        Step();
        EXPECT_EQ(s.OyuncuLeveli, c.levelAfter);
        EXPECT_EQ(s.TecrubeInt, c.xpAfter);
        EXPECT_EQ(s.skillPoint, skill + 3 * c.levelUps);
        EXPECT_EQ(s.talentPoint, talent + c.levelUps);
        EXPECT_EQ(AudioLog::Count("LevelUp"), sounds + c.levelUps);
        EXPECT_EQ(Analytics::Events("player_leveled_up").size(), events + static_cast<size_t>(c.levelUps));
        EXPECT_EQ(s.oyVerHatirlatilsinMi, c.rateReminder);
        // Without a level-up there is no upgrade hint and no refill: health may gain one frame of
        // regeneration on its 10, which keeps it below 11.
        if (c.levelUps == 0) {
            EXPECT_FALSE(s.upgradeHatirlatilsinMi);
            EXPECT_LT(s.OyuncuCani, 11.f);
            continue;
        }
        EXPECT_TRUE(s.upgradeHatirlatilsinMi);
        EXPECT_FLOAT_EQ(s.OyuncuCani, s.OyuncuAzamiCani);
        EXPECT_FLOAT_EQ(s.OyuncuManasi, s.OyuncuAzamiManasi);
        EXPECT_FLOAT_EQ(s.OyuncuStaminasi, s.OyuncuAzamiStaminasi);
        EXPECT_EQ(ProgressStore::GetInt("OyuncuLeveli"), c.levelAfter);
        // The default of -1 tells a stored 0 from a missing key, as several rows end with exactly
        // 0 experience.
        EXPECT_EQ(ProgressStore::GetInt("OyuncuTecrubesi", -1), c.xpAfter);
        EXPECT_EQ(ProgressStore::GetInt("SkillPoint"), s.skillPoint);
        EXPECT_EQ(ProgressStore::GetInt("TalentPoint"), s.talentPoint);
        EXPECT_EQ(PlainStore::GetInt("OyuncuLeveliYedek"), c.levelAfter);
        // With two level-ups in one frame there are two events, and the last one carries the final
        // level, 3 in the 315 row.
        auto last = Analytics::Events("player_leveled_up").back();
        ASSERT_EQ(last.parameters.size(), 1u);
        EXPECT_EQ(std::get<int64_t>(last.parameters[0].value), c.levelAfter);
    }
}

// The talent manager keeps the balance that counts: a level-up adds one point
// to it and the record mirrors it, however many points the manager already
// held.
TEST_F(StatsTest, LevelUpAddsExactlyOneTalentPointThroughTheTalentManager) {
    ProgressStore::SetInt("TalentPoint", 4);
    Hero h = Make();
    // The manager mirrors its balance into the hub's stats record.
    auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
    // The reference has to be in place before the first frame, or the manager has no record to
    // mirror its balance into.
    hub->oyuncuUI = engine::Ref<OyuncuUI>(h.stats);
    auto* talents = Object::Create("TalentManager")->AddComponent<TalentManager>();
    Step();
    // 95 + 220 buys two levels in one frame, so the 4 stored points become 6. If the record and
    // the manager both added a point per level, the total would come out higher.
    h.stats->TecrubeInt = OyuncuUI::GetNextLevelXP(1) + OyuncuUI::GetNextLevelXP(2);
    Step();
    EXPECT_EQ(talents->GetAvailableTalentPoints(), 6);
    EXPECT_EQ(h.stats->talentPoint, 6);
    EXPECT_EQ(ProgressStore::GetInt("TalentPoint"), 6);
}

// With nothing stored the record starts at 300 gold, 10 potions of both kinds and level 1. The
// load also copies gold to two plain keys and the level to three, without waiting for a first
// change.
TEST_F(StatsTest, FreshGameLoadsDefaultsAndWritesTheMirrors) {
    Hero h = Make();
    Step();
    OyuncuUI& s = *h.stats;
    EXPECT_EQ(s.SkorInt, 300);
    EXPECT_EQ(s.GemInt, 0);
    EXPECT_EQ(s.healPotMiktari, 10);
    EXPECT_EQ(s.manaPotMiktari, 10);
    EXPECT_EQ(s.OyuncuLeveli, 1);
    EXPECT_EQ(s.TecrubeInt, 0);
    for (const char* key : {"Gold", "Altin"}) EXPECT_EQ(PlainStore::GetInt(key), 300) << key;
    for (const char* key : {"PlayerLevel", "OyuncuSeviyesi", "OyuncuLeveliYedek"})
        EXPECT_EQ(PlainStore::GetInt(key), 1) << key;
    auto snapshot = Analytics::Events("session_gold_snapshot");
    // The load reports the gold once, not once for every mirror it writes.
    ASSERT_EQ(snapshot.size(), 1u);
}

// The stored numbers all differ from the defaults, so a key that was not read would show up as a
// default value.
TEST_F(StatsTest, StoredValuesComeBackAndSkillPointsSurviveARestart) {
    ProgressStore::SetInt("SkorInt", 1234);
    ProgressStore::SetInt("GemInt", 5);
    ProgressStore::SetInt("OyuncuTecrubesi", 40);
    ProgressStore::SetInt("OyuncuLeveli", 7);
    ProgressStore::SetInt("HealPotMiktari", 3);
    ProgressStore::SetInt("ManaPotMiktari", 4);
    ProgressStore::SetInt("HealthPotAlimSayisi", 2);
    ProgressStore::SetInt("ManaPotAlimSayisi", 1);
    ProgressStore::SetInt("SkillPoint", 12);
    Hero h = Make();
    Step();
    OyuncuUI& s = *h.stats;
    EXPECT_EQ(s.SkorInt, 1234);
    EXPECT_EQ(s.GemInt, 5);
    EXPECT_EQ(s.TecrubeInt, 40);
    EXPECT_EQ(s.OyuncuLeveli, 7);
    EXPECT_EQ(s.healPotMiktari, 3);
    EXPECT_EQ(s.manaPotMiktari, 4);
    EXPECT_EQ(s.healthPotAlimSayisi, 2);
    EXPECT_EQ(s.manaPotAlimSayisi, 1);
    EXPECT_EQ(s.skillPoint, 12);
    EXPECT_EQ(PlainStore::GetInt("Gold"), 1234);
    EXPECT_EQ(PlainStore::GetInt("OyuncuSeviyesi"), 7);
    // Level 7 needs 735 + 560 = 1295, and this is exactly that. The 3 points of the level-up must
    // land on the 12 loaded ones; a count restarted from its default would not save 15.
    s.TecrubeInt = OyuncuUI::GetNextLevelXP(7);
    Step();
    EXPECT_EQ(ProgressStore::GetInt("SkillPoint"), 15);
}

// Levels and counts come back within what the formulas carry: a stored level past that would
// overflow the experience formula, a count at the int limit the next reward added to it.
TEST_F(StatsTest, AbsurdStoredNumbersAreKeptWithinTheFormulasRange) {
    // The member pointer lets one loop check different fields of the record, each against the
    // limit that belongs to its key.
    struct Case {
        const char* key;
        int stored;
        int OyuncuUI::*field;
        int expected;
    } const cases[] = {
        {"OyuncuLeveli", INT_MAX, &OyuncuUI::OyuncuLeveli, stored_values::kMaxLevel},
        {"OyuncuLeveli", -4, &OyuncuUI::OyuncuLeveli, 1},
        {"SkorInt", INT_MAX, &OyuncuUI::SkorInt, stored_values::kMaxCount},
        {"SkorInt", INT_MIN, &OyuncuUI::SkorInt, 0},
        {"GemInt", INT_MAX, &OyuncuUI::GemInt, stored_values::kMaxCount},
        {"SkillPoint", INT_MAX, &OyuncuUI::skillPoint, stored_values::kMaxCount},
        {"HealPotMiktari", -1, &OyuncuUI::healPotMiktari, 0},
    };
    // A row stores only its own key, so experience stays at 0 and no level-up moves the checked
    // level or skill points during the three frames.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        rt().Reset();
        ProgressStore::DeleteAll();
        ProgressStore::SetInt(c.key, c.stored);
        Hero h = Make();
        Frames(3);  // the levelling of the next frames runs on the kept values
        EXPECT_EQ(h.stats->*c.field, c.expected);
        EXPECT_LE(h.stats->OyuncuLeveli, stored_values::kMaxLevel);
        // A corrected number is not swallowed silently: the log names the key it came from.
        EXPECT_TRUE(Log::Contains("[StoredValues] The stored " + std::string(c.key)));
    }
    // Experience at the int limit comes back as the largest count, then levels the hero up on it.
    rt().Reset();
    ProgressStore::DeleteAll();
    ProgressStore::SetInt("OyuncuTecrubesi", INT_MAX);
    Hero h = Make();
    Frames(3);
    // Levelling only moves experience into levels, so what is left plus the thresholds already
    // paid must equal the loaded amount. A hero at level 3 with 10 left would count 95 + 220 + 10
    // = 325. The sum holds however many levels three frames have bought.
    long long earned = h.stats->TecrubeInt;
    for (int l = 1; l < h.stats->OyuncuLeveli; ++l) earned += OyuncuUI::GetNextLevelXP(l);
    EXPECT_EQ(earned, stored_values::kMaxCount);
    // The largest level still has a next level the formula gives without overflow.
    EXPECT_GT(OyuncuUI::GetNextLevelXP(stored_values::kMaxLevel), 0);
}

TEST_F(StatsTest, InsideADungeonTheLoadKeepsWhatTheHeroHolds) {
    ProgressStore::SetInt("SkorInt", 900);
    Object* keeper = Object::Create("DungeonStateManager");
    // The keeper must exist and report a dungeon before the first Step, because that is where the
    // load decides whether to replace the held values.
    keeper->AddComponent<DungeonStateManager>()->IsInDungeon = true;
    Hero h = Make();
    // Set before the load on purpose. Outside a dungeon the stored 900 would replace the 55, and
    // the level, which has no key here, would fall back to 1.
    h.stats->SkorInt = 55;
    h.stats->OyuncuLeveli = 4;
    Step();
    EXPECT_EQ(h.stats->SkorInt, 55);
    EXPECT_EQ(h.stats->OyuncuLeveli, 4);
}

// The rows share one record and run in order, each starting from the balance the row before it
// left. Moving or inserting a row changes the expected numbers after it.
TEST_F(StatsTest, CurrencyOperations) {
    Hero h = Make();
    Step();
    OyuncuUI& s = *h.stats;
    // With the keys gone after the load, HasKey shows whether an operation has saved. Once a row
    // has written a key it stays, so the stored flags never return to false.
    ProgressStore::DeleteKey("SkorInt");
    ProgressStore::DeleteKey("GemInt");
    struct Case {
        const char* name;
        std::function<bool()> op;
        bool result;
        int gold, gems;
        bool goldStored, gemsStored;
    };
    // Zero and negative amounts succeed without changing or saving anything: spending -5 must not
    // add 5 gold, and adding -3 must not take any. A balance may be spent down to exactly 0, but
    // 301 of 300 is refused whole, with nothing deducted.
    const Case cases[] = {
        {"spend 0", [&] { return s.SpendCoin(0); }, true, 300, 0, false, false},
        {"spend -5", [&] { return s.SpendCoin(-5); }, true, 300, 0, false, false},
        {"spend 301 of 300", [&] { return s.SpendCoin(301); }, false, 300, 0, false, false},
        {"add gem 0",
         [&] {
             s.AddGem(0);
             return true;
         },
         true, 300, 0, false, false},
        {"add coin -3",
         [&] {
             s.AddCoin(-3);
             return true;
         },
         true, 300, 0, false, false},
        {"spend 300 of 300", [&] { return s.SpendCoin(300); }, true, 0, 0, true, false},
        {"add 40",
         [&] {
             s.AddCoin(40);
             return true;
         },
         true, 40, 0, true, false},
        {"add 3 gems",
         [&] {
             s.AddGem(3);
             return true;
         },
         true, 40, 3, true, true},
        {"spend 4 of 3 gems", [&] { return s.SpendGem(4); }, false, 40, 3, true, true},
        {"spend 3 gems", [&] { return s.SpendGem(3); }, true, 40, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The operation runs first, as the checks below read the state it leaves.
        EXPECT_EQ(c.op(), c.result);
        EXPECT_EQ(s.SkorInt, c.gold);
        EXPECT_EQ(s.GemInt, c.gems);
        EXPECT_EQ(ProgressStore::HasKey("SkorInt"), c.goldStored);
        EXPECT_EQ(ProgressStore::HasKey("GemInt"), c.gemsStored);
        if (c.goldStored) {
            EXPECT_EQ(ProgressStore::GetInt("SkorInt"), c.gold);
        }
        if (c.gemsStored) {
            EXPECT_EQ(ProgressStore::GetInt("GemInt"), c.gems);
        }
    }
    // The table ends with 40 gold and no gems. Holding exactly the price is enough, and a price of
    // 0 can be met with nothing.
    EXPECT_TRUE(s.HasEnoughCoin(40));
    EXPECT_FALSE(s.HasEnoughCoin(41));
    EXPECT_TRUE(s.HasEnoughGem(0));
}

// The lower bound belongs to a bucket and the upper bound to the next one: 499 is in 0-500, while
// 500 is already in 500-2000. Debt counts as the lowest bucket.
TEST_F(StatsTest, GoldBuckets) {
    const std::pair<int, const char*> cases[] = {
        {-10, "0-500"},      {0, "0-500"},         {499, "0-500"},         {500, "500-2000"},      {1999, "500-2000"},
        {2000, "2000-5000"}, {9999, "5000-10000"}, {10000, "10000-50000"}, {49999, "10000-50000"}, {50000, "50000+"}};
    for (auto [gold, bucket] : cases) EXPECT_EQ(OyuncuUI::GetGoldBucket(gold), bucket) << gold;
}

TEST_F(StatsTest, RegenerationStopsAtTheMaximaAndStandsStillAtTimeScaleZero) {
    Hero h = Make();
    Step();
    OyuncuUI& s = *h.stats;
    // The factors are points per second. Health goes from 95 to 97 in the first second and would
    // reach 103 after three more, so it stops at 100; mana goes 50, 54, 66.
    s.canYenilemeKatsayisi = 2.f;
    s.manaYenilemeKatsayisi = 4.f;
    s.OyuncuCani = 95.f;
    s.OyuncuManasi = 50.f;
    RunFor(1.0);
    EXPECT_NEAR(s.OyuncuCani, 97.f, 0.05f);
    EXPECT_NEAR(s.OyuncuManasi, 54.f, 0.05f);
    RunFor(3.0);
    EXPECT_FLOAT_EQ(s.OyuncuCani, 100.f);
    EXPECT_NEAR(s.OyuncuManasi, 66.f, 0.1f);
    // The maximum also pulls values down, within a single frame, rather than merely stopping
    // further gain.
    s.OyuncuManasi = 130.f;  // a potion pushed it past the maximum
    Step();
    EXPECT_FLOAT_EQ(s.OyuncuManasi, 100.f);

    // At 2 points per second any of the waits below would lift health visibly above 10, so an
    // unchanged 10 means regeneration stood still.
    s.OyuncuCani = 10.f;
    Time::timeScale = 0.f;
    RunFor(2.0);
    EXPECT_FLOAT_EQ(s.OyuncuCani, 10.f);
    // Time runs again, so only the open respawn panel, and after it only death, can be what holds
    // regeneration back.
    Time::timeScale = 1.f;
    s.respawnLoaderPanelAcikMi = true;
    RunFor(1.0);
    EXPECT_FLOAT_EQ(s.OyuncuCani, 10.f);
    s.respawnLoaderPanelAcikMi = false;
    s.olduMu = true;
    RunFor(1.0);
    EXPECT_FLOAT_EQ(s.OyuncuCani, 10.f);
}

TEST_F(StatsTest, StaminaRegeneratesFasterOutOfCombatAndNotWhileBlocking) {
    struct Case {
        const char* name;
        std::function<void(Hero&)> setup;
        float perSecond;
    };
    // Out of combat the larger of three times the factor and 5 % of the maximum applies: 15
    // against 5 here. A current enemy leaves the plain factor, and the blocking idle stops the
    // gain entirely.
    const Case cases[] = {
        {"out of combat", [](Hero&) {}, 15.f},  // max(5 x 3, 100 x 5 %)
        {"with a current enemy", [](Hero& h) { h.actions->suAnkiDusman = Object::Create("Wolf"); }, 5.f},
        {"blocking", [](Hero& h) { h.actions->blokIdleDami = true; }, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Hero h = Make();
        Step();
        // The setup needs the components Make created, and the factor and stamina are set after
        // the loading frame so they are the ones in force during the measured second.
        c.setup(h);
        h.stats->staminaYenilemeKatsayisi = 5.f;
        h.stats->OyuncuStaminasi = 20.f;
        RunFor(1.0);
        EXPECT_NEAR(h.stats->OyuncuStaminasi, 20.f + c.perSecond, 0.1f);
    }
    // Stamina pushed below zero is floored and drops the block.
    rt().Reset();
    Hero h = Make();
    Step();
    // Both flags are raised because the check below fails if either one survives.
    h.actions->bloklasinMi = h.actions->blokIdleDami = true;
    h.stats->OyuncuStaminasi = -4.f;
    Step();
    EXPECT_FLOAT_EQ(h.stats->OyuncuStaminasi, 0.f);
    EXPECT_FALSE(h.actions->bloklasinMi || h.actions->blokIdleDami);
}

TEST_F(StatsTest, SessionBucketsAreSentOnceEachAtMostOneAFrame) {
    Make();
    Step();
    // Returns the bucket names in the order they were sent, so the comparisons cover order and
    // repetition as well as presence.
    auto buckets = [] {
        std::vector<std::string> out;
        for (const auto& e : Analytics::Events("session_duration_bucket"))
            out.push_back(std::get<std::string>(e.parameters.at(0).value));
        return out;
    };
    // 29 seconds stay short of the first mark and two more pass it.
    RunFor(29.0);
    EXPECT_TRUE(buckets().empty());
    RunFor(2.0);
    EXPECT_EQ(buckets(), std::vector<std::string>{"30s"});
    // A long frame that passes every mark still sends one bucket a frame, in
    // order.
    Step(700.f);
    EXPECT_EQ(buckets(), (std::vector<std::string>{"30s", "1m"}));
    // The long frame already sent 1m, so the next two frames send 5m and 10m and the third has
    // nothing left to send.
    Frames(3);
    EXPECT_EQ(buckets(), (std::vector<std::string>{"30s", "1m", "5m", "10m"}));
    // Further frames add nothing, although the session is still past all four marks.
    Frames(3);
    EXPECT_EQ(buckets().size(), 4u);
}

}  // namespace
