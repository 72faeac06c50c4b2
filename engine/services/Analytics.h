#pragma once
// The analytics service and its crash-reporting companion, as a local recorder: every call is kept
// in memory (for tests) and appended as one JSON line to "analytics.jsonl" in the persistent data
// folder. Nothing leaves the machine.
//
// The start-up dependency check answers through the main-thread queue; tests choose its outcome.
// Everything, the chosen outcome included, returns to its defaults at Runtime::Reset.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// How a finished dependency check ended.
struct DependencyCheckResult {
    enum class Outcome { Completed, Faulted, Cancelled };
    Outcome outcome = Outcome::Completed;
    DependencyStatus status = DependencyStatus::Available;  // meaningful when Completed
    std::string error;                                     // the failure's message when Faulted
};

// What the next dependency checks do (a test setting).
struct DependencyCheckScript {
    enum class Mode { Answer, Fail, Cancel, ThrowAtStart, NeverAnswer };
    Mode mode = Mode::Answer;
    DependencyStatus status = DependencyStatus::Available;  // the answer, for Mode::Answer
    std::string error = "Dependency check failed";         // Fail and ThrowAtStart
    double delaySeconds = 0;                               // unscaled real seconds before the answer
};

enum class AnalyticsLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// One recorded call. `kind` is "check", "event", "user_property", "collection", "log_level",
// "crash_key" or "crash_log"; `value` holds the property value, the key's value, the log line, the
// level name, "true"/"false" for collection, or the check's answer.
struct AnalyticsRecord {
    std::string kind;
    std::string name;
    std::string value;
    std::vector<AnalyticsParameter> parameters;
    double realtime = 0;  // unscaled seconds of the frame loop
    std::string ToJsonLine() const;
};

class Analytics {
public:
    using CheckCallback = std::function<void(const DependencyCheckResult&)>;

    // Starts the dependency check; the callback runs later on the main thread (never inside this
    // call). With ThrowAtStart this throws std::runtime_error and the callback never runs.
    static void CheckDependencies(CheckCallback callback);
    static void SetCheckScript(DependencyCheckScript script);

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameter, int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameter, int value) {
        LogEvent(name, parameter, static_cast<int64_t>(value));
    }
    static void LogEvent(const std::string& name, const std::string& parameter, const char* value) {
        LogEvent(name, parameter, std::string(value));
    }
    static void LogEvent(const std::string& name, const std::string& parameter, double value);
    static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetLogLevel(AnalyticsLogLevel level);

    static bool collectionEnabled();
    static AnalyticsLogLevel logLevel();

    // A test setting: while set, every recording call throws std::runtime_error(message) after
    // nothing was recorded, as a failing service would.
    static void SetFailure(const std::string& message);
    static void ClearFailure();

    static const std::vector<AnalyticsRecord>& Records();
    // Recorded events named so, oldest first.
    static std::vector<AnalyticsRecord> Events(const std::string& name);
    static const AnalyticsRecord* LastEvent();
    static std::string FilePath();
};

class CrashReports {
public:
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void Log(const std::string& message);
};

}  // namespace engine
