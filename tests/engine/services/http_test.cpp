/*
 * Runs Http against a real server on the loopback address and checks what callers see for success,
 * failure, time-out, cancellation and local files. The fixture's server answers on threads of its
 * own, while the transfer runs on a worker and the test on the main thread. A finished transfer
 * only waits in a queue; the operation changes when the main thread steps a frame, so tests must
 * pump frames to see a result. Values noted by the server's handlers are shared with the test
 * under a mutex.
 */
#include "engine/services/Http.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Object.h"
#include "engine/store/Paths.h"
#include "tests/engine/services/Support.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using services_test::PumpUntil;

namespace engine {
// Lets GoogleTest print the result by name. It is found through the argument's namespace, so it
// has to stay in engine. The enum's number is the index, so the names must follow the order of the
// enumerators.
void PrintTo(HttpResult r, std::ostream* os) {
    const char* names[] = {"InProgress", "Success", "ConnectionError", "ProtocolError"};
    *os << names[static_cast<int>(r)];
}
}  // namespace engine

namespace {

// Gives each test its own server, with one route for each kind of answer the tests need.
class HttpTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        server.Get("/hello",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The handler runs on a server thread while the test reads these strings on the
                // main thread. The inner block releases the lock before the answer is filled in.
                std::lock_guard lock(m);
                seenContentType = req.get_header_value("Content-Type");
                seenToken = req.get_header_value("X-Token");
            }
            // A status other than 200, to show that success covers more than that one code.
            res.status = 201;
            res.set_content(req.body, "application/json");
        });
        server.Get("/whoami", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(m);
                // Both headers are joined so that a single comparison with the empty string rules
                // out either kind of credentials.
                seenAuthorization = req.get_header_value("Authorization") + req.get_header_value("Proxy-Authorization");
            }
            res.set_content("you", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits at most 500 * 10 ms = 5 s, but looks at the flag on each turn so that TearDown
            // can end it early.
            for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Leads from http to a local file, a change of scheme the client must not follow.
        server.Get("/to-file",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // Binding before the thread starts makes the port known here, so the base address can be
        // built without waiting for the server.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        // Must come first: a handler still in /slow would otherwise hold up the join below.
        release = true;
        // Stopping a server whose loop has not begun has no effect, and the join would then wait
        // for ever, so the loop must be seen running first.
        PumpUntil([this] { return server.is_running(); }, 5);
        server.stop();
        // The thread was never started if SetUp gave up at its port check.
        if (thread.joinable()) thread.join();
        TestWorld::TearDown();
    }

    // Pumps frames until the operation is done. The check is not fatal, so a request that never
    // reports still comes back to the caller, unfinished.
    std::shared_ptr<HttpOperation> Finish(std::shared_ptr<HttpOperation> op) {
        EXPECT_TRUE(PumpUntil([&] { return op->isDone; })) << "request never reported";
        return op;
    }

    // A port with nobody listening on it.
    static int ClosedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        // The port stays 0, which makes the system pick a free one; getsockname then tells which.
        // Closing the socket frees the port again, so a connection to it is refused.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return ntohs(a.sin_port);
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
    // Written by the main thread and read by server threads without the mutex, hence atomic.
    std::atomic<bool> release{false};
    std::mutex m;
    // Written by handlers and read by tests, on both sides with the mutex held.
    std::string seenContentType, seenToken, seenAuthorization;
};

}  // namespace

