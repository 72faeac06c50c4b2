// The save service's rules, on each storage: sign-ins and their refusals, sessions, entity
// versions, one account never reaching another's record, resets, deletion and the schema.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "server/Storage.h"
#include "tests/server/ServerWorld.h"

namespace {

using namespace server_testing;

class ServerTest : public ServerWorld {};

TEST_P(ServerTest, SignInsAnswerWithTheirReasonCodes) {
    httplib::Client& c = StartServer();
    const Json device = {{"deviceId", "device-a-0123456789"}, {"deviceSecret", std::string(40, 's')}};
    const Reply first = Call(c, "POST", "/v1/auth/anonymous", device);
    ASSERT_EQ(first.status, 200);
    const Reply again = Call(c, "POST", "/v1/auth/anonymous", device);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.Data()["userId"], first.Data()["userId"]);  // the same device, the same account
    EXPECT_NE(again.Data()["session"], first.Data()["session"]);
    ASSERT_EQ(
        Call(c, "POST", "/v1/auth/email", {{"email", "Ada@Example.org"}, {"password", "pw"}, {"create", true}}).status,
        200);

    struct Case {
        const char* name;
        const char* path;
        Json body;
        int status, code;
    };
    const Case cases[] = {
        {"another device's secret",
         "/v1/auth/anonymous",
         {{"deviceId", "device-a-0123456789"}, {"deviceSecret", std::string(40, 'x')}},
         403,
         40303},
        {"a short credential", "/v1/auth/anonymous", {{"deviceId", "short"}, {"deviceSecret", "s"}}, 400, 40002},
        {"wrong password", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "no"}}, 403, 40307},
        {"unknown address", "/v1/auth/email", {{"email", "bob@example.org"}, {"password", "pw"}}, 404, 40208},
        {"address in use",
         "/v1/auth/email",
         {{"email", "ada@example.org"}, {"password", "x"}, {"create", true}},
         409,
         40203},
        {"malformed address", "/v1/auth/email", {{"email", "ada@"}, {"password", "pw"}}, 400, 40206},
        {"no password", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", ""}}, 400, 40209},
        {"not an object", "/v1/auth/email", Json::array(), 400, 40001},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Reply r = Call(c, "POST", k.path, k.body);
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(r.ReasonCode(), k.code);
    }
    // The address is kept in lower case, so any spelling signs in.
    EXPECT_EQ(Call(c, "POST", "/v1/auth/email", {{"email", "ADA@example.ORG"}, {"password", "pw"}}).status, 200);
}

TEST_P(ServerTest, ASessionReconnectsOnceAndEndsAtLogout) {
    httplib::Client& c = StartServer();
    const std::string first = Device(c, "a");
    const Reply moved = Call(c, "POST", "/v1/auth/reconnect", {{"session", first}});
    ASSERT_EQ(moved.status, 200);
    const std::string second = moved.Data()["session"];
    EXPECT_EQ(Call(c, "GET", "/v1/user", {}, first).ReasonCode(), 40102);  // the old one is used up
    EXPECT_EQ(Call(c, "POST", "/v1/auth/reconnect", {{"session", first}}).ReasonCode(), 40102);
    EXPECT_EQ(Call(c, "GET", "/v1/user", {}, second).status, 200);
    ASSERT_EQ(Call(c, "POST", "/v1/auth/logout", {}, second).status, 200);
    EXPECT_EQ(Call(c, "GET", "/v1/user", {}, second).ReasonCode(), 40102);
    EXPECT_EQ(Upload(c, second, {{"a", 1}}).ReasonCode(), 40102);
}

