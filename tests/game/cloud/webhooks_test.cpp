// Error reports on a loopback server standing in for both chat webhooks: the exact bodies, only
// the addresses that are set, the failures logged without the address.
#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/content/Content.h"
#include "game/cloud/LogViewer.h"
#include "game/cloud/ReporterWebhooks.h"
#include "tests/engine/services/Support.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Log;

struct Post {
    std::string path, body, contentType;
};

// Runs an HTTP server on its own thread and swaps in fixed device values, so that a report's text
// can be predicted. The server thread writes posts while the test reads them, so both hold m while
// they touch it.
class WebhooksTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Runs on the server's thread. The request is recorded before the answer goes out, so once
        // a sender has its answer the post is already in the list.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            posts.push_back({req.path, req.body, req.get_header_value("Content-Type")});
            res.status = req.path == "/fail" ? 500 : 204;
        };
        server.Post("/discord", record);
        server.Post("/slack", record);
        server.Post("/fail", record);
        // Binding picks a free port and returns at once, so the address is known before the thread
        // starts; listen_after_bind then blocks that thread until stop.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        base = "http://127.0.0.1:" + std::to_string(port);
        saved = {engine::Application::deviceModel, engine::Application::operatingSystem,
                 engine::Application::graphicsDeviceName};
        savedMemory = engine::Application::systemMemorySize;
        savedBattery = engine::Application::batteryLevel;
        engine::Application::deviceModel = "Pixel 7";
        engine::Application::operatingSystem = "Android 14";
        engine::Application::graphicsDeviceName = "Mali-G710";
        engine::Application::systemMemorySize = 7800;
        engine::Application::batteryLevel = 0.125f;
        engine::Screen::SetResolution(2400, 1080);
    }
    void TearDown() override {
        // Waits until the server is listening: a stop that comes before that can be lost, and join
        // would then wait without end.
        services_test::PumpUntil([this] { return server.is_running(); }, 5);
        server.stop();
        if (thread.joinable()) thread.join();
        engine::Application::deviceModel = saved[0];
        engine::Application::operatingSystem = saved[1];
        engine::Application::graphicsDeviceName = saved[2];
        engine::Application::systemMemorySize = savedMemory;
        engine::Application::batteryLevel = savedBattery;
        engine::Screen::SetResolution(1920, 1080);
        TestWorld::TearDown();
    }

    ReporterWebhooks* Reporter(const std::string& discord, const std::string& slack) {
        auto* r = engine::Object::Create("Reporter")->AddComponent<ReporterWebhooks>();
        r->discordWebhookUrl = discord;
        r->slackWebhookUrl = slack;
        return r;
    }
    // Sends and waits until `outcomes` senders have logged how their post went.
    std::vector<Post> Send(ReporterWebhooks* r, const ReportedLog& entry, int outcomes, float memory = 123.456f) {
        // Log lines from earlier sends stay in the log, so the wait counts from here.
        const int before = Log::Count("[ReporterWebhooks] ");
        {
            // Held just for the clearing: the server thread needs the lock to record what the
            // report sends.
            std::lock_guard lock(m);
            posts.clear();
        }
        r->SendReport(entry, "Realm1", memory, "tester");
        // Waits on the outcome lines and not on posts, because a post that is refused before any
        // connection never reaches the server but does log its failure.
        EXPECT_TRUE(services_test::PumpUntil([&] { return Log::Count("[ReporterWebhooks] ") >= before + outcomes; }))
            << "the senders never reported";
        std::lock_guard lock(m);
        return posts;
    }
    // Both bodies share one shape, a list with one report whose fields each have a value; list is
    // embeds or attachments. Text that is not valid JSON makes parse throw and so fails the test.
    static std::string Value(const std::string& body, const char* list, int field) {
        return nlohmann::ordered_json::parse(body)[list][0]["fields"][field]["value"].get<std::string>();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
    std::mutex m;
    std::vector<Post> posts;
    std::vector<std::string> saved;
    int savedMemory = 0;
    float savedBattery = 0.f;
};

// Holds a tab, quotes, a control character and a line break. The bodies below show the first two
// and the last escaped and the control character gone.
const ReportedLog kEntry{LogType::Error, "Boom\t\"x\"\x01", "at A()\nat B()"};

}  // namespace

