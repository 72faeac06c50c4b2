/*
 * Checks the analytics and crash report calls, which share static state: a scripted dependency
 * check, a list of records in memory and a file with one JSON object per line. A check script must
 * be set before CheckDependencies, and the answer reaches the callback only once frames run. Each
 * successful call adds a record to the list and tries to append the same to the file, so the tests
 * compare the two. A runtime reset clears the records, the settings and any answer still pending.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/store/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class AnalyticsTest : public testing_support::TestWorld {};

// Reads the whole file anew on each call, so its size is the total written so far. A missing file
// gives an empty list, and a line that is not valid JSON throws and fails the test.
std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(Analytics::FilePath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

TEST_F(AnalyticsTest, DependencyCheckOutcomes) {
    using Mode = DependencyCheckScript::Mode;
    using Outcome = DependencyCheckResult::Outcome;
    struct Case {
        const char* name;
        // The default script in the first case must mean an answer of Available.
        DependencyCheckScript script;
        bool throws;
        bool answers;
        // The outcome, status and error are compared only when an answer is expected; in the rows
        // without one they are placeholders.
        Outcome outcome;
        DependencyStatus status;
        const char* error;
    } cases[] = {
        {"available", {}, false, true, Outcome::Completed, DependencyStatus::Available, ""},
        {"unavailable", {Mode::Answer, DependencyStatus::UnavailableUpdating}, false, true, Outcome::Completed,
         DependencyStatus::UnavailableUpdating, ""},
        {"failed", {Mode::Fail, DependencyStatus::Available, "no play services"}, false, true, Outcome::Faulted,
         DependencyStatus::Available, "no play services"},
        {"cancelled", {Mode::Cancel}, false, true, Outcome::Cancelled, DependencyStatus::Available, ""},
        {"throws at start", {Mode::ThrowAtStart, DependencyStatus::Available, "boom"}, true, false, Outcome::Completed,
         DependencyStatus::Available, ""},
        {"never answers", {Mode::NeverAnswer}, false, false, Outcome::Completed, DependencyStatus::Available, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset must come before the script is set, because it also forgets scripts. It keeps
        // a check from one case from answering in the next.
        rt().Reset();
        Analytics::SetCheckScript(c.script);
        std::optional<DependencyCheckResult> got;
        bool threw = false;
        try {
            Analytics::CheckDependencies([&](const DependencyCheckResult& r) { got = r; });
        } catch (const std::runtime_error& e) {
            // Only the throwing case gets here; the exception must carry the script's own error
            // text.
            threw = true;
            EXPECT_EQ(std::string(e.what()), c.script.error);
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_FALSE(got) << "never answers inside the call";
        // Five seconds give any answer time to arrive, so having none afterwards counts as never
        // answering.
        RunFor(5);
        ASSERT_EQ(got.has_value(), c.answers);
        if (!got) continue;
        EXPECT_EQ(got->outcome, c.outcome);
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->error, c.error);
    }
}

// The delay runs in real time, so a paused game still hears back; a reset drops the answer.
TEST_F(AnalyticsTest, DelayedAnswerCountsRealTimeAndDiesWithAReset) {
    DependencyCheckScript script;
    // With a delay of 2, nothing may arrive by 1.9, and the answer must be there by 1.9 + 0.2 =
    // 2.1, although the time scale is 0.
    script.delaySeconds = 2;
    Analytics::SetCheckScript(script);
    Time::timeScale = 0;
    int answers = 0;
    Analytics::CheckDependencies([&](const DependencyCheckResult&) { ++answers; });
    RunFor(1.9);
    EXPECT_EQ(answers, 0);
    RunFor(0.2);
    EXPECT_EQ(answers, 1);

    Analytics::SetCheckScript(script);
    Analytics::CheckDependencies([&](const DependencyCheckResult&) { ++answers; });
    rt().Reset();
    // Three seconds outlast the delay of 2, so an answer that survived the reset would raise the
    // count to 2.
    RunFor(3);
    EXPECT_EQ(answers, 1);
}

TEST_F(AnalyticsTest, EveryCallIsKeptAndWrittenAsOneJsonLine) {
    Analytics::SetLogLevel(AnalyticsLogLevel::Warning);
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::LogEvent("main_menu_loaded");
    Analytics::LogEvent("progress", "percent", "0.4");
    Analytics::LogEvent("post_score", "score", 42);
    Analytics::LogEvent("level_up", {{"level", 5}, {"character", "Hero"}, {"hit_accuracy", 3.14}});
    Analytics::SetUserProperty("app_version", "0.1.0");
    CrashReports::SetCustomKey("realm", "Realm1");
    CrashReports::Log("entered the dungeon");

    // Nine calls give nine records: the level, the collection switch, four events, the user
    // property, the crash key and the crash log. The indices below follow that order.
    ASSERT_EQ(Analytics::Records().size(), 9u);
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 9u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["kind"], Analytics::Records()[i].kind);
    EXPECT_EQ(lines[0]["value"], "Warning");
    EXPECT_EQ(lines[1]["value"], "true");
    EXPECT_EQ(lines[2]["name"], "main_menu_loaded");
    // An event without parameters leaves the key out instead of writing an empty object.
    EXPECT_FALSE(lines[2].contains("params"));
    EXPECT_EQ(lines[3]["params"]["percent"], "0.4");
    // Types must survive the writing: 42 stays an integer, while the percent passed as text stays
    // text.
    EXPECT_TRUE(lines[4]["params"]["score"].is_number_integer());
    auto& p = lines[5]["params"];
    EXPECT_EQ(p["level"], 5);
    EXPECT_TRUE(p["level"].is_number_integer());
    EXPECT_EQ(p["character"], "Hero");
    EXPECT_DOUBLE_EQ(p["hit_accuracy"].get<double>(), 3.14);
    EXPECT_EQ(lines[6]["kind"], "user_property");
    EXPECT_EQ(lines[6]["name"], "app_version");
    EXPECT_EQ(lines[6]["value"], "0.1.0");
    EXPECT_EQ(lines[7]["kind"], "crash_key");
    EXPECT_EQ(lines[8]["value"], "entered the dungeon");
    EXPECT_EQ(Analytics::logLevel(), AnalyticsLogLevel::Warning);
    ASSERT_EQ(Analytics::Events("level_up").size(), 1u);
    EXPECT_EQ(Analytics::LastEvent()->name, "level_up");

    // Broken UTF-8 from the game is written, not lost.
    Analytics::LogEvent("bad\xFF", "p", std::string("v\xC3"));
    EXPECT_EQ(FileLines().size(), 10u);
}

TEST_F(AnalyticsTest, AFailingServiceThrowsAndRecordsNothing) {
    Analytics::SetFailure("service down");
    EXPECT_THROW(Analytics::LogEvent("first_death", {{"player_level", 3}}), std::runtime_error);
    EXPECT_THROW(Analytics::SetUserProperty("gold_bucket", "0-500"), std::runtime_error);
    EXPECT_TRUE(Analytics::Records().empty());
    Analytics::ClearFailure();
    Analytics::LogEvent("first_death");
    // The count of one is the event sent after the failure was cleared; the two that threw left
    // nothing behind.
    EXPECT_EQ(Analytics::Records().size(), 1u);
}

TEST_F(AnalyticsTest, AnUnwritableFileIsLoggedAndMemoryStillRecords) {
    // A plain file stands where the data folder should be, so nothing can be created beneath it
    // and the append must fail.
    auto blocker = dataDir / "not-a-folder";
    std::ofstream(blocker) << "x";
    Paths::SetPersistentData(blocker.string());
    Analytics::LogEvent("login");
    Paths::SetPersistentData("");
    EXPECT_EQ(Analytics::Records().size(), 1u);
    EXPECT_TRUE(Log::Contains("[Analytics] Could not append"));
}

TEST_F(AnalyticsTest, ResetForgetsRecordsAndSettings) {
    // Both settings are moved off their defaults first, so the checks after the reset cannot pass
    // by chance.
    Analytics::SetCheckScript({DependencyCheckScript::Mode::NeverAnswer});
    Analytics::SetAnalyticsCollectionEnabled(false);
    Analytics::LogEvent("login");
    rt().Reset();
    EXPECT_TRUE(Analytics::Records().empty());
    EXPECT_TRUE(Analytics::collectionEnabled());
    bool answered = false;
    Analytics::CheckDependencies([&](const DependencyCheckResult& r) { answered = r.status == DependencyStatus::Available; });
    // The default script has no delay, so a single frame is enough for the answer.
    Step();
    EXPECT_TRUE(answered);
}