TEST_P(ServerTest, VersionMinusOneReplacesAndAnyOtherMustMatch) {
    httplib::Client& c = StartServer();
    const std::string s = Device(c, "a");
    const Reply missing = Call(c, "GET", "/v1/entities/save_data", {}, s);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.ReasonCode(), 404);
    EXPECT_EQ(missing.body.value("message", ""), "Entity missing");

    struct Step {
        int version;
        int status;  // 200 written, else refused
        int stored;  // the version stored afterwards
    };
    const Step steps[] = {{5, 409, 0}, {0, 200, 1}, {0, 409, 1},  {-1, 200, 2},
                          {2, 200, 3}, {2, 409, 3}, {-7, 409, 3}, {-1, 200, 4}};
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("upload " + std::to_string(n) + " with version " + std::to_string(step.version));
        const Reply r = Upload(c, s, {{"n", n}, {"text", "ş\"\\"}}, step.version);
        EXPECT_EQ(r.status, step.status);
        if (r.status == 200) {
            EXPECT_EQ(r.Data()["version"], step.stored);
        }
        if (r.status == 409) {
            EXPECT_EQ(r.ReasonCode(), 40901);
        }
        const Reply read = Call(c, "GET", "/v1/entities/save_data", {}, s);
        if (step.stored > 0) {
            EXPECT_EQ(read.Data()["version"], step.stored);
            if (r.status == 200) {
                EXPECT_EQ(read.Data()["data"], (Json{{"n", n}, {"text", "ş\"\\"}}));
            }
        }
        ++n;
    }
    const Reply read = Call(c, "GET", "/v1/entities/save_data", {}, s);
    EXPECT_EQ(read.Data()["acl"], (Json{{"other", 0}}));
    EXPECT_EQ(read.Data()["entityType"], "save_data");

    EXPECT_EQ(Call(c, "PUT", "/v1/entities/save_data", {{"data", 3}}, s).ReasonCode(), 40003);
    EXPECT_EQ(
        Call(c, "PUT", "/v1/entities/save_data", {{"data", Json::object()}, {"acl", {{"other", 1}}}}, s).ReasonCode(),
        40004);
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, s).Data()["version"], 4);  // refusals wrote nothing
}

TEST_P(ServerTest, OneAccountsTokenNeverReachesAnothersRecord) {
    ashgrove_server::ServerOptions o = Options();
    httplib::Client& c = StartServer(o);
    const std::string ada = Device(c, "ada"), bob = Device(c, "bob");
    ASSERT_EQ(Upload(c, ada, {{"gold", 100}}).status, 200);

    // Bob reads and writes only his own record, under the same type name.
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, bob).status, 404);
    ASSERT_EQ(Upload(c, bob, {{"gold", 1}}, 0).status, 200);
    ASSERT_EQ(Upload(c, bob, {{"gold", 2}}).status, 200);
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, ada).Data()["data"], (Json{{"gold", 100}}));
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, ada).Data()["version"], 1);

    // Wrong, missing, malformed and expired tokens get "not authenticated", reading nothing and
    // writing nothing.
    o.sessionDays = -1;
    httplib::Client& expiring = StartServer(o);
    const std::string expired = Device(expiring, "carl");
    const std::string tokens[] = {std::string(64, 'f'), "", ada + "x", expired};
    for (const std::string& t : tokens) {
        SCOPED_TRACE("token '" + t + "'");
        EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, t).ReasonCode(), 40102);
        EXPECT_EQ(Upload(c, t, {{"gold", 0}}).ReasonCode(), 40102);
        EXPECT_EQ(Call(c, "GET", "/v1/user", {}, t).status, 401);
        EXPECT_EQ(Call(c, "POST", "/v1/auth/reconnect", {{"session", t}}).ReasonCode(), 40102);
    }
    httplib::Headers raw = {{"Authorization", "Basic " + ada}};
    EXPECT_EQ(c.Get("/v1/entities/save_data", raw)->status, 401);
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, ada).Data()["data"], (Json{{"gold", 100}}));
}

