/*
 * Runs the connection checks of YardimciOperasyonlar against a real HTTP server on the local
 * machine, and tests its panel swap on plain objects. The fixture starts the server on its own
 * thread, points HOME at a temporary folder with a login for that host, and puts HOME and probeUrl
 * back afterwards. The request handlers collect authorization headers in a string shared with the
 * test thread under a mutex. Each test that sends requests first waits until the server is running
 * and ends by checking that this string is still empty.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "game/shell/YardimciOperasyonlar.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {

// Has no behaviour of its own; it only gives the test a component on which to start a coroutine.
struct RoutineHost : engine::Component {};

class ConnectivityTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Builds one handler per status. The status is captured by value because the handlers are
        // called long after the loop that registers them has ended.
        auto answer = [this](int status) {
            return [this, status](const httplib::Request& req, httplib::Response& res) {
                {
                    std::lock_guard lock(m);
                    // A header that is absent reads as an empty string, so the text stays empty
                    // unless some request carried a login. Appending keeps the trace of an early
                    // request through all later ones.
                    credentials += req.get_header_value("Authorization") + req.get_header_value("Proxy-Authorization");
                    ++requests;
                }
                res.status = status;
                // The target answers 200. A client that follows the redirect would therefore
                // report a connection, and that is how the tests notice it.
                if (status == 301) res.set_header("Location", "/ok");
                res.set_content("status " + std::to_string(status), "text/plain");
            };
        };
        for (int status : {200, 301, 404, 500}) server.Get("/" + std::to_string(status), answer(status));
        server.Get("/ok", answer(200));
        // Binding comes before the thread starts, so the port is known for the addresses built
        // below. A failed bind gives no positive port and stops the setup.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        base = "http://127.0.0.1:" + std::to_string(port);
        savedProbe = YardimciOperasyonlar::probeUrl;

        // Credentials for this very host, where a client that adds them on its own would find them.
        home = testing_support::MakeTempDir("ashgrove-home");
        std::ofstream(home / ".netrc") << "machine 127.0.0.1 login player password hunter2\n";
        // Stays empty when HOME was not set at all, so TearDown can unset it again instead of
        // leaving an empty value.
        if (const char* h = std::getenv("HOME")) savedHome = h;
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        // stop() has an effect only on a running server. Called before the thread has begun to
        // listen, it would do nothing and join() would wait forever.
        shell_test::PumpUntil([this] { return server.is_running(); }, 5);
        server.stop();
        if (thread.joinable()) thread.join();
        YardimciOperasyonlar::probeUrl = savedProbe;
        if (savedHome) ::setenv("HOME", savedHome->c_str(), 1);
        else ::unsetenv("HOME");
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        TestWorld::TearDown();
    }
    // Returns a copy made under the lock, as a handler may still be appending on a server thread.
    std::string Credentials() {
        std::lock_guard lock(m);
        return credentials;
    }

    httplib::Server server;
    // Must be joined before the fixture goes away: destroying a joinable std::thread terminates
    // the program, and the thread uses the server above.
    std::thread thread;
    int port = 0;
    std::string base;
    std::string savedProbe;
    std::filesystem::path home;
    std::optional<std::string> savedHome;
    // Guards credentials and requests, which the handlers change on server threads.
    std::mutex m;
    std::string credentials;
    int requests = 0;
};

TEST_F(ConnectivityTest, OnlyA200CountsAndNoCredentialsAreSent) {
    ASSERT_TRUE(shell_test::PumpUntil([this] { return server.is_running(); }, 5));
    struct Case {
        std::string url;
        bool connected;
    };
    const std::vector<Case> cases = {
        {base + "/200", true},
        {base + "/301", false},
        {base + "/404", false},
        {base + "/500", false},
        {"http://127.0.0.1:1/", false},  // nobody listens
        {"not an address", false},
        {"", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(YardimciOperasyonlar::CheckConnection(c.url), c.connected) << c.url;
    // One line for each call, so eight here: addresses that cannot be requested at all are logged
    // like the others.
    EXPECT_EQ(engine::Log::Count("CheckConnection çalıştı"), static_cast<int>(cases.size()));
    EXPECT_EQ(Credentials(), "") << "the probe carried credentials";
}

TEST_F(ConnectivityTest, TheFixedProbeOpensThePageOrFails) {
    ASSERT_TRUE(shell_test::PumpUntil([this] { return server.is_running(); }, 5));
    struct Case {
        std::string url;
        bool connected;
    };
    const std::vector<Case> cases = {
        {base + "/ok", true}, {base + "/404", false}, {base + "/500", false}, {"http://127.0.0.1:1/", false}};
    for (const auto& c : cases) {
        // probeUrl is static and outlives the test; TearDown restores the value saved in SetUp.
        YardimciOperasyonlar::probeUrl = c.url;
        EXPECT_EQ(YardimciOperasyonlar::HasConnection(), c.connected) << c.url;
    }
    EXPECT_EQ(Credentials(), "");
}

TEST_F(ConnectivityTest, TheRoutineReportsOnceAfterTheRequestEnds) {
    ASSERT_TRUE(shell_test::PumpUntil([this] { return server.is_running(); }, 5));
    struct Case {
        std::string url;
        bool connected;
        const char* line;
    };
    const std::vector<Case> cases = {
        {base + "/ok", true, "İnternet Bağlantısı VAR(Action methodu çalıştı)"},
        {base + "/500", false, "İnternet Bağlantısı YOK(Action methodu çalıştı)"},
        {"http://127.0.0.1:1/", false, "İnternet Bağlantısı YOK(Action methodu çalıştı)"},
    };
    auto* host = engine::Object::Create("Host")->AddComponent<RoutineHost>();
    for (const auto& c : cases) {
        engine::Log::Clear();
        YardimciOperasyonlar::probeUrl = c.url;
        std::vector<bool> reports;
        // The callback holds a reference to "reports", so the routine has to finish within this
        // pass of the loop, before the vector is destroyed.
        auto handle = host->StartCoroutine(YardimciOperasyonlar::CheckInternetConnection([&](bool ok) {
            reports.push_back(ok);
        }));
        EXPECT_TRUE(reports.empty()) << "no answer before the request ends";
        EXPECT_TRUE(engine::Log::Contains("İnternet Bağlantısı kontrol edilecek"));
        ASSERT_TRUE(shell_test::PumpUntil([&] { return !handle.running(); })) << c.url;
        // The extra frames give a second, unwanted report the chance to show up. Comparing whole
        // vectors then checks the number of reports as well as the value.
        Frames(3);
        EXPECT_EQ(reports, std::vector<bool>{c.connected}) << c.url;
        EXPECT_TRUE(engine::Log::Contains(c.line)) << c.url;
    }
    EXPECT_EQ(Credentials(), "");
}

TEST_F(ConnectivityTest, PanelSwapBringsOneInAndParksTheOther) {
    engine::Object* shown = engine::Object::Create("Shown");
    engine::Object* hidden = engine::Object::Create("Hidden");
    hidden->SetActive(false);
    // Parked panels are inactive and stand at y = 4000; the swap moves a panel between there and
    // zero.
    hidden->transform().SetLocalPosition({0.f, 4000.f, 0.f});

    YardimciOperasyonlar::GetirGoturUI(hidden, shown);
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(hidden->transform().localPosition(), engine::Vector3(0.f, 0.f, 0.f));
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(shown->transform().localPosition(), engine::Vector3(0.f, 4000.f, 0.f));

    // When both arguments are the same panel, the parking has the last word, so it ends inactive
    // at y = 4000.
    YardimciOperasyonlar::GetirGoturUI(hidden, hidden);  // with itself: off and parked
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->transform().localPosition(), engine::Vector3(0.f, 4000.f, 0.f));

    YardimciOperasyonlar::GetirGoturUI(nullptr, shown);
    EXPECT_FALSE(shown->activeSelf()) << "a missing panel changes nothing";
}

}  // namespace
