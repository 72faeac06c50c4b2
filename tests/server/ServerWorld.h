#pragma once
// The save service's tests run once on each storage: an SQLite file, and a database of a
// throwaway PostgreSQL cluster (one per test process, started on first use). Without PostgreSQL
// installed the PostgreSQL runs skip, saying so.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/CloudServer.h"
#include "server/ServerProcess.h"
#include "server/TestCluster.h"
#include "tests/support/TestWorld.h"

namespace server_testing {

using ashgrove_server::Call;
using ashgrove_server::Reply;
using Json = nlohmann::json;

enum class StorageKind { Sqlite, Postgres };

inline std::string StorageName(const testing::TestParamInfo<StorageKind>& info) {
    return info.param == StorageKind::Sqlite ? "Sqlite" : "Postgres";
}

// The process's cluster, or none with the reason (`missing`: PostgreSQL is not installed).
inline ashgrove_server::TestCluster* SharedCluster(std::string* why, bool* missing) {
    static std::string reason;
    static bool absent = false;
    static std::unique_ptr<ashgrove_server::TestCluster> cluster =
        ashgrove_server::TestCluster::Start(false, &reason, &absent);
    if (why) *why = reason;
    if (missing) *missing = absent;
    return cluster.get();
}

// Signs a new device in; its session.
inline std::string Device(httplib::Client& c, const std::string& id) {
    const Reply r = Call(c, "POST", "/v1/auth/anonymous",
                         {{"deviceId", "device-" + id + "-0123456789"}, {"deviceSecret", std::string(40, 's')}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.status == 200 ? r.Data().value("session", "") : "";
}
inline Reply Upload(httplib::Client& c, const std::string& session, const Json& data, int version = -1) {
    return Call(c, "PUT", "/v1/entities/save_data", {{"data", data}, {"acl", {{"other", 0}}}, {"version", version}},
                session);
}

class ServerWorld : public testing::TestWithParam<StorageKind> {
protected:
    void SetUp() override {
        dir = testing_support::MakeTempDir("ashgrove-server");
        if (GetParam() == StorageKind::Postgres) {
            std::string why;
            bool missing = false;
            if (!SharedCluster(&why, &missing)) {
                if (missing) GTEST_SKIP() << why;
                FAIL() << "the PostgreSQL cluster did not start: " << why;
            }
        }
        database = NewDatabase();
    }
    void TearDown() override {
        clients.clear();
        servers.clear();
        ports.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A new empty database of this run's storage.
    std::string NewDatabase() {
        if (GetParam() == StorageKind::Sqlite) return (dir / ("cloud" + std::to_string(++files) + ".db")).string();
        const std::string connection = SharedCluster(nullptr, nullptr)->CreateDatabase();
        EXPECT_FALSE(connection.empty());
        return connection;
    }

    ashgrove_server::ServerOptions Options() const {
        ashgrove_server::ServerOptions o;
        o.database = database;
        o.outboxPath = (dir / "outbox.jsonl").string();
        o.passwordIterations = 1000;  // the rules, not the cost, are under test here
        return o;
    }
    // A server on the test's database, serving on loopback; its client is clients.back().
    httplib::Client& StartServer(ashgrove_server::ServerOptions o) {
        servers.push_back(std::make_unique<ashgrove_server::CloudServer>(o));
        std::string error;
        EXPECT_TRUE(servers.back()->Open(&error)) << error;
        const int port = servers.back()->StartOnLoopback(0);
        EXPECT_GT(port, 0);
        ports.push_back(port);
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        clients.back()->set_read_timeout(10, 0);
        return *clients.back();
    }
    httplib::Client& StartServer() { return StartServer(Options()); }

    std::filesystem::path dir;
    std::string database;
    int files = 0;
    std::vector<std::unique_ptr<ashgrove_server::CloudServer>> servers;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<int> ports;  // of the servers, in order
};

}  // namespace server_testing