TEST_P(ServerTest, APasswordResetTokenWorksOnceAndEndsEverySession) {
    httplib::Client& c = StartServer();
    const Reply made =
        Call(c, "POST", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "old"}, {"create", true}});
    const std::string session = made.Data()["session"];
    ASSERT_EQ(Call(c, "POST", "/v1/auth/reset", {{"email", "nobody@example.org"}}).status, 200);  // tells nothing
    ASSERT_FALSE(std::filesystem::exists(dir / "outbox.jsonl"));
    ASSERT_EQ(Call(c, "POST", "/v1/auth/reset", {{"email", "ada@example.org"}}).status, 200);
    std::ifstream in(dir / "outbox.jsonl");
    std::string line;
    std::getline(in, line);
    const std::string token = Json::parse(line).value("token", "");
    ASSERT_FALSE(token.empty());

    EXPECT_EQ(Call(c, "POST", "/v1/auth/reset/confirm", {{"token", token + "0"}, {"password", "new"}}).ReasonCode(),
              40310);
    ASSERT_EQ(Call(c, "POST", "/v1/auth/reset/confirm", {{"token", token}, {"password", "new"}}).status, 200);
    EXPECT_EQ(Call(c, "POST", "/v1/auth/reset/confirm", {{"token", token}, {"password", "again"}}).ReasonCode(), 40310);
    EXPECT_EQ(Call(c, "GET", "/v1/user", {}, session).status, 401);
    EXPECT_EQ(Call(c, "POST", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "old"}}).ReasonCode(),
              40307);
    EXPECT_EQ(Call(c, "POST", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "new"}}).status, 200);
}

TEST_P(ServerTest, DeletingAnAccountTakesItsSessionsAndRecordWithIt) {
    httplib::Client& c = StartServer();
    const Reply made =
        Call(c, "POST", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "pw"}, {"create", true}});
    const std::string a = made.Data()["session"];
    const std::string b =
        Call(c, "POST", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "pw"}}).Data()["session"];
    ASSERT_EQ(Call(c, "GET", "/v1/user", {}, a).Data()["emailAddress"], "ada@example.org");
    ASSERT_EQ(Upload(c, a, {{"gold", 5}}).status, 200);
    ASSERT_EQ(Call(c, "DELETE", "/v1/user", {}, a).status, 200);
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, b).status, 401);
    EXPECT_EQ(Upload(c, b, {{"gold", 6}}).status, 401);
    const Reply again =
        Call(c, "POST", "/v1/auth/email", {{"email", "ada@example.org"}, {"password", "other"}, {"create", true}});
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, again.Data()["session"]).status, 404);
}

// Writers racing on one record: of several uploads of one version exactly one is taken, and
// every acknowledged replace counts. On PostgreSQL the writers are spread over two servers.
TEST_P(ServerTest, RacingWritersNeverBothWin) {
    httplib::Client& a = StartServer();
    const bool two = GetParam() == StorageKind::Postgres;
    httplib::Client& b = two ? StartServer() : a;
    const int portA = ports.front(), portB = ports.back();
    const std::string session = Device(a, "a");
    ASSERT_EQ(Call(b, "GET", "/v1/user", {}, session).status, 200);  // one session, any server
    ASSERT_EQ(Upload(a, session, {{"n", 0}}).status, 200);

    constexpr int kWriters = 8, kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> won{0}, refused{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                httplib::Client c("127.0.0.1", w % 2 ? portB : portA);
                const Reply r = Upload(c, session, {{"writer", w}}, round + 1);
                if (r.status == 200)
                    ++won;
                else if (r.ReasonCode() == 40901)
                    ++refused;
            });
        for (auto& t : writers) t.join();
        EXPECT_EQ(won.load(), 1) << "round " << round;
        EXPECT_EQ(refused.load(), kWriters - 1) << "round " << round;
    }
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            httplib::Client c("127.0.0.1", w % 2 ? portB : portA);
            for (int i = 0; i < 5; ++i) acknowledged += Upload(c, session, {{"writer", w}, {"i", i}}).status == 200;
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(acknowledged.load(), kWriters * 5);
    EXPECT_EQ(Call(b, "GET", "/v1/entities/save_data", {}, session).Data()["version"], 1 + kRounds + kWriters * 5);

    // One session reconnected on both servers at once: exactly one gets the new session.
    const std::string token = Device(a, "b");
    std::atomic<int> reconnected{0};
    std::thread t1([&] {
        httplib::Client c("127.0.0.1", portA);
        reconnected += Call(c, "POST", "/v1/auth/reconnect", {{"session", token}}).status == 200;
    });
    std::thread t2([&] {
        httplib::Client c("127.0.0.1", portB);
        reconnected += Call(c, "POST", "/v1/auth/reconnect", {{"session", token}}).status == 200;
    });
    t1.join();
    t2.join();
    EXPECT_EQ(reconnected.load(), 1);
}