TEST_F(WebhooksTest, BothBodiesAreExactAndPostedAsJson) {
    auto got = Send(Reporter(base + "/discord", base + "/slack"), kEntry, 2);
    ASSERT_EQ(got.size(), 2u);
    // The two posts may arrive in either order; by path, discord comes before slack.
    std::sort(got.begin(), got.end(), [](const Post& a, const Post& b) { return a.path < b.path; });
    EXPECT_EQ(got[0].path, "/discord");
    EXPECT_EQ(got[0].contentType, "application/json");
    // The whole body is compared, so spacing and field order count too. 123.456 MB is rounded to
    // 123.46, and the colour 16007006 is the decimal form of f43f5e in the Slack body.
    EXPECT_EQ(
        got[0].body,
        R"json({"embeds": [{"title": "[Error] Game Log Report","color": 16007006,"fields": [)json"
        R"json({"name": "Log Message","value": "```Boom\t\"x\"```","inline": false},)json"
        R"json({"name": "Stack Trace","value": "```at A()\nat B()```","inline": false},)json"
        R"json({"name": "Game Status","value": "**Scene:** Realm1\n**RAM Usage:** 123.46 MB\n**User Data:** tester","inline": true},)json"
        R"json({"name": "Device Specs","value": "**Model:** Pixel 7\n**OS:** Android 14\n**RAM:** 7800 MB\n**GPU:** Mali-G710\n**Res:** 2400x1080\n**Battery:** 12%","inline": true}],)json"
        R"json("footer": {"text": "Larkspire RPG - Cihaz İçi Hata Bildirimi"}}]})json");
    EXPECT_EQ(got[1].path, "/slack");
    EXPECT_EQ(got[1].contentType, "application/json");
    // Differs from the other body in more than key names: single asterisks mark bold, the colour
    // is a hex string, and the screen size is left out.
    EXPECT_EQ(
        got[1].body,
        R"json({"attachments": [{"title": "[Error] Game Log Report","color": "#f43f5e","fields": [)json"
        R"json({"title": "Log Message","value": "```Boom\t\"x\"```","short": false},)json"
        R"json({"title": "Stack Trace","value": "```at A()\nat B()```","short": false},)json"
        R"json({"title": "Game Status","value": "*Scene:* Realm1\n*RAM Usage:* 123.46 MB\n*User:* tester","short": true},)json"
        R"json({"title": "Device Specs","value": "*Model:* Pixel 7\n*OS:* Android 14\n*RAM:* 7800 MB\n*GPU:* Mali-G710\n*Battery:* 12%","short": true}],)json"
        R"json("footer": "Larkspire RPG - Slack Hata Bildirimi"}]})json");
    // Both read back as JSON carrying the texts as logged.
    EXPECT_EQ(Value(got[0].body, "embeds", 0), "```Boom\t\"x\"```");
    EXPECT_EQ(Value(got[1].body, "attachments", 1), "```at A()\nat B()```");
    EXPECT_TRUE(Log::Contains("[ReporterWebhooks] Log successfully reported to Discord."));
    EXPECT_TRUE(Log::Contains("[ReporterWebhooks] Log successfully reported to Slack."));
}

