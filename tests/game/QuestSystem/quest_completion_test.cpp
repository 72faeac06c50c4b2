#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/QuestCompletion.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;
using engine::ProgressStore;

constexpr int kGold = 10, kExperience = 7;  // every quest's reward

// One chain step of `quests` defeat sub-quests ("Wolf", two kills each), the first in progress:
// completing sub-quest k puts k + 1 in progress.
void MakeQuestTable(const std::string& path, int quests) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Gorev (GorevID INTEGER PRIMARY KEY, ZincirID INTEGER, ZincirSiraID INTEGER, "
                           "ZincirAltSiraID INTEGER, GorevTipi TEXT, GorevTamamlandiMesaj TEXT, GorevParametre1 TEXT, "
                           "GorevParametre2 TEXT, GorevDurum TEXT, GorevVerenNPC TEXT); BEGIN;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "INSERT INTO Gorev VALUES (?1, 1, 1, ?1, 'defeat', ?2, 'Wolf', '2|0||||0|0', ?3, 'Holt')", -1,
                  &insert, nullptr),
              SQLITE_OK);
    const std::string reward = "1|" + std::to_string(kGold) + "|" + std::to_string(kExperience);
    for (int id = 1; id <= quests; ++id) {
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, reward.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, id == 1 ? "3" : "0", -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

struct TableState {
    std::vector<std::string> states;  // by id - 1
    std::vector<std::string> progress;
    bool intact = false;
};

TableState ReadTable(const std::string& path) {
    TableState t;
    sqlite3* db = nullptr;
    // Read-write, as the game opens it: a journal left by a killed writer is rolled back first.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return t;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    t.intact =
        sqlite3_step(s) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT GorevDurum, GorevParametre2 FROM Gorev ORDER BY GorevID", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        t.states.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        t.progress.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return t;
}

// All the experience ever given, from the stored level and the experience left over.
long long ExperienceEarned() {
    int level = ProgressStore::GetInt("OyuncuLeveli", 1);
    long long total = ProgressStore::GetInt("OyuncuTecrubesi", 0);
    for (int l = 1; l < level; ++l) total += OyuncuUI::GetNextLevelXP(l);
    return total;
}

class QuestCompletionTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        db = (dataDir / "AshgroveGame.db").string();
        VeritabaniOnyukleyici::isDatabaseReady = true;
    }
    void TearDown() override {
        VeritabaniOnyukleyici::isDatabaseReady = false;
        QuestCompletion::onDurableStep = nullptr;
        TestWorld::TearDown();
    }
    OyuncuUI* MakePlayer() {
        engine::Object* player = engine::Object::Create("Player");
        player->tag = "Player";
        OyuncuUI* stats = player->AddComponent<OyuncuUI>();
        engine::Object::Create("GameManager")->AddComponent<GameManager>()->oyuncu = player;
        return stats;
    }
    // One wolf killed by the player, its death step run.
    void KillAWolf() {
        engine::Object* e = engine::Object::Create("Wolf");
        e->tag = "Wolf";
        auto* h = e->AddComponent<HasarVer>();
        h->TecrubeDegeri = 0;
        e->AddComponent<Saldir>();
        Frames(1);
        h->Can = 0.f;
        Frames(1);
        engine::Destroy(e);
    }
    // What the table and the store show after the next start has run its recovery.
    void ExpectConsistent(int quests) {
        Log::Clear();
        engine::PlainStore::Reload();
        ProgressStore::Reload();
        ASSERT_FALSE(Log::Contains("unusable")) << "a store file was torn";
        QuestCompletion::RecoverPending();
        TableState t = ReadTable(db);
        ASSERT_TRUE(t.intact);
        ASSERT_EQ(static_cast<int>(t.states.size()), quests);
        int done = 0;
        while (done < quests && t.states[static_cast<size_t>(done)] == "4") ++done;
        for (int i = done; i < quests; ++i)
            ASSERT_EQ(t.states[static_cast<size_t>(i)], i == done ? "3" : "0")
                << "quest " << i + 1 << " after " << done;
        EXPECT_EQ(ProgressStore::GetInt("SkorInt", 300), 300 + kGold * done) << done << " completed";
        EXPECT_EQ(ExperienceEarned(), static_cast<long long>(kExperience) * done) << done << " completed";
        EXPECT_FALSE(ProgressStore::HasKey(QuestCompletion::kPendingKey));
    }
    using Log = engine::Log;
    std::string db;
};

// Ends a child process at one step of a completion, as a kill there would.
int g_stopAt = 0;
void StopAt(int step) {
    if (step == g_stopAt) ::_exit(0);
}