TEST_F(HttpTest, OutcomesOfRequests) {
    // A null body means the text is not checked, as the 404 page is the server's own. The code is
    // 0 where no final answer was accepted, even for the refused redirect, whose first reply did
    // arrive. The flag timedOut separates the time-out from the other connection errors, which
    // share its result.
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        HttpResult result;
        long code;
        const char* body;
        bool timedOut;
    } cases[] = {
        {"ok", base + "/hello", 10, HttpResult::Success, 200, "hello", false},
        {"not found", base + "/missing", 10, HttpResult::ProtocolError, 404, nullptr, false},
        {"server error", base + "/fail", 10, HttpResult::ProtocolError, 500, "broken", false},
        {"redirect followed", base + "/to-hello", 10, HttpResult::Success, 200, "hello", false},
        {"redirect to a file refused", base + "/to-file", 10, HttpResult::ConnectionError, 0, "", false},
        {"time-out", base + "/slow", 0.3, HttpResult::ConnectionError, 0, "", true},
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 10, HttpResult::ConnectionError, 0, "",
         false},
        {"file scheme", "file:///etc/hostname", 10, HttpResult::ConnectionError, 0, "", false},
        {"ftp scheme", "ftp://127.0.0.1/x", 10, HttpResult::ConnectionError, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = Finish(Http::Get(c.url, c.timeout));
        EXPECT_EQ(op->result, c.result);
        EXPECT_EQ(op->responseCode, c.code);
        if (c.body) {
            EXPECT_EQ(op->text, c.body);
        }
        EXPECT_EQ(op->timedOut, c.timedOut);
        // An error text is present exactly when the request did not succeed, also for a 404 or 500
        // that came with a full answer.
        EXPECT_EQ(op->error.empty(), c.result == HttpResult::Success);
        EXPECT_EQ(op->HasError(), c.result != HttpResult::Success);
        // Progress reaches 1 for failures too, so a progress bar does not hang.
        EXPECT_FLOAT_EQ(op->progress, 1.f);
    }
}

TEST_F(HttpTest, PostSendsBodyAndHeaders) {
    const std::string json = R"({"name":"Hero","level":5})";
    auto op = Finish(Http::Post(base + "/echo", json, {"Content-Type: application/json", "X-Token: abc"}));
    EXPECT_EQ(op->result, HttpResult::Success);
    EXPECT_EQ(op->responseCode, 201);
    EXPECT_EQ(op->text, json);
    std::lock_guard lock(m);
    EXPECT_EQ(seenContentType, "application/json");
    EXPECT_EQ(seenToken, "abc");
}

TEST_F(HttpTest, HeaderWithALineBreakIsRefusedBeforeSending) {
    // Sent as it stands, the line break would end the first header and begin a second one.
    auto op = Finish(Http::Post(base + "/echo", "{}", {"X-Token: a\r\nX-Injected: b"}));
    EXPECT_EQ(op->result, HttpResult::ConnectionError);
    std::lock_guard lock(m);
    // The echo handler would have stored at least the "a", so an empty string shows that it never
    // ran.
    EXPECT_TRUE(seenToken.empty()) << "nothing reached the server";
}