TEST_P(ServerTest, TheSchemaIsVersionedAndANewerOneIsRefused) {
    {
        httplib::Client& c = StartServer();
        ASSERT_EQ(Upload(c, Device(c, "a"), {{"kept", true}}).status, 200);
    }
    clients.clear();
    servers.clear();
    ports.clear();
    auto storage = ashgrove_server::MakeStorage(database, 2, nullptr);
    ASSERT_TRUE(storage && storage->Open(nullptr));
    const int version = storage->SchemaVersion();
    EXPECT_GE(version, 1);
    storage.reset();

    // Opening again keeps the data; a database of a later schema is not touched.
    httplib::Client& c = StartServer();
    EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, Device(c, "a")).Data()["data"], (Json{{"kept", true}}));
    clients.clear();
    servers.clear();
    ports.clear();
    if (GetParam() == StorageKind::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version + 1)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else {
        PGconn* conn = PQconnectdb(database.c_str());
        PQclear(PQexec(conn, ("UPDATE schema_version SET version = " + std::to_string(version + 1)).c_str()));
        PQfinish(conn);
    }
    ashgrove_server::CloudServer later(Options());
    std::string error;
    EXPECT_FALSE(later.Open(&error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Storages, ServerTest, testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageName);

// A file written by the first server (its tables, no schema version) is upgraded in place.
TEST(ServerSchemaTest, AnSqliteFileOfTheFirstLayoutIsUpgradedKeepingItsRecords) {
    const auto dir = testing_support::MakeTempDir("ashgrove-server");
    const std::string path = (dir / "old.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE users (id INTEGER PRIMARY KEY, email TEXT UNIQUE, password_hash TEXT, "
                           "password_salt TEXT, device_id TEXT UNIQUE, device_secret_hash TEXT, created INTEGER);"
                           "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL "
                           "REFERENCES users(id) ON DELETE CASCADE, expires INTEGER);"
                           "CREATE TABLE entities (user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                           "type TEXT NOT NULL, version INTEGER NOT NULL, acl TEXT NOT NULL, body TEXT NOT NULL, "
                           "PRIMARY KEY (user_id, type));"
                           "CREATE TABLE resets (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL "
                           "REFERENCES users(id) ON DELETE CASCADE, expires INTEGER, used INTEGER DEFAULT 0);"
                           "INSERT INTO users (id, device_id) VALUES (7, 'old-device');"
                           "INSERT INTO entities VALUES (7, 'save_data', 3, '{\"other\":0}', '{\"gold\":9}');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto storage = ashgrove_server::MakeStorage(path, 1, nullptr);
    std::string error;
    ASSERT_TRUE(storage->Open(&error)) << error;
    EXPECT_GE(storage->SchemaVersion(), 2);
    const auto entity = storage->ReadEntity(7, "save_data");
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->version, 3);
    EXPECT_EQ(entity->body, "{\"gold\":9}");
    std::filesystem::remove_all(dir);
}

TEST(ServerSchemaTest, TheConnectionStringChoosesTheStorageAndItsPasswordStaysOutOfLogs) {
    EXPECT_TRUE(ashgrove_server::IsPostgresConnection("postgresql://u@h/db"));
    EXPECT_TRUE(ashgrove_server::IsPostgresConnection("postgres:///db?host=/tmp"));
    EXPECT_FALSE(ashgrove_server::IsPostgresConnection("saves/cloud.db"));
    EXPECT_FALSE(ashgrove_server::IsPostgresConnection("sqlite:postgresql.db"));
    std::string error;
    EXPECT_FALSE(ashgrove_server::MakeStorage("mysql://h/db", 1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ashgrove_server::MakeStorage("sqlite:", 1, &error));
    EXPECT_EQ(ashgrove_server::RedactedConnection("postgresql://ada:s3cret@db.local:5432/saves"),
              "postgresql://ada:***@db.local:5432/saves");
    EXPECT_EQ(ashgrove_server::RedactedConnection("postgresql:///saves?host=/run&password=s3cret&user=ada"),
              "postgresql:///saves?host=/run&password=***&user=ada");
    EXPECT_EQ(ashgrove_server::RedactedConnection("saves/cloud.db"), "saves/cloud.db");
}

}  // namespace
