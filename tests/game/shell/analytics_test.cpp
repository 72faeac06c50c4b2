/*
 * Checks the static analytics front: calls are dropped until the service is declared ready, then
 * passed on and logged, and service failures end up in the log instead of with the caller. One
 * shared table holds a sample of each kind of call with the record and log line it should produce,
 * and the tests run that table under different readiness and failure states. Readiness is global
 * and lasts until the runtime is reset, so each test that needs it sets it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/services/Analytics.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/AppTrackingManager.h"
#include "tests/support/TestWorld.h"

namespace {

// One sample call together with what it must leave behind, both in the service's records and in
// the log.
struct Call {
    const char* name;
    std::function<void()> run;
    const char* kind;          // what the service records
    const char* recordedName;  // event or property name
    std::string logLine;
};

const std::vector<Call>& Calls() {
    static const std::vector<Call> calls = {
        {"event", [] { AnalyticsManager::LogEvent("main_menu_loaded"); }, "event", "main_menu_loaded",
         "[AnalyticsManager] LogEvent: main_menu_loaded"},
        {"text parameter", [] { AnalyticsManager::LogEventWithParam("progress", "percent", "0.4"); }, "event",
         "progress", "[AnalyticsManager] LogEvent: progress | percent: 0.4"},
        {"integer parameter", [] { AnalyticsManager::LogEventWithParam("post_score", "score", 42); }, "event",
         "post_score", "[AnalyticsManager] LogEvent: post_score | score: 42"},
        {"parameter list",
         [] {
             // An integer, a text and a floating-point value in one list, so that each keeps its
             // own type on the way. The log line gives only their number.
             AnalyticsManager::LogEventWithParams(
                 "level_up", {{"level", 5}, {"character", "mage"}, {"hit_accuracy", 3.14}});
         },
         "event", "level_up", "[AnalyticsManager] LogEvent: level_up with 3 parameters."},
        {"user property", [] { AnalyticsManager::SetUserProperty("gold_bucket", "500-2000"); }, "user_property",
         "gold_bucket", "[AnalyticsManager] SetUserProperty: gold_bucket = 500-2000"},
    };
    return calls;
}

class AnalyticsFacadeTest : public testing_support::TestWorld {};

TEST_F(AnalyticsFacadeTest, EverythingIsDroppedSilentlyUntilTheServiceIsReady) {
    AnalyticsManager::LogEvent("app_launched");
    for (const auto& c : Calls()) c.run();
    // Run a second time because an explicit "not ready" must behave just like never having been
    // told.
    AnalyticsManager::SetServiceReady(false);  // a failed readiness check
    for (const auto& c : Calls()) c.run();
    EXPECT_FALSE(AnalyticsManager::IsReady());
    EXPECT_TRUE(engine::Analytics::Records().empty());
    EXPECT_EQ(engine::Log::Count("[AnalyticsManager] LogEvent"), 0);
    EXPECT_EQ(engine::Log::Count("[AnalyticsManager] SetUserProperty"), 0);
}

TEST_F(AnalyticsFacadeTest, OnceReadyEveryCallReachesTheServiceAndIsLogged) {
    // Sent too early on purpose: it must be lost, not held back and delivered once the service is
    // ready.
    AnalyticsManager::LogEvent("app_launched");
    AnalyticsManager::SetServiceReady(true);
    ASSERT_TRUE(AnalyticsManager::IsReady());
    for (const auto& c : Calls()) {
        // Comparing counts around each call shows that it adds exactly one record, which makes
        // back() the right one to inspect.
        size_t before = engine::Analytics::Records().size();
        c.run();
        ASSERT_EQ(engine::Analytics::Records().size(), before + 1) << c.name;
        const auto& r = engine::Analytics::Records().back();
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.name, c.recordedName) << c.name;
        EXPECT_TRUE(engine::Log::Contains(c.logLine)) << c.name;
    }
    EXPECT_TRUE(engine::Analytics::Events("app_launched").empty()) << "the boot event came too early";

    const auto list = engine::Analytics::Events("level_up").front().parameters;
    ASSERT_EQ(list.size(), 3u);
    // std::get throws if the stored type differs, so these lines check the type as well as the
    // value: int arrives as a 64-bit integer, and text and double stay as they are.
    EXPECT_EQ(std::get<int64_t>(list[0].value), 5);
    EXPECT_EQ(std::get<std::string>(list[1].value), "mage");
    EXPECT_DOUBLE_EQ(std::get<double>(list[2].value), 3.14);
    EXPECT_EQ(std::get<int64_t>(engine::Analytics::Events("post_score").front().parameters.at(0).value), 42);
}

TEST_F(AnalyticsFacadeTest, AFailingServiceIsLoggedAndNeverReachesTheCaller) {
    AnalyticsManager::SetServiceReady(true);
    // From here the service fails on each call; the manager has to catch that and log it with the
    // event or property name.
    engine::Analytics::SetFailure("quota exceeded");
    for (const auto& c : Calls()) EXPECT_NO_THROW(c.run()) << c.name;
    engine::Analytics::ClearFailure();
    EXPECT_TRUE(engine::Log::Contains("[AnalyticsManager] Error logging event level_up: quota exceeded"));
    EXPECT_TRUE(engine::Log::Contains("[AnalyticsManager] Error logging event post_score: quota exceeded"));
    EXPECT_TRUE(engine::Log::Contains("[AnalyticsManager] Error setting user property gold_bucket: quota exceeded"));
    // The success line may be written only after the service has accepted the event, otherwise the
    // log would claim something that was not sent.
    EXPECT_FALSE(engine::Log::Contains("[AnalyticsManager] LogEvent: level_up")) << "nothing was sent";
}

TEST_F(AnalyticsFacadeTest, ReadinessEndsWithTheRuntime) {
    AnalyticsManager::SetServiceReady(true);
    rt().Reset();
    EXPECT_FALSE(AnalyticsManager::IsReady());
}

TEST_F(AnalyticsFacadeTest, AppTrackingOnlySaysItIsNotNeeded) {
    // The message must appear while the component is being added; no frame is run first.
    engine::Object::Create("Tracking")->AddComponent<AppTrackingManager>();
    EXPECT_TRUE(engine::Log::Contains("App Tracking Transparency is only applicable on iOS."));
}

}  // namespace
