// The save service under faults: killed outright while devices upload, and (on PostgreSQL) its
// database restarted underneath it. Acknowledged uploads survive, none is half written, and the
// game's next upload of its whole progress (version -1) brings what the kill cut off.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "tests/server/ServerWorld.h"

namespace {

using namespace server_testing;
using Clock = std::chrono::steady_clock;

// A device that uploads its progress again and again, each time one step further.
struct UploadingDevice {
    std::string session;
    std::atomic<int> acknowledged{0};  // the last step the server answered 200 for
    std::atomic<int> attempted{0};     // the last step sent
    std::atomic<int> refused{0};       // answers that were errors (not a missing answer)
    std::atomic<int> unavailable{0};   // of them, "storage unavailable"

    static Json Progress(int step) { return {{"step", step}, {"inventory", std::string(2048, 'a' + step % 26)}}; }

    void Run(int port, const std::atomic<bool>& stop) {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(2, 0);
        c.set_read_timeout(10, 0);
        for (int step = attempted + 1; !stop; ++step) {
            attempted = step;
            const Reply r = Upload(c, session, Progress(step));
            if (r.status == 200) {
                acknowledged = step;
            } else {
                if (r.status != 0) ++refused;
                if (r.ReasonCode() == 50300) ++unavailable;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
};

class FaultTest : public ServerWorld {
protected:
    std::unique_ptr<ashgrove_server::ServerProcess> Launch(const std::string& db, int port = 0) {
        std::string why;
        auto p = ashgrove_server::ServerProcess::Start(ASHGROVE_CLOUD_SERVER, db, (dir / "outbox.jsonl").string(), port,
                                                       16, &why);
        EXPECT_TRUE(p) << why;
        return p;
    }
    static bool Until(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Each device's stored record is whole and lies between its last acknowledged step and its
    // last sent one; after one more upload of its progress it is exactly that.
    static void ExpectEveryAcknowledgedUploadKept(int port, std::vector<std::unique_ptr<UploadingDevice>>& devices) {
        httplib::Client c("127.0.0.1", port);
        for (size_t d = 0; d < devices.size(); ++d) {
            UploadingDevice& dev = *devices[d];
            SCOPED_TRACE("device " + std::to_string(d) + ", acknowledged " + std::to_string(dev.acknowledged) +
                         ", sent " + std::to_string(dev.attempted));
            const Reply r = Call(c, "GET", "/v1/entities/save_data", {}, dev.session);  // the session survived
            if (r.status == 404) {
                EXPECT_EQ(dev.acknowledged.load(), 0);  // its first upload was cut off
            } else {
                ASSERT_EQ(r.status, 200) << r.body;
                const Json& stored = r.Data()["data"];
                const int step = stored.value("step", -1);
                EXPECT_GE(step, dev.acknowledged.load());
                EXPECT_LE(step, dev.attempted.load());
                EXPECT_EQ(stored, UploadingDevice::Progress(step));
            }
            ASSERT_EQ(Upload(c, dev.session, UploadingDevice::Progress(dev.attempted)).status, 200);
            EXPECT_EQ(Call(c, "GET", "/v1/entities/save_data", {}, dev.session).Data()["data"]["step"],
                      dev.attempted.load());
        }
    }
};

TEST_P(FaultTest, AServerKilledMidUploadKeepsEveryAcknowledgedRecordWhole) {
    auto server = Launch(database);
    ASSERT_TRUE(server);
    const int port = server->Port();
    httplib::Client c("127.0.0.1", port);
    std::vector<std::unique_ptr<UploadingDevice>> devices;
    for (int d = 0; d < 12; ++d) {
        devices.push_back(std::make_unique<UploadingDevice>());
        devices.back()->session = Device(c, std::to_string(d));
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& d : devices) threads.emplace_back([&, dev = d.get()] { dev->Run(port, stop); });
    auto total = [&] {
        int n = 0;
        for (auto& d : devices) n += d->acknowledged;
        return n;
    };
    EXPECT_TRUE(Until([&] { return total() >= 150; }, 20));
    server->Kill(SIGKILL);
    stop = true;
    for (auto& t : threads) t.join();

    if (GetParam() == StorageKind::Sqlite) {  // the file is sound before anything reopens it
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    auto again = Launch(database, port);  // the address the devices know
    ASSERT_TRUE(again);
    ExpectEveryAcknowledgedUploadKept(again->Port(), devices);
}

INSTANTIATE_TEST_SUITE_P(Storages, FaultTest, testing::Values(StorageKind::Sqlite, StorageKind::Postgres), StorageName);

class PostgresFaultTest : public FaultTest {};

// The database goes away under a running server and comes back: meanwhile every request gets
// "storage unavailable" at once, the server lives on, and afterwards it answers again by itself.
TEST_P(PostgresFaultTest, TheDatabaseRestartedUnderTheServer) {
    std::string why;
    auto cluster = ashgrove_server::TestCluster::Start(false, &why);  // its own: it goes down
    ASSERT_TRUE(cluster) << why;
    const std::string db = cluster->CreateDatabase();
    auto server = Launch(db);
    ASSERT_TRUE(server);
    const int port = server->Port();
    httplib::Client c("127.0.0.1", port);
    std::vector<std::unique_ptr<UploadingDevice>> devices;
    for (int d = 0; d < 6; ++d) {
        devices.push_back(std::make_unique<UploadingDevice>());
        devices.back()->session = Device(c, std::to_string(d));
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& d : devices) threads.emplace_back([&, dev = d.get()] { dev->Run(port, stop); });
    auto sum = [&](auto field) {
        int n = 0;
        for (auto& d : devices) n += ((*d).*field).load();
        return n;
    };
    EXPECT_TRUE(Until([&] { return sum(&UploadingDevice::acknowledged) >= 60; }, 20));

    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "stopped as in a crash" : "stopped cleanly");
        ASSERT_TRUE(immediate ? cluster->StopServer() : cluster->Restart(false) && cluster->StopServer());
        const int unavailableBefore = sum(&UploadingDevice::unavailable);
        EXPECT_TRUE(Until([&] { return sum(&UploadingDevice::unavailable) >= unavailableBefore + 12; }, 20));
        const Reply down = Call(c, "GET", "/v1/user", {}, devices[0]->session);
        EXPECT_EQ(down.status, 503);
        EXPECT_EQ(down.ReasonCode(), 50300);
        EXPECT_TRUE(server->Running());
        ASSERT_TRUE(cluster->StartServer());
        const int acknowledgedBefore = sum(&UploadingDevice::acknowledged);
        EXPECT_TRUE(Until([&] { return sum(&UploadingDevice::acknowledged) >= acknowledgedBefore + 30; }, 20));
    }
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_TRUE(server->Running());
    ExpectEveryAcknowledgedUploadKept(port, devices);
}

INSTANTIATE_TEST_SUITE_P(Storages, PostgresFaultTest, testing::Values(StorageKind::Postgres), StorageName);

}  // namespace
