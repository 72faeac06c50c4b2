#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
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
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

class Enemies : public testing_support::TestWorld {
protected:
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
    const Case cases[] = {{2, 6, 150, 310, 20, 20 * 2 * 1.0625f},
                          {1, 1, 150, 225, 20, 30},
                          {0, 10, 150, 168, 20, 20 * 1.1125f},
                          {2, 21, 150, 340, 20, 50}};
    for (const Case& c : cases) {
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
    const Case cases[] = {{50, 40, 0, 0, 40}, {50, 180, 0, 0, 10}, {50, 0, 36, 0, 32}, {50, 40, 0, 10, 36}};
    for (const Case& c : cases)
        EXPECT_NEAR(OyuncuHasarAl::PlayerHitDamage(c.hit, c.defence, c.shield, c.talent), c.expected, 1e-4f);
}

TEST_F(Enemies, RuntimeIdsUseTenthsWithHalvesToEven) {
    EXPECT_EQ(HasarVer::FormatRuntimeId("Cave", {1.25f, 0.f, -3.35f}), "Cave_12_0_-34");
    EXPECT_EQ(HasarVer::FormatRuntimeId("S", {10.f, 2.5f, 0.05f}), "S_100_25_0");
}

TEST_F(Enemies, RegeneratesAndHoldsFullHealthWhileThePlayerIsDead) {
    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    auto* h = e->GetComponent<HasarVer>();
    h->Can = 50.f;
    RunFor(2.0);
    EXPECT_NEAR(h->Can, 52.f, 0.05f);
    stats->olduMu = true;
    Step();
    EXPECT_FLOAT_EQ(h->Can, 100.f);
}

TEST_F(Enemies, AKillRewardsOnceWithTheTalentBonusRoundedToEven) {
    struct Case {
        int experience;
        int expected;
    };
    for (const Case c : {Case{25, 28}, Case{15, 16}}) {
        rt().Reset();
        engine::ProgressStore::DeleteAll();
        MakePlayer(1);
        engine::Object::Create("Talents")->AddComponent<TalentManager>()->currentExperienceBonus = 10.f;
        engine::Object* e = MakeEnemy("Wolf", 100, 20);
        Frames(2);
        auto* h = e->GetComponent<HasarVer>();
        h->TecrubeDegeri = c.experience;
        int before = stats->TecrubeInt;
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
    EXPECT_NEAR(m->GetCurrentDifficultyMultiplier(), 0.9f, 1e-6f);
    EXPECT_NEAR(engine::PlainStore::GetFloat("AdaptiveDifficultyMultiplier", 1.f), 0.9f, 1e-6f);
    EXPECT_EQ(m->consecutiveDeaths, 0);
}

TEST_F(Enemies, ADeathTimeStoredByAnEarlierRunIsNotRapid) {
    engine::ProgressStore::SetFloat("AdaptiveDifficulty_LastDeathTime", 5000.f);
    engine::ProgressStore::SetInt("AdaptiveDifficulty_ConsecutiveDeaths", 1);
    auto* m = engine::Object::Create("Adaptive")->AddComponent<AdaptiveDifficultyManager>();
    RunFor(1.0);
    m->OnPlayerDeath();
    EXPECT_TRUE(engine::Log::Contains("Rapid: False"));
    RunFor(10.0);
    m->OnPlayerDeath();
    EXPECT_TRUE(engine::Log::Contains("Rapid: True"));
}

TEST_F(Enemies, PoolRefusesAnInvalidSlot) {
    auto* pool = engine::Object::Create("Pool")->AddComponent<MobPool>();
    pool->mobPrefab = engine::Template{"combat/Wolf"};
    pool->initialPoolSize = 3;
    pool->pooledMobs.assign(3, {});
    EXPECT_EQ(pool->GetMob(3, {}, engine::Quat::identity, nullptr), nullptr);
    EXPECT_TRUE(engine::Log::Contains("❌ MobPool: Invalid slot index 3. Pool size: 3"));
}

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
    h->Can = h->azamiCan = 200.f;  // what the spawner writes after the hand-out
    e->GetComponent<OyuncuHasarAl>()->dusmanHasari = 10.f;
    Step();
    EXPECT_FLOAT_EQ(h->azamiCan, 300.f);
    EXPECT_FLOAT_EQ(e->GetComponent<OyuncuHasarAl>()->dusmanHasari, 15.f);
    EXPECT_FALSE(h->olduMu);
}

}  // namespace

