#pragma once
// A fresh copy of the two built quest databases in the test's data folder, the copier's ready
// flag raised, and the realm scenes in the build list, so a test can stand in either realm.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/core/Scene.h"
#include "engine/store/Paths.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "tests/support/TestWorld.h"

namespace quest_testing {

class QuestWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        for (const char* name : {"AshgroveGame.db", "AshgroveGame2.db"})
            std::filesystem::copy_file(engine::Paths::PackagedAssets() + "/" + name, dataDir / name);
        VeritabaniOnyukleyici::isDatabaseReady = true;
        engine::SceneManager::SetBuildList({"Loading", "MainMenu", "Realm1", "Realm2", "Dungeon1"});
        EnterScene("Realm1");
    }
    void TearDown() override {
        VeritabaniOnyukleyici::isDatabaseReady = false;
        TestWorld::TearDown();
    }

    void EnterScene(const std::string& name) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        Step();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, name);
    }

    std::string Db(int realm) const {
        return (dataDir / (realm == 1 ? "AshgroveGame.db" : "AshgroveGame2.db")).string();
    }

    // Runs SQL on a realm's copy the way a damaged or hand-edited file would hold it: the
    // table's CHECK rules are not applied.
    void Sql(int realm, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(Db(realm).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        std::string all = "PRAGMA ignore_check_constraints = ON; " + sql;
        char* message = nullptr;
        int rc = sqlite3_exec(db, all.c_str(), nullptr, nullptr, &message);
        std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
    }
    void SetState(int realm, int id, const std::string& state) {
        Sql(realm, "UPDATE " + std::string(realm == 1 ? "Gorev" : "Gorev2") + " SET GorevDurum = '" + state +
                       "' WHERE GorevID = " + std::to_string(id));
    }
};

}  // namespace quest_testing