// Whatever step a completion is cut at, the next start shows the quest either still to complete or
// completed with its reward and its chain advanced: never one without the other, never paid twice.
TEST_F(QuestCompletionTest, AKillAtEachStepLeavesTheOldStateOrTheWholeNewOne) {
    for (int stopAt : {1, 2, 3}) {
        SCOPED_TRACE("killed after step " + std::to_string(stopAt));
        fs::remove(db);
        fs::remove(ProgressStore::FilePath());
        ProgressStore::Reload();
        MakeQuestTable(db, 3);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            g_stopAt = stopAt;
            QuestCompletion::onDurableStep = StopAt;
            ProgressStore::Reload();
            DTOGorev row = EntityGorev::OkuGorevGorevIDIle(1);
            bool stepClosed = true;
            std::string error;
            bool ok = QuestCompletion::Complete(row, "2|2||||0|0", kGold, kExperience, nullptr, stepClosed, error);
            ::_exit(ok && !stepClosed ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        ExpectConsistent(3);
        TableState t = ReadTable(db);
        EXPECT_EQ(t.states, (std::vector<std::string>{"4", "3", "0"}));
        EXPECT_EQ(t.progress[0], "2|2||||0|0");
        EXPECT_EQ(ProgressStore::GetInt("SkorInt", 300), 300 + kGold);
        QuestCompletion::RecoverPending();  // a second start pays nothing more
        EXPECT_EQ(ProgressStore::GetInt("SkorInt", 300), 300 + kGold);
    }
}

// A note that can never be carried out (damaged, for no table, for no quest) is dropped, logged,
// and holds no later completion back.
TEST_F(QuestCompletionTest, ANoteThatCannotBeCarriedOutIsDropped) {
    MakeQuestTable(db, 2);
    for (const char* note : {"not json", R"({"realm": "Nowhere", "id": 1, "progress": ""})",
                             R"({"realm": "Realm1", "id": 99999, "progress": ""})",
                             R"({"realm": "Realm1", "id": 42, "progress": ""})", R"({"realm": "Realm1"})"}) {
        SCOPED_TRACE(note);
        ProgressStore::SetString(QuestCompletion::kPendingKey, note);
        Log::Clear();
        QuestCompletion::RecoverPending();
        EXPECT_FALSE(ProgressStore::HasKey(QuestCompletion::kPendingKey));
        EXPECT_TRUE(Log::Contains("[QuestCompletion] Dropped"));
    }
    EXPECT_EQ(ReadTable(db).states, (std::vector<std::string>{"3", "0"}));
    bool stepClosed = true;
    std::string error;
    EXPECT_TRUE(QuestCompletion::Complete(EntityGorev::OkuGorevGorevIDIle(1), "", kGold, 0, nullptr, stepClosed, error))
        << error;
}

// A store that cannot be written takes the quest's completion with it: nothing is paid and the
// quest waits, still one kill short, for the kill after the disk recovers.
TEST_F(QuestCompletionTest, NoCompletionWithoutASavedReward) {
    MakeQuestTable(db, 2);
    OyuncuUI* stats = MakePlayer();
    Frames(1);
    const int gold = stats->SkorInt;
    KillAWolf();  // 1 of 2
    fs::create_directories(ProgressStore::FilePath() + "/blocker");
    KillAWolf();  // would complete
    EXPECT_TRUE(Log::Contains("[HasarVer] Defeat quest 1 could not be completed: the progress store cannot be saved"));
    EXPECT_EQ(stats->SkorInt, gold);
    EXPECT_EQ(ReadTable(db).states[0], "3");
    EXPECT_EQ(ReadTable(db).progress[0], "2|1||||0|0");

    fs::remove_all(ProgressStore::FilePath());
    KillAWolf();
    EXPECT_EQ(stats->SkorInt, gold + kGold);
    EXPECT_EQ(ReadTable(db).states, (std::vector<std::string>{"4", "3"}));
    ProgressStore::Reload();
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), gold + kGold);
}

// A session that completes quest after quest, killed at 200 random moments: every file stays
// readable, and no quest is completed without its reward or paid twice.
TEST_F(QuestCompletionTest, RandomKillsDuringASessionNeverPartAQuestFromItsReward) {
    constexpr int kQuests = 3000;
    MakeQuestTable(db, kQuests);
    std::mt19937 rng(20271227);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            engine::PlainStore::Reload();
            ProgressStore::Reload();
            MakePlayer();
            Frames(1);
            for (int kill = 0;; ++kill) {
                KillAWolf();
                if (kill == 0) {
                    char one = 1;
                    if (::write(ready[1], &one, 1) != 1) ::_exit(4);
                }
            }
        }
        ::close(ready[1]);
        char got = 0;
        ASSERT_EQ(::read(ready[0], &got, 1), 1) << "the session never killed";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
        ExpectConsistent(kQuests);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(ProgressStore::GetInt("SkorInt", 300), 300) << "no quest was ever completed";
}

}  // namespace