namespace {

class Spawners : public testing_support::TestWorld {
protected:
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
    EXPECT_EQ(wolf->GetComponent<HasarVer>()->uniqueId, "W_100_0_0_0");
    EXPECT_FLOAT_EQ(wolf->GetComponent<HasarVer>()->azamiCan, 150.f);

    wolf->GetComponent<HasarVer>()->Can = 0.f;
    RunFor(5.3);
    EXPECT_FALSE(wolf->activeInHierarchy());  // back in its pool
    EXPECT_FALSE(s->olusturulabilirMi[0]);
    RunFor(30.5);
    EXPECT_TRUE(s->olusturulabilirMi[0]);
    EXPECT_TRUE(wolf->activeInHierarchy());  // the same instance, a new life
    EXPECT_FALSE(wolf->GetComponent<HasarVer>()->olduMu);
    EXPECT_FLOAT_EQ(wolf->GetComponent<HasarVer>()->Can, 150.f);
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
    ASSERT_NE(m, nullptr);
    m->playerTransform = player;
    m->CheckAllSpawners();
    Step();
    EXPECT_FALSE(s->moblar[0]->activeInHierarchy());
    EXPECT_TRUE(s->olusturulabilirMi[0]);  // a living slot stays living while away
    player->transform().SetPosition({10.f, 0.f, 100.f});
    m->CheckAllSpawners();
    Step();
    EXPECT_TRUE(s->moblar[0]->activeInHierarchy());
}

}  // namespace

#include <sqlite3.h>

#include "game/QuestSystem/EntityGorev.h"
#include "game/shell/VeritabaniOnyukleyici.h"

namespace {

void Exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

TEST_F(Enemies, AKillAdvancesAndCompletesItsDefeatQuest) {
    std::string path = (dataDir / "AshgroveGame.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db,
         "CREATE TABLE Gorev (GorevID INTEGER PRIMARY KEY, ZincirID INTEGER, ZincirSiraID INTEGER, ZincirAltSiraID "
         "INTEGER, GorevTipi TEXT, GorevTamamlandiMesaj TEXT, GorevParametre1 TEXT, GorevParametre2 TEXT, GorevDurum "
         "TEXT, GorevVerenNPC TEXT);"
         "INSERT INTO Gorev VALUES (2, 1, 2, 1, 'defeat', '1|150|120', 'Wolf', '5|4|-760|17|850|1|0', '3', 'Holt');"
         "INSERT INTO Gorev VALUES (3, 1, 3, 1, 'goto', '1|10|10', '1|2|3', '5', '0', 'Holt');"
         "INSERT INTO Gorev VALUES (9, 1, 9, 1, 'defeat', '1|10|10', 'Wolf''; DROP TABLE Gorev; --', '1|0||||0|0', '3', 'X');");
    sqlite3_close(db);
    VeritabaniOnyukleyici::isDatabaseReady = true;

    MakePlayer(1);
    engine::Object* e = MakeEnemy("Wolf", 100, 20);
    Frames(2);
    int gold = stats->SkorInt;
    e->GetComponent<HasarVer>()->Can = 0.f;
    Frames(2);

    DTOGorev done = EntityGorev::OkuGorevGorevIDIle(2);
    EXPECT_EQ(done.GorevDurum, "4");
    EXPECT_EQ(done.GorevParametresi2, "5|5|-760|17|850|1|0");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(3).GorevDurum, "1");  // the chain's next step opens
    EXPECT_EQ(stats->SkorInt - gold, 150);
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", 0), stats->SkorInt);
    // A tag is a bound value: a hostile one matches nothing and harms nothing.
    EXPECT_TRUE(EntityGorev::OkuTagaGoreInProgressDefeatGorevler("Wolf' OR '1'='1").empty());
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(9).GorevID, 9);
    VeritabaniOnyukleyici::isDatabaseReady = false;
}

TEST_F(Enemies, QuestStoreFailsSafelyWithoutItsFile) {
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(2).GorevID, 0);
    EXPECT_TRUE(EntityGorev::OkuTagaGoreInProgressDefeatGorevler("Wolf").empty());
    EXPECT_NO_THROW(EntityGorev::GuncelleGorevDurum(2, '4'));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "AshgroveGame.db"));  // never created
    EXPECT_THROW(EntityGorev::GuncelleMiktarGorev(2, "5", "x", "", "", "", "", ""), std::invalid_argument);
}

}  // namespace
