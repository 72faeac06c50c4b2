/*
 * Drives enemies through their whole life: scaling to the player and difficulty, fighting, dying,
 * paying out, returning to a pool and being spawned again. A test writes stored values and fields
 * first, builds the player and enemy, runs frames so the components start, and then changes one
 * thing and reads the result. Death is set off by writing Can to zero or below; the frames after
 * it turn that into a kill count, experience, gold and quest progress. For spawners the manager
 * sets wishes by distance and the spawner carries them out on its next step. The stores outlive a
 * runtime reset, so cases that depend on a fresh count clear them as well.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/AdaptiveDifficultyManager.h"
#include "game/combat/HasarVer.h"
#include "game/combat/MobPool.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/Saldir.h"
#include "game/combat/Spawner.h"
#include "game/combat/SpawnerManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/StoredValues.h"
#include "tests/support/TestWorld.h"

namespace {

// Shared ground for tests with one player and hand-built enemies. stats and controller point into
// the player made last, so a case that resets the runtime has to call MakePlayer again before it
// uses them.
class Enemies : public testing_support::TestWorld {
protected:
    // Call it before MakeEnemy runs its first frames: the enemy's strength depends on the level,
    // and the GameManager made here links to the player and its stats.
    engine::Object* MakePlayer(int level) {
        engine::ProgressStore::SetInt("OyuncuLeveli", level);  // the stats record loads it at start
        engine::Object* player = engine::Object::Create("Player");
        player->tag = "Player";
        stats = player->AddComponent<OyuncuUI>();
        stats->OyuncuLeveli = level;
        controller = player->AddComponent<OyuncuMekanikleriUI>();
        engine::Object* hubObject = engine::Object::Create("GameManager");
        GameManager* hub = hubObject->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;
        return player;
    }
    // health and hit are the unscaled values. They are raised in the first frames, so tests run
    // those before reading or overwriting them.
    engine::Object* MakeEnemy(const std::string& tag, float health, float hit) {
        engine::Object* e = engine::Object::Create("Wolf");
        e->tag = tag;
        auto* h = e->AddComponent<HasarVer>();
        h->Can = h->azamiCan = health;
        e->AddComponent<Saldir>();
        e->AddComponent<OyuncuHasarAl>()->dusmanHasari = hit;
        return e;
    }
    OyuncuUI* stats = nullptr;
    OyuncuMekanikleriUI* controller = nullptr;
};

TEST_F(Enemies, StrengthFollowsDifficultyAndLevel) {
    struct Case {
        int difficulty, level;
        float health, expectedHealth, hit, expectedHit;
    };
    // The figures fit health = base * factor + 2 per level above 1, and hit = base * factor * (1 +
    // 0.0125 per level above 1), with factors 1, 1.5 and 2 for difficulties 0, 1 and 2. At
    // difficulty 2 and level 6 that is 150 * 2 + 10 = 310 and 20 * 2 * 1.0625 = 42.5. Difficulty 3
    // is outside that range and counts as factor 1.
    const Case cases[] = {{2, 6, 150, 310, 20, 20 * 2 * 1.0625f},
                          {1, 1, 150, 225, 20, 30},
                          {0, 10, 150, 168, 20, 20 * 1.1125f},
                          {2, 21, 150, 340, 20, 50},
                          {3, 1, 150, 150, 20, 20}};
    for (const Case& c : cases) {
        // Each case needs a new world, because the player and enemy take their values when they
        // start.
        rt().Reset();
        engine::PlainStore::SetInt("OyunZorlugu", c.difficulty);
        MakePlayer(c.level);
        engine::Object* e = MakeEnemy("Wolf", c.health, c.hit);
        Frames(2);
        EXPECT_FLOAT_EQ(e->GetComponent<HasarVer>()->azamiCan, c.expectedHealth) << c.difficulty << "/" << c.level;
        EXPECT_FLOAT_EQ(e->GetComponent<HasarVer>()->Can, c.expectedHealth);
        EXPECT_NEAR(e->GetComponent<OyuncuHasarAl>()->dusmanHasari, c.expectedHit, 1e-3f);
    }
}

TEST_F(Enemies, PlayerHitDamageHasAFloorOfTwentyPercent) {
    struct Case {
        float hit, defence, shield, talent, expected;
    };
    // The figures fit half a percent off per point of defence, then the talent as a percentage of
    // what is left: 50 with 100 defence gives 25, and a talent of 50 halves that to 12.5. 180
    // defence would leave 5, which is raised to a fifth of the raw hit, 10. A negative talent adds
    // no damage, and a talent of 100 still leaves the floor.
    const Case cases[] = {{50, 40, 0, 0, 40},   {50, 180, 0, 0, 10},  {50, 0, 36, 0, 32},
                          {50, 40, 0, 10, 36},  {100, 300, 0, 0, 20}, {50, 100, 0, 50, 12.5f},
                          {50, 40, 0, -10, 40}, {50, 0, 0, 100, 10}};
    for (const Case& c : cases)
        EXPECT_NEAR(OyuncuHasarAl::PlayerHitDamage(c.hit, c.defence, c.shield, c.talent), c.expected, 1e-4f);
}

TEST_F(Enemies, RuntimeIdsUseTenthsWithHalvesToEven) {
    // 1.25 gives 12.5 tenths, which goes to the even 12, and -3.35 gives -33.5, which goes to -34.
    EXPECT_EQ(HasarVer::FormatRuntimeId("Cave", {1.25f, 0.f, -3.35f}), "Cave_12_0_-34");
    // 0.05 becomes 0.5 tenths and then 0. This needs the product in float: 0.05f is slightly above
    // 0.05, so in double the product lies just over a half and would round to 1. A change of
    // precision here would change the ids.
    EXPECT_EQ(HasarVer::FormatRuntimeId("S", {10.f, 2.5f, 0.05f}), "S_100_25_0");
}

// A kill counter read back at the int limit is not overflowed by the next kill.
TEST_F(Enemies, AKillCounterAtTheLimitStaysInRange) {
    engine::ProgressStore::SetInt("Kills_Wolf", INT_MAX);
    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    e->GetComponent<HasarVer>()->Can = 0.f;
    Frames(2);
    // One more than INT_MAX is not a valid int, so the count settles at kMaxCount instead of
    // wrapping to a negative number.
    EXPECT_EQ(engine::ProgressStore::GetInt("Kills_Wolf"), stored_values::kMaxCount);
}

TEST_F(Enemies, RegeneratesAndHoldsFullHealthWhileThePlayerIsDead) {
    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    auto* h = e->GetComponent<HasarVer>();
    h->Can = 50.f;
    RunFor(2.0);
    // 2 points in 2 s, so this enemy of 100 health regains 1 a second.
    EXPECT_NEAR(h->Can, 52.f, 0.05f);
    // The player's death skips the slow climb: one step later the enemy is back at its full 100.
    stats->olduMu = true;
    Step();
    EXPECT_FLOAT_EQ(h->Can, 100.f);
}

TEST_F(Enemies, AKillRewardsOnceWithTheTalentBonusRoundedToEven) {
    struct Case {
        int experience;
        int expected;
    };
    // Both cases land on a half after the 10% bonus: 25 becomes 27.5 and goes up to 28, 15 becomes
    // 16.5 and goes down to 16. Rounding halves up would give 17 for the second.
    for (const Case c : {Case{25, 28}, Case{15, 16}}) {
        rt().Reset();
        // The kill counter lives in this store, so without clearing it the second case would read
        // 2 kills.
        engine::ProgressStore::DeleteAll();
        MakePlayer(1);
        engine::Object::Create("Talents")->AddComponent<TalentManager>()->currentExperienceBonus = 10.f;
        engine::Object* e = MakeEnemy("Wolf", 100, 20);
        Frames(2);
        auto* h = e->GetComponent<HasarVer>();
        h->TecrubeDegeri = c.experience;
        int before = stats->TecrubeInt;
        // Health is pushed below zero twice before a frame runs; the kill must still be counted
        // and paid once.
        h->Can = -5.f;
        h->Can -= 5.f;  // two blows in one frame
        Frames(3);
        EXPECT_TRUE(h->olduMu);
        EXPECT_EQ(engine::ProgressStore::GetInt("Kills_Wolf", 0), 1);
        EXPECT_EQ(stats->TecrubeInt - before, c.expected);
    }
}

TEST_F(Enemies, FiveDeathsInARowLowerTheMultiplier) {
    auto* m = engine::Object::Create("Adaptive")->AddComponent<AdaptiveDifficultyManager>();
    Step();
    for (int i = 0; i < 5; ++i) m->OnPlayerDeath();
    // The fifth death multiplies 1.0 by 0.9, saves the result and starts the count of deaths again
    // from zero.
    EXPECT_NEAR(m->GetCurrentDifficultyMultiplier(), 0.9f, 1e-6f);
    EXPECT_NEAR(engine::PlainStore::GetFloat("AdaptiveDifficultyMultiplier", 1.f), 0.9f, 1e-6f);
    EXPECT_EQ(m->consecutiveDeaths, 0);
}

TEST_F(Enemies, ADeathTimeStoredByAnEarlierRunIsNotRapid) {
    // The stored time lies far ahead of this run's clock. Subtracting it at about 1 s gives
    // roughly -4999 s, which a plain "less than the limit" test would take for a rapid death.
    engine::ProgressStore::SetFloat("AdaptiveDifficulty_LastDeathTime", 5000.f);
    engine::ProgressStore::SetInt("AdaptiveDifficulty_ConsecutiveDeaths", 1);
    auto* m = engine::Object::Create("Adaptive")->AddComponent<AdaptiveDifficultyManager>();
    RunFor(1.0);
    m->OnPlayerDeath();
    EXPECT_TRUE(engine::Log::Contains("Rapid: False"));
    // Two deaths in the same run, 10 s apart, do count as rapid, so the check still works once the
    // time comes from this run.
    RunFor(10.0);
    m->OnPlayerDeath();
    EXPECT_TRUE(engine::Log::Contains("Rapid: True"));
}

TEST_F(Enemies, PoolRefusesAnInvalidSlot) {
    auto* pool = engine::Object::Create("Pool")->AddComponent<MobPool>();
    pool->mobPrefab = engine::Template{"combat/Wolf"};
    pool->initialPoolSize = 3;
    pool->pooledMobs.assign(3, {});
    // With three slots the valid indexes are 0 to 2, so 3 is the first one past the end. The
    // refusal is a null result plus a log entry.
    EXPECT_EQ(pool->GetMob(3, {}, engine::Quat::identity, nullptr), nullptr);
    EXPECT_TRUE(engine::Log::Contains("❌ MobPool: Invalid slot index 3. Pool size: 3"));
}

// An enemy from the pool must be scaled from the values its spawner gives it, not from what its
// last life left behind. At difficulty 1 the first life goes from 100 to 150; the second starts
// from 200 and 10 and becomes 300 and 15.
TEST_F(Enemies, APooledEnemyIsScaledAnewOnItsSpawnersValues) {
    engine::PlainStore::SetInt("OyunZorlugu", 1);
    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    auto* h = e->GetComponent<HasarVer>();
    EXPECT_FLOAT_EQ(h->azamiCan, 150.f);
    auto* pool = engine::Object::Create("Pool")->AddComponent<MobPool>();
    pool->pooledMobs = {e};
    pool->ReturnMob(e);
    pool->GetMob(0, {}, engine::Quat::identity, nullptr);
    // The order matters: these values are written after GetMob and before the next step, which is
    // when they are scaled.
    h->Can = h->azamiCan = 200.f;  // what the spawner writes after the hand-out
    e->GetComponent<OyuncuHasarAl>()->dusmanHasari = 10.f;
    Step();
    EXPECT_FLOAT_EQ(h->azamiCan, 300.f);
    EXPECT_FLOAT_EQ(e->GetComponent<OyuncuHasarAl>()->dusmanHasari, 15.f);
    EXPECT_FALSE(h->olduMu);
}

}  // namespace

namespace {

// Shared ground for tests of a two-slot spawner. No GameManager or stats are made here, so enemies
// keep the 150 health the spawner gives them.
class Spawners : public testing_support::TestWorld {
protected:
    // Puts the spawner at x = 10 with its points at local x 0 and 3, so slot 0 lies on the spawner
    // itself. Distances in the tests are measured from there by giving the player x = 10 and
    // moving it along z.
    Spawner* MakeSpawner(engine::Object* player, float respawn) {
        engine::Object* o = engine::Object::Create("Wolves");
        o->transform().SetPosition({10.f, 0.f, 0.f});
        auto* s = o->AddComponent<Spawner>();
        s->Mob = engine::Template{"combat/Wolf"};
        s->Oyuncu = player;
        s->olusmaAraligi = respawn;
        s->mobCani = 150.f;
        s->_uniqueId = "W";
        for (int i = 0; i < 2; ++i) {
            engine::Object* p = engine::Object::Create("Point" + std::to_string(i), &o->transform());
            p->transform().SetLocalPosition({static_cast<float>(i) * 3.f, 0.f, 0.f});
            s->SpawnerKonumu.emplace_back(p);
        }
        // Called by hand once the points and values are in place, since AddComponent returned
        // before any of them was set.
        s->Awake();
        return s;
    }
};

TEST_F(Spawners, SpawnKillReturnAndRefill) {
    engine::Object* player = engine::Object::Create("Player");
    player->transform().SetPosition({0.f, 0.f, 500.f});  // far: no fight
    Spawner* s = MakeSpawner(player, 30.f);
    Frames(2);
    ASSERT_TRUE(s->moblar[0]);
    engine::Object* wolf = s->moblar[0].Get();
    EXPECT_TRUE(wolf->activeInHierarchy());
    EXPECT_EQ(wolf->name, "Wolf_Slot0");
    // Slot 0 stands at x = 10, which is 100 in tenths, so the spawner's id and the position give
    // W_100_0_0; one more 0 follows for this slot.
    EXPECT_EQ(wolf->GetComponent<HasarVer>()->uniqueId, "W_100_0_0_0");
    EXPECT_FLOAT_EQ(wolf->GetComponent<HasarVer>()->azamiCan, 150.f);

    // Writing the health directly kills the wolf without a fight, so the player can stay far off.
    wolf->GetComponent<HasarVer>()->Can = 0.f;
    RunFor(5.3);
    EXPECT_FALSE(wolf->activeInHierarchy());  // back in its pool
    EXPECT_FALSE(s->olusturulabilirMi[0]);
    // This brings the time since death to 35.8 s, past the 5 s the body stays and the 30 s
    // interval together.
    RunFor(30.5);
    EXPECT_TRUE(s->olusturulabilirMi[0]);
    EXPECT_TRUE(wolf->activeInHierarchy());  // the same instance, a new life
    EXPECT_FALSE(wolf->GetComponent<HasarVer>()->olduMu);
    EXPECT_FLOAT_EQ(wolf->GetComponent<HasarVer>()->Can, 150.f);
    // One kill for the whole cycle: neither the return to the pool nor the new life counts as
    // another.
    EXPECT_EQ(engine::ProgressStore::GetInt("Kills_Wolf", 0), 1);
}

TEST_F(Spawners, ManagerTakesFarEnemiesAway) {
    engine::Object* player = engine::Object::Create("Player");
    player->transform().SetPosition({10.f, 0.f, 200.f});  // between 1.25 R and 3 R, not fighting
    Spawner* s = MakeSpawner(player, 30.f);
    Frames(2);
    ASSERT_TRUE(s->moblar[0]);
    EXPECT_TRUE(s->moblar[0]->activeInHierarchy());
    RunFor(0.6);
    SpawnerManager* m = SpawnerManager::Instance.Get();
    // The test does not create the manager itself, so this stops it before a null one is used.
    ASSERT_NE(m, nullptr);
    // The player is handed over directly and the check is called by hand, so the result does not
    // depend on the manager's own lookup or timing.
    m->playerTransform = player;
    m->CheckAllSpawners();
    Step();
    EXPECT_FALSE(s->moblar[0]->activeInHierarchy());
    EXPECT_TRUE(s->olusturulabilirMi[0]);  // a living slot stays living while away
    // Now 100 m away, inside the activation distance of 150, so the enemy comes back without
    // waiting for a respawn interval.
    player->transform().SetPosition({10.f, 0.f, 100.f});
    m->CheckAllSpawners();
    Step();
    EXPECT_TRUE(s->moblar[0]->activeInHierarchy());
}

}  // namespace

#include <sqlite3.h>

#include "engine/ui/Text.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VeritabaniOnyukleyici.h"

namespace {

// ASSERT macros need a function that returns void and leave just this helper when they fail.
// Callers of OpenQuestTable wrap it in ASSERT_NO_FATAL_FAILURE so the test stops as well. The
// statement is printed with the failure.
void Exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

// The realm's quest table, empty; the test adds its rows.
void OpenQuestTable(const std::filesystem::path& path, sqlite3*& db) {
    // The open connection is handed back through db; the caller adds its rows and has to close it.
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    Exec(db,
         "CREATE TABLE Gorev (GorevID INTEGER PRIMARY KEY, ZincirID INTEGER, ZincirSiraID INTEGER, ZincirAltSiraID "
         "INTEGER, GorevTipi TEXT, GorevTamamlandiMesaj TEXT, GorevParametre1 TEXT, GorevParametre2 TEXT, GorevDurum "
         "TEXT, GorevVerenNPC TEXT);");
}

TEST_F(Enemies, AKillAdvancesAndCompletesItsDefeatQuest) {
    sqlite3* db = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenQuestTable(dataDir / "AshgroveGame.db", db));
    // Quest 2 needs 5 wolves and has 4, so one kill finishes it. Quest 3 follows it in the same
    // chain and waits at status 0. Quest 9 carries SQL text as its target and should neither match
    // a wolf nor be run.
    Exec(db,
         "INSERT INTO Gorev VALUES (2, 1, 2, 1, 'defeat', '1|150|120', 'Wolf', '5|4|-760|17|850|1|0', '3', 'Holt');"
         "INSERT INTO Gorev VALUES (3, 1, 3, 1, 'goto', '1|10|10', '1|2|3', '5', '0', 'Holt');"
         "INSERT INTO Gorev VALUES (9, 1, 9, 1, 'defeat', '1|10|10', 'Wolf''; DROP TABLE Gorev; --', '1|0||||0|0', '3', 'X');");
    // Closed before any game code runs, so the test holds no connection while the kill writes to
    // the same file.
    sqlite3_close(db);
    // A static flag, raised by hand because the test supplies the database itself. It is lowered
    // at the end so that later tests do not find it set.
    VeritabaniOnyukleyici::isDatabaseReady = true;

    MakePlayer(1);
    auto* hud = engine::Object::Create("HUD")->AddComponent<InterfaceRealm>();
    hud->DusmanKesildiText = engine::Object::Create("Kill", &hud->transform())->AddComponent<engine::Text>();
    hud->gorevTamamlandiYazisi = engine::Object::Create("Done", &hud->transform())->AddComponent<engine::Text>();
    // Hidden first, so finding it enabled afterwards shows that the kill turned it on.
    hud->DusmanKesildiText->SetEnabled(false);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    // Read before the kill, so the check below sees just what this quest paid.
    int gold = stats->SkorInt;
    e->GetComponent<HasarVer>()->Can = 0.f;
    Frames(2);
    // The HUD shows the kill count against the quest's need and the completion.
    EXPECT_TRUE(hud->DusmanKesildiText->enabled());
    EXPECT_NE(hud->DusmanKesildiText->text.find(" (5/5)"), std::string::npos) << hud->DusmanKesildiText->text;
    EXPECT_NE(hud->gorevTamamlandiYazisi->text.find('\n'), std::string::npos);

    DTOGorev done = EntityGorev::OkuGorevGorevIDIle(2);
    EXPECT_EQ(done.GorevDurum, "4");
    EXPECT_EQ(done.GorevParametresi2, "5|5|-760|17|850|1|0");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(3).GorevDurum, "1");  // the chain's next step opens
    // 150 is the second field of the quest's message '1|150|120'.
    EXPECT_EQ(stats->SkorInt - gold, 150);
    // The gold must be in the store as well as in the field, or it would be lost with the session.
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", 0), stats->SkorInt);
    // A tag is a bound value: a hostile one matches nothing and harms nothing.
    EXPECT_TRUE(EntityGorev::OkuTagaGoreInProgressDefeatGorevler("Wolf' OR '1'='1").empty());
    // Row 9 can still be read, which shows that the table outlived the DROP text in its target.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(9).GorevID, 9);
    VeritabaniOnyukleyici::isDatabaseReady = false;
}

TEST_F(Enemies, ADefeatQuestThatCannotAdvanceIsLoggedAndTheKillStillPays) {
    sqlite3* db = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenQuestTable(dataDir / "AshgroveGame.db", db));
    // Quest 4's count does not parse; quest 5's update is refused by the database.
    Exec(db,
         "INSERT INTO Gorev VALUES (4, 2, 1, 1, 'defeat', '1|10|10', 'Wolf', '5|two|0|0|0|1|0', '3', 'Holt');"
         "INSERT INTO Gorev VALUES (5, 3, 1, 1, 'defeat', '1|10|10', 'Wolf', '5|1|0|0|0|1|0', '3', 'Holt');"
         "CREATE TRIGGER refuse BEFORE UPDATE ON Gorev BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    sqlite3_close(db);
    VeritabaniOnyukleyici::isDatabaseReady = true;

    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    e->GetComponent<HasarVer>()->TecrubeDegeri = 30;
    Frames(2);
    int xp = stats->TecrubeInt;
    e->GetComponent<HasarVer>()->Can = 0.f;
    Frames(2);
    // Both messages come from a single kill: trouble with one quest does not end the pass over the
    // others.
    EXPECT_TRUE(engine::Log::Contains("[HasarVer] Defeat quest 4 has an unreadable progress text '5|two|0|0|0|1|0'"));
    EXPECT_TRUE(engine::Log::Contains("[HasarVer] Defeat quest 5 could not be advanced: "));
    EXPECT_EQ(stats->TecrubeInt - xp, 30);  // the kill's experience is paid all the same
    // Neither quest's progress text changes, so a failed advance leaves no half-written state.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(4).GorevParametresi2, "5|two|0|0|0|1|0");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevParametresi2, "5|1|0|0|0|1|0");
    VeritabaniOnyukleyici::isDatabaseReady = false;
}

// Without a database file, reads give an empty answer (id 0 or no rows) and a status update does
// nothing, so a kill or a quest lookup can go on.
TEST_F(Enemies, QuestStoreFailsSafelyWithoutItsFile) {
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(2).GorevID, 0);
    EXPECT_TRUE(EntityGorev::OkuTagaGoreInProgressDefeatGorevler("Wolf").empty());
    EXPECT_NO_THROW(EntityGorev::GuncelleGorevDurum(2, '4'));
    // SQLite by default creates a missing file when it opens one, so the store has to avoid that.
    // An empty database left here would look like a real one later.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "AshgroveGame.db"));  // never created
    // Unlike the status update above, this call reports an unusable argument by throwing, even
    // with no file to write to.
    EXPECT_THROW(EntityGorev::GuncelleMiktarGorev(2, "5", "x", "", "", "", "", ""), std::invalid_argument);
}

}  // namespace

#include <algorithm>

namespace {

TEST_F(Enemies, GivesUpOnlyWhenThePlayerIsPastTheRangeOfALongEnoughFight) {
    // Chase distance 25: the fight ends past 30 m (55 m for a ranged enemy) once older than 5 s.
    struct Case {
        bool ranged;
        float distance;
        double fightAge;
        bool givesUp;
    };
    // The pairs sit 1 m or 1 s to either side of a limit: 31 and 29 m around 30, 54 and 56 m
    // around 55, and 4 and 6 s around 5. The third case is out of range but too young to be given
    // up.
    const Case cases[] = {
        {false, 31, 6, true}, {false, 29, 6, false}, {false, 31, 4, false}, {true, 54, 6, false}, {true, 56, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ranged " << c.ranged << ", " << c.distance << " m, " << c.fightAge << " s");
        rt().Reset();
        engine::Object* player = MakePlayer(1);
        player->transform().SetPosition({10.f, 0.f, 0.f});
        engine::Object* e = MakeEnemy("Wolf", 100, 20);
        // A projectile prefab is what makes the enemy count as ranged, which widens its range.
        if (c.ranged) e->GetComponent<OyuncuHasarAl>()->rangedProjectilePrefab = engine::Template{"combat/EnemyArrow"};
        auto* fight = e->GetComponent<Saldir>();
        // The player stands 10 m away, near enough for the fight to begin by itself in this time.
        RunFor(1.1);
        ASSERT_TRUE(fight->saldirsinMi);
        // Runs just the time still missing, counted from the recorded start of the fight, so its
        // age is right whenever within the first 1.1 s it began.
        RunFor(c.fightAge - (engine::Time::time - fight->savasBaslangicZamani));
        fight->baslangicKonumu = {-20.f, 0.f, 0.f};  // home far enough to be run to
        // The player is moved at the last moment; moved earlier, the enemy could give up before
        // the fight has the age under test.
        player->transform().SetPosition({c.distance, 0.f, 0.f});
        Frames(2);
        // Giving up has to reach both sides: the enemy stops, turns for home and drops its target,
        // while the player's controller loses one attacker and its current enemy.
        EXPECT_EQ(fight->saldirsinMi, !c.givesUp);
        EXPECT_EQ(fight->geriDonsunMu, c.givesUp);
        EXPECT_EQ(static_cast<bool>(fight->saldirilanKisi), !c.givesUp);
        EXPECT_EQ(controller->saldiranDusmanlar(), c.givesUp ? 0 : 1);
        EXPECT_EQ(static_cast<bool>(controller->suAnkiDusman), !c.givesUp);
    }
}

TEST_F(Enemies, ASwingLandsWithoutDamageOnABlockAQueuedHealOrFromTooFarBelow) {
    struct Case {
        const char* name;
        bool block, heal;
        float height;
        bool damages;
    };
    // The heights 2.4 and 2.6 bracket the limit above which a player standing over the wolf takes
    // no damage.
    const Case cases[] = {{"open", false, false, 0.f, true},
                          {"blocking", true, false, 0.f, false},
                          {"heal queued", false, true, 0.f, false},
                          {"2.6 m above", false, false, 2.6f, false},
                          {"2.4 m above", false, false, 2.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        engine::Object* player = MakePlayer(1);
        player->transform().SetPosition({0.f, c.height, 2.f});
        engine::Object* wolf =
            engine::Instantiate(engine::Template{"combat/Wolf"}, engine::Vec3::zero, engine::Quat::identity);
        ASSERT_NE(wolf, nullptr);
        auto* hit = wolf->GetComponent<OyuncuHasarAl>();
        hit->dusmanHasari = 20.f;
        Frames(2);
        const float full = stats->OyuncuAzamiCani;
        // Starts from full health, so the loss measured below comes from this one swing.
        stats->OyuncuCani = full;
        bool landed = false;
        // Waits for at most 300 steps and stops at the first swing that lands, so a second hit
        // cannot add to the damage.
        for (int i = 0; i < 5 * 60 && !landed; ++i) {
            // Written again before every step, so it does not matter whether the controller
            // cleared them in the step before.
            controller->blokIdleDami = c.block;
            controller->ozelSaldiri_1_YapilsinMi = c.heal;
            // A swing in progress keeps the Healing request waiting for its pickup.
            controller->saldiriYapiliyorMu = c.heal;
            Step();
            landed = hit->saldirilanKisiHasarAldiMi;
        }
        // Without this check a wolf that never swung would pass the cases that expect no damage.
        ASSERT_TRUE(landed) << "the swing counts as landed";
        EXPECT_NEAR(full - stats->OyuncuCani, c.damages ? 20.f : 0.f, 0.5f);
    }
}

TEST_F(Enemies, RegenerationStopsAtFullHealth) {
    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    auto* h = e->GetComponent<HasarVer>();
    // At 1 point a second, 2 s would carry 99.5 to 101.5 if nothing capped it.
    h->Can = 99.5f;
    RunFor(2.0);
    EXPECT_FLOAT_EQ(h->Can, 100.f);
}

TEST_F(Enemies, AutoLoweringNeedsFiveDeathsEachTimeAndStopsAtHalf) {
    struct Case {
        float stored;
        int deaths;
        float expected;
    };
    // Nine deaths lower it once, as the second set of five is incomplete; ten give 0.9 * 0.9 =
    // 0.81. From 0.52 a lowering would give 0.468, which is held at 0.5, and 0.5 itself stays.
    const Case cases[] = {{1.f, 4, 1.f}, {1.f, 9, 0.9f}, {1.f, 10, 0.81f}, {0.52f, 5, 0.5f}, {0.5f, 5, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " after " << c.deaths);
        rt().Reset();
        // Both stores matter here: the run of deaths is kept in ProgressStore and the multiplier
        // in PlainStore. The 4 deaths of the first case would otherwise count towards the next.
        engine::ProgressStore::DeleteAll();
        engine::PlainStore::DeleteAll();
        // Stored before the manager exists, so that it is picked up when the manager starts.
        engine::PlainStore::SetFloat("AdaptiveDifficultyMultiplier", c.stored);
        auto* m = engine::Object::Create("Adaptive")->AddComponent<AdaptiveDifficultyManager>();
        Step();
        for (int i = 0; i < c.deaths; ++i) m->OnPlayerDeath();
        EXPECT_NEAR(m->GetCurrentDifficultyMultiplier(), c.expected, 1e-5f);
    }
}

TEST_F(Spawners, ASlotEmptiesFiveSecondsAfterDeathAndRefillsAfterItsInterval) {
    engine::Object* player = engine::Object::Create("Player");
    player->transform().SetPosition({0.f, 0.f, 500.f});
    Spawner* s = MakeSpawner(player, 30.f);
    Frames(2);
    ASSERT_TRUE(s->moblar[0]);
    engine::Object* wolf = s->moblar[0].Get();
    wolf->GetComponent<HasarVer>()->Can = 0.f;
    // The body is expected to stay and its slot to count as living for the first 5 s. After that
    // both are false until the refill at 5 + 30 = 35 s.
    struct Mark {
        double at;  // seconds since the killing blow
        bool present, slotLiving;
    };
    double elapsed = 0.0;
    // Each limit is checked shortly before and after: 4.8 and 5.3 around 5, 34.7 and 35.3 around
    // 35.
    for (const Mark m :
         {Mark{4.8, true, true}, Mark{5.3, false, false}, Mark{34.7, false, false}, Mark{35.3, true, true}}) {
        // The marks count from the kill, while RunFor takes a length of time, so the part already
        // run is taken off.
        RunFor(m.at - elapsed);
        elapsed = m.at;
        SCOPED_TRACE(m.at);
        EXPECT_EQ(wolf->activeInHierarchy(), m.present);
        EXPECT_EQ(s->olusturulabilirMi[0], m.slotLiving);
        // The death in slot 0 must not touch its neighbour.
        EXPECT_TRUE(s->olusturulabilirMi[1]);
    }
    EXPECT_FALSE(wolf->GetComponent<HasarVer>()->olduMu);
}

TEST_F(Spawners, TheManagersDistanceBands) {
    // Activation distance 150: spawning below it, a soft band to 187.5 m that keeps present
    // enemies, a hard band to 450 m that keeps only a fight, and beyond it nothing is kept.
    enum class Fight { None, Attacking, CurrentEnemy };
    struct Case {
        const char* name;
        float distance;
        bool present;
        Fight fight;
        bool spawnWanted, takeAwayWanted;
    };
    const Case cases[] = {
        {"near", 140, true, Fight::None, true, false},
        {"soft band, present", 160, true, Fight::None, true, false},
        {"soft band, away", 160, false, Fight::None, false, true},
        {"hard band, attacking", 200, true, Fight::Attacking, true, false},
        {"hard band, the player's enemy", 200, true, Fight::CurrentEnemy, true, false},
        {"hard band, calm", 200, true, Fight::None, false, true},
        {"beyond, attacking", 460, true, Fight::Attacking, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        engine::Object* player = engine::Object::Create("Player");
        auto* ctl = player->AddComponent<OyuncuMekanikleriUI>();
        // Starts at 140 m, inside the activation distance, so enemies appear before the player is
        // moved to the distance under test.
        player->transform().SetPosition({10.f, 0.f, 140.f});
        Spawner* s = MakeSpawner(player, 30.f);
        Frames(2);
        ASSERT_TRUE(s->moblar[0]);
        SpawnerManager* m = SpawnerManager::Instance.Get();
        ASSERT_NE(m, nullptr);
        m->playerTransform = player;
        if (!c.present) {
            // Taken away by an earlier check.
            s->olusturulsunMu = false;
            s->yokEdilsinMi = true;
            Step();
            ASSERT_FALSE(s->moblar[0]->activeInHierarchy());
        }
        if (c.fight == Fight::Attacking) s->moblar[0]->GetComponent<Saldir>()->saldirsinMi = true;
        if (c.fight == Fight::CurrentEnemy) ctl->suAnkiDusman = s->moblar[0];
        player->transform().SetPosition({10.f, 0.f, c.distance});
        m->CheckAllSpawners();
        // Read with no step in between, so these are the manager's decisions before the spawner
        // acts on them.
        EXPECT_EQ(s->olusturulsunMu, c.spawnWanted);
        EXPECT_EQ(s->yokEdilsinMi, c.takeAwayWanted);
    }
}

}  // namespace

namespace {

TEST_F(Enemies, TheHelpOptionsOpenTheirHudPanels) {
    struct Case {
        int option;
        std::vector<std::string> opened;
    };
    // Option 2 opens two panels at once, and 4 opens none.
    const Case cases[] = {
        {1, {"BuyuluMarketPanel"}}, {2, {"EquipmentPanel", "GenelMenuPanel"}}, {3, {"GorevGunlukPaneli"}}, {4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        rt().Reset();
        auto* hud = engine::Object::Create("HUD")->AddComponent<InterfaceRealm>();
        // Keeps pointers to the HUD's own fields, so one list serves both to fill them and to
        // check them.
        std::vector<std::pair<std::string, engine::Ref<engine::Object>*>> panels = {
            {"BuyuluMarketPanel", &hud->BuyuluMarketPanel},
            {"EquipmentPanel", &hud->EquipmentPanel},
            {"GenelMenuPanel", &hud->GenelMenuPanel},
            {"GorevGunlukPaneli", &hud->GorevGunlukPaneli}};
        for (auto& [name, field] : panels) {
            engine::Object* panel = engine::Object::Create(name, &hud->transform());
            // Parked far off to the side and inactive. An opened panel must be switched on and
            // also moved back to the origin, or it would be active but out of view.
            panel->transform().SetLocalPosition({5000.f, 0.f, 0.f});
            panel->SetActive(false);
            *field = panel;
        }
        auto* m = engine::Object::Create("Adaptive")->AddComponent<AdaptiveDifficultyManager>();
        Step();
        m->SelectHelpOption(c.option);
        // Goes over all four panels, so one opened by mistake fails the case too.
        for (auto& [name, field] : panels) {
            bool wanted = std::find(c.opened.begin(), c.opened.end(), name) != c.opened.end();
            EXPECT_EQ((*field)->activeSelf(), wanted) << name;
            if (wanted) {
                EXPECT_EQ((*field)->transform().localPosition(), engine::Vec3::zero) << name;
            }
        }
    }
}

}  // namespace

namespace {

// Scenes built in code: "Crypt" (a dungeon) holds one enemy placed directly in it, with a fixed id.
struct CryptSource : engine::SceneSource {
    // Points to the enemy of the latest visit, since each load of the Crypt builds a new one.
    engine::Ref<HasarVer> enemy;
    bool Exists(const std::string&) const override { return true; }
    std::shared_ptr<void> Prepare(const std::string& name, std::string&) override {
        // The prepared scene is nothing more than its name, which Instantiate reads back.
        return std::make_shared<std::string>(name);
    }
    bool Instantiate(const std::shared_ptr<void>& prepared, std::string&) override {
        // Any other scene loads successfully with nothing in it.
        if (*std::static_pointer_cast<std::string>(prepared) != "Crypt") return true;
        engine::Object* e = engine::Object::Create("Skeleton");
        e->tag = "Skeleton";
        auto* h = e->AddComponent<HasarVer>();
        // The same id on each visit is what ties the new enemy to the one killed before.
        h->uniqueId = "Crypt_Skeleton";
        h->Can = h->azamiCan = 100.f;
        enemy = h;
        return true;
    }
};

TEST_F(Enemies, AnEnemyPlacedInADungeonStaysDeadWhenTheDungeonIsEnteredAgain) {
    auto source = std::make_shared<CryptSource>();
    engine::SceneManager::SetSource(source);
    // Called before the first load, so the dungeon state is in place when the Crypt is entered.
    DungeonStateManager::Initialize();
    engine::SceneManager::LoadScene("Realm1");  // where the hero comes from
    Step();
    engine::SceneManager::LoadScene("Crypt");
    Step();
    // On the first visit the enemy must be there and active, or the final check would prove
    // nothing.
    ASSERT_TRUE(source->enemy && source->enemy->gameObject()->activeSelf());
    source->enemy->Can = 0.f;
    Frames(3);
    ASSERT_TRUE(source->enemy->olduMu);

    // Leaving for another scene and coming back builds a new enemy at full health, so its absence
    // has to come from remembered state.
    engine::SceneManager::LoadScene("Realm1");
    Step();
    engine::SceneManager::LoadScene("Crypt");
    Step();
    ASSERT_TRUE(source->enemy);
    EXPECT_FALSE(source->enemy->gameObject()->activeSelf());
    EXPECT_FALSE(source->enemy->olduMu);  // not killed again: it never came back
    // Takes the test's source away again, so it does not serve scenes to later tests.
    engine::SceneManager::SetSource(nullptr);
}

}  // namespace