TEST_F(WebhooksTest, EscapingDropsOtherControlCharacters) {
    // The control characters sit in split literals because a hex escape would swallow the b or c
    // after it, and the length is given for the six characters. 0x01 and 0x1f are dropped, while
    // 0x7f is kept. Letters outside ASCII, forward slashes and brackets pass unchanged.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"tab\there", "tab\\there"},
        {"line\nfeed", "line\\nfeed"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\path", "C:\\\\path"},
        {std::string("a\x01"
                     "b\x1f"
                     "c\x7f",
                     6),
         std::string("abc\x7f", 4)},
        {"İçi ünïcode / {}[]", "İçi ünïcode / {}[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReporterWebhooks::EscapeJson(c.in), c.out) << c.in;
}

TEST_F(WebhooksTest, ColoursTitlesStackTracesAndBattery) {
    auto* r = Reporter(base + "/discord", base + "/slack");
    // The trace limit is tested on both sides: 800 characters go whole, 801 are cut to 800 and
    // marked as truncated. A battery of 0.125 prints 12% and 0.375 prints 38%, so a half goes to
    // the even number, and -1 stands for unknown. Discord takes a colour as a decimal number and
    // Slack the same one in hex: 16498468 is fbbf24 and 2282478 is 22d3ee.
    const struct {
        const char* name;
        // An int, so that 7 can stand for a type outside the five named ones; it is titled by its
        // number and coloured like a plain log.
        int type;
        std::string trace;
        float battery;
        const char* title;
        const char* discordColor;
        const char* slackColor;
        std::string traceValue;
        const char* batteryText;
    } cases[] = {
        {"error", 0, std::string(800, 'x'), 0.125f, "[Error] Game Log Report", "16007006", "#f43f5e",
         "```" + std::string(800, 'x') + "```", "12%"},
        {"assert", 1, std::string(801, 'x'), 0.375f, "[Assert] Game Log Report", "16007006", "#f43f5e",
         "```" + std::string(800, 'x') + "\n... (truncated)```", "38%"},
        {"warning", 2, "", -1.f, "[Warning] Game Log Report", "16498468", "#fbbf24", "``````",
         "Unknown (Desktop/Editor)"},
        {"log", 3, "", 1.f, "[Log] Game Log Report", "2282478", "#22d3ee", "``````", "100%"},
        {"exception", 4, "", 0.f, "[Exception] Game Log Report", "16007006", "#f43f5e", "``````", "0%"},
        {"outside the five", 7, "", 0.5f, "[7] Game Log Report", "2282478", "#22d3ee", "``````", "50%"},
        // Characters, not bytes: 800 two-byte letters are sent whole.
        {"letters of two bytes", 3,
         [] {
             std::string s;
             for (int i = 0; i < 800; ++i) s += "ü";
             return s;
         }(),
         0.f, "[Log] Game Log Report", "2282478", "#22d3ee",
         [] {
             std::string s = "```";
             for (int i = 0; i < 800; ++i) s += "ü";
             return s + "```";
         }(),
         "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::batteryLevel = c.battery;
        auto got = Send(r, {static_cast<LogType>(c.type), "m", c.trace}, 2);
        ASSERT_EQ(got.size(), 2u);
        for (const Post& p : got) {
            const bool discord = p.path == "/discord";
            const auto j = nlohmann::ordered_json::parse(p.body);
            const auto& report = j[discord ? "embeds" : "attachments"][0];
            EXPECT_EQ(report["title"], c.title);
            // dump keeps the quotes of a string, so the check also holds Discord to a number and
            // Slack to a string.
            EXPECT_EQ(report["color"].dump(), discord ? c.discordColor : std::string("\"") + c.slackColor + "\"");
            EXPECT_EQ(report["fields"][1]["value"], c.traceValue);
            const std::string specs = report["fields"][3]["value"];
            EXPECT_NE(specs.find((discord ? "**Battery:** " : "*Battery:* ") + std::string(c.batteryText)),
                      std::string::npos)
                << specs;
        }
    }
}

TEST_F(WebhooksTest, OnlyTheAddressesThatAreSetArePosted) {
    auto got = Send(Reporter("", base + "/slack"), kEntry, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/slack");
    // Checked before the next send, which does log a line about Discord. An unset address must
    // cause no message, not even a failure.
    EXPECT_FALSE(Log::Contains("Discord"));

    got = Send(Reporter(base + "/discord", ""), kEntry, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/discord");

    const int warnings = Log::Count("[ReporterWebhooks] Both Discord and Slack Webhook URLs are empty.");
    {
        std::lock_guard lock(m);
        posts.clear();
    }
    Reporter("", "")->SendReport(kEntry, "Realm1", 1.f, "");
    // The condition is never met, so this runs for the full 0.2 seconds and gives a stray post
    // time to arrive.
    services_test::PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(Log::Count("[ReporterWebhooks] Both Discord and Slack Webhook URLs are empty. Please configure them "
                         "in the inspector."),
              warnings + 1);
    std::lock_guard lock(m);
    EXPECT_TRUE(posts.empty());
}

TEST_F(WebhooksTest, AFailedPostIsLoggedWithoutItsAddressAndSparesTheOther) {
    // An address that is refused before any connection: the request's error quotes it.
    const std::string secret = "ftp://hooks.example/api/webhooks/123/very-secret-token";
    // Two outcomes but one post: the refused address logs a failure without reaching the server.
    auto got = Send(Reporter(secret, base + "/slack"), kEntry, 2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/slack");
    EXPECT_TRUE(Log::Contains("[ReporterWebhooks] Discord Webhook failed: Unsupported address"));
    EXPECT_TRUE(Log::Contains("[ReporterWebhooks] Log successfully reported to Slack."));
    EXPECT_FALSE(Log::Contains("very-secret-token"));

    // Here the request does arrive; the status 500 alone makes it a failure, and the Discord
    // report is unaffected.
    Send(Reporter(base + "/discord", base + "/fail"), kEntry, 2);
    EXPECT_TRUE(Log::Contains("[ReporterWebhooks] Slack Webhook failed: HTTP error 500"));
    EXPECT_TRUE(Log::Contains("[ReporterWebhooks] Log successfully reported to Discord."));
}

TEST_F(WebhooksTest, BackticksInLoggedTextCannotCloseTheCodeBlock) {
    auto got = Send(Reporter(base + "/discord", base + "/slack"),
                    {LogType::Error, "before ``` inside ```` after", "trace ```"}, 2);
    ASSERT_EQ(got.size(), 2u);
    // The UTF-8 bytes of U+200B, a space of no width. One goes between neighbouring backticks, so
    // a run of three gets two and a run of four gets three; the text looks the same but no longer
    // holds a closing fence.
    const std::string zwsp = "\xE2\x80\x8B";
    for (const Post& p : got) {
        const char* list = p.path == "/discord" ? "embeds" : "attachments";
        // The message and the stack trace, the two fields that are wrapped in code blocks.
        for (int field : {0, 1}) {
            const std::string v = Value(p.body, list, field);
            ASSERT_GE(v.size(), 6u);
            EXPECT_EQ(v.substr(0, 3), "```");
            EXPECT_EQ(v.substr(v.size() - 3), "```");
            EXPECT_EQ(v.substr(3, v.size() - 6).find("``"), std::string::npos) << v;
        }
        EXPECT_EQ(Value(p.body, list, 0),
                  "```before `" + zwsp + "`" + zwsp + "` inside `" + zwsp + "`" + zwsp + "`" + zwsp + "` after```");
    }
}

// The log viewer as a player meets it: a key opens it, an entry is chosen, and a send button shows
// for each webhook that is set.
TEST_F(WebhooksTest, TheLogViewerReportsTheChosenEntryWithItsSceneAndMemory) {
    engine::Object* object = engine::Instantiate(engine::Template{"shell/LogViewer"});
    auto* viewer = object->GetComponent<LogViewer>();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(object->GetComponent<ReporterWebhooks>()) << "the viewer adds its sender";
    Step();
    EXPECT_FALSE(viewer->IsOpen());
    Log::Warning("[Test] The bridge is out");
    ASSERT_FALSE(viewer->entries().empty());
    // A copy, because the viewer goes on recording log lines while the test runs and the list may
    // move.
    const LogViewer::Entry recorded = viewer->entries().back();
    EXPECT_EQ(recorded.log.logType, LogType::Warning);
    EXPECT_EQ(recorded.log.condition, "[Test] The bridge is out");
    EXPECT_GT(recorded.memoryMB, 0.f);

    engine::Input::PressKey(engine::KeyCode::F12);
    Step();
    Step();
    ASSERT_TRUE(viewer->IsOpen());
    EXPECT_EQ(
        viewer->rows[0]->gameObject()->transform().Find("Label")->gameObject()->GetComponent<engine::Text>()->text,
        "[Warning] [Test] The bridge is out");
    EXPECT_FALSE(viewer->detail->activeSelf());
    ASSERT_TRUE(viewer->rows[0]->Press());
    EXPECT_TRUE(viewer->detail->activeSelf());
    EXPECT_NE(viewer->detailText->text.find("[Test] The bridge is out"), std::string::npos);
    // The build sets no address: no send button.
    EXPECT_FALSE(viewer->sendToDiscordButton->gameObject()->activeSelf());
    EXPECT_FALSE(viewer->sendToSlackButton->gameObject()->activeSelf());

    viewer->SetWebhookAddresses("", base + "/slack");
    Step();
    EXPECT_FALSE(viewer->sendToDiscordButton->gameObject()->activeSelf());
    ASSERT_TRUE(viewer->sendToSlackButton->gameObject()->activeSelf());
    {
        std::lock_guard lock(m);
        posts.clear();
    }
    ASSERT_TRUE(viewer->sendToSlackButton->Press());
    ASSERT_TRUE(services_test::PumpUntil([] { return Log::Contains("reported to Slack."); }));
    std::lock_guard lock(m);
    ASSERT_EQ(posts.size(), 1u);
    const auto j = nlohmann::ordered_json::parse(posts[0].body)["attachments"][0];
    EXPECT_EQ(j["title"], "[Warning] Game Log Report");
    // The scene and memory are those recorded with the entry, not those at the time of sending. No
    // user text is set, so the line ends after the label.
    EXPECT_EQ(j["fields"][2]["value"], "*Scene:* " + recorded.scene + "\n*RAM Usage:* " +
                                           engine::Format::Fixed(recorded.memoryMB, 2) + " MB\n*User:* ");
}