// Credentials from the user's .netrc and a proxy from the environment are never used.
TEST_F(HttpTest, SendsNoCredentialsFromNetrcOrProxyEnvironment) {
    std::ofstream(dataDir / ".netrc") << "machine 127.0.0.1 login hero password secret\n";
    // getenv gives null when HOME is unset, and a std::string must not be built from null.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dataDir.c_str(), 1);
    // The proxy points to a closed port, so using it would fail the request, not just add a
    // header. The no_proxy variables are cleared because an exemption for the loopback address
    // would hide such use. The environment is restored only after the request has finished, as the
    // worker may read it until then.
    std::string proxy = "http://user:pw@127.0.0.1:" + std::to_string(ClosedPort());
    ::setenv("http_proxy", proxy.c_str(), 1);
    ::setenv("HTTP_PROXY", proxy.c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    auto op = Finish(Http::Get(base + "/whoami"));
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    ::setenv("HOME", oldHome.c_str(), 1);
    EXPECT_EQ(op->result, HttpResult::Success) << op->error;
    EXPECT_EQ(op->text, "you");
    std::lock_guard lock(m);
    EXPECT_EQ(seenAuthorization, "");
}

// The completion is written only by the frame loop on the main thread: a worker that has finished
// leaves the operation untouched until the next frame drains the queue.
TEST_F(HttpTest, CompletesOnTheMainThreadAtTheNextFrame) {
    auto mainThread = std::this_thread::get_id();
    auto op = Http::Get(base + "/hello");
    std::thread::id completedOn;
    int calls = 0;
    op->OnCompleted([&](AsyncOperation&) {
        completedOn = std::this_thread::get_id();
        ++calls;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Sleeps without stepping a frame, so the worker can finish while its result stays queued.
    // InFlight falls to 0 at that point, before isDone is set.
    while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(Http::InFlight(), 0);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(op->result, HttpResult::InProgress);
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completedOn, mainThread);
    EXPECT_EQ(op->text, "hello");
}

TEST_F(HttpTest, RoutinesAwaitRequests) {
    struct Fetcher : Component {
        std::string got;
        std::shared_ptr<HttpOperation> op;
        // The address is taken by value: the caller passes a temporary, and a reference to it
        // would dangle once the routine has been suspended.
        Routine Fetch(std::string url) {
            op = Http::Get(url);
            co_await WaitFor(op);
            // Filled on failure as well, so the wait below ends with a readable error and does not
            // run until its limit.
            got = op->Succeeded() ? op->text : "error: " + op->error;
        }
    };
    auto* f = Object::Create("F")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(base + "/hello"));
    ASSERT_TRUE(PumpUntil([&] { return !f->got.empty(); }));
    EXPECT_EQ(f->got, "hello");
}

TEST_F(HttpTest, BlockingGet) {
    // The result is returned directly, and no frame has to be stepped for it.
    auto ok = Http::GetBlocking(base + "/hello", 10);
    EXPECT_TRUE(ok.Succeeded());
    EXPECT_EQ(ok.responseCode, 200);
    EXPECT_EQ(ok.text, "hello");
    auto missing = Http::GetBlocking(base + "/missing", 10);
    EXPECT_EQ(missing.result, HttpResult::ProtocolError);
    EXPECT_EQ(missing.responseCode, 404);
    auto slow = Http::GetBlocking(base + "/slow", 0.3);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_EQ(slow.result, HttpResult::ConnectionError);
}

// A reset while a request runs cancels it; it never reports into the next run.
TEST_F(HttpTest, ResetCancelsRequestsInFlight) {
    auto op = Http::Get(base + "/slow", 0);
    bool called = false;
    op->OnCompleted([&](AsyncOperation&) { called = true; });
    rt().Reset();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Http::InFlight(), 0) << "the transfer was not cancelled";
    // Gives a result that was queued despite the reset some frames in which to show itself.
    Frames(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(called);
}

// Leaving the process with a request that will never be answered must end cleanly.
TEST(HttpExit, RequestsInFlightAtExitDoNotCrash) {
    // This style starts the test program afresh for the child, so threads of earlier tests do not
    // leak into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child waits up to 2 s for the request to start, then exits while it is running. Code 7
    // is used only if exactly one request was in flight, so neither a crash nor a request that
    // never began or ended early can pass as success.
    EXPECT_EXIT(
        {
            // A listening socket that never accepts: the connection is made and no answer ever comes.
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
            ::listen(s, 4);
            socklen_t n = sizeof a;
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
            auto op = Http::Get("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", 0);
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (std::chrono::steady_clock::now() < end && Http::InFlight() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::exit(Http::InFlight() == 1 ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
}

TEST_F(HttpTest, ReadsPackagedFiles) {
    std::filesystem::create_directories(dataDir / "sub");
    { std::ofstream(dataDir / "sub" / "a.txt", std::ios::binary) << "packaged"; }
    std::ofstream(dataDir / "empty.txt").close();
    Paths::SetPackagedAssets(dataDir.string());
    struct Case {
        std::string path;
        HttpResult result;
        const char* text;
    } cases[] = {
        {(dataDir / "sub" / "a.txt").string(), HttpResult::Success, "packaged"},
        {"file://" + (dataDir / "sub" / "a.txt").string(), HttpResult::Success, "packaged"},
        {"sub/a.txt", HttpResult::Success, "packaged"},
        {"empty.txt", HttpResult::Success, ""},
        {"sub/missing.txt", HttpResult::ConnectionError, ""},
        {"sub", HttpResult::ConnectionError, ""},
        {"../outside.txt", HttpResult::ConnectionError, ""},
        {"sub/../../outside.txt", HttpResult::ConnectionError, ""},
        {"", HttpResult::ConnectionError, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Finished at the very next frame, never sooner or later, so a replayed script sees it at the same frame.
        auto op = Http::ReadLocalFile(c.path);
        EXPECT_FALSE(op->isDone);
        // Steps one frame by hand, because Finish would pump as many as needed and hide a late
        // completion.
        engine::Runtime::Get().Step(1.f / 60.f);
        ASSERT_TRUE(op->isDone);
        EXPECT_EQ(op->result, c.result);
        EXPECT_EQ(op->text, c.text);
        EXPECT_EQ(op->error.empty(), c.result == HttpResult::Success);
    }
    // The root is set for the whole process, so it is cleared for the tests that follow.
    Paths::SetPackagedAssets("");
}
