/*
 * Records analytics and crash-report calls locally: each entry point builds an AnalyticsRecord,
 * and Record stamps it, appends it to the JSON-lines file and keeps it in memory for the query
 * methods. Events, properties, settings and crash entries pass ThrowIfFailing first, so a
 * simulated failure leaves neither a record nor a changed setting. The dependency check instead
 * follows the stored script and answers later through ServiceClock. All state sits in the one
 * object behind S(), which returns to its defaults when ServiceClock resets.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceClock.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

// Runs during static initialisation for its side effect, so DataFolder knows the file name without
// a call from elsewhere; nothing reads the constant.
[[maybe_unused]] const bool kFileRegistered = DataFolder::RegisterOwnFile("analytics.jsonl");

struct State {
    DependencyCheckScript script;
    std::vector<AnalyticsRecord> records;
    bool collection = true;
    AnalyticsLogLevel level = AnalyticsLogLevel::Info;
    bool failing = false;
    std::string failure;
};

// The first call creates the state and registers the reset hook once. The hook assigns a fresh
// State to the same object, so the reference from Records() still names a live vector after a
// reset, while pointers to its elements do not survive.
State& S() {
    static State s;
    static bool hooked = [] {
        ServiceClock::OnReset([] { S() = State{}; });
        return true;
    }();
    (void)hooked;
    return s;
}

const char* LevelName(AnalyticsLogLevel l) {
    switch (l) {
        case AnalyticsLogLevel::Verbose: return "Verbose";
        case AnalyticsLogLevel::Debug: return "Debug";
        case AnalyticsLogLevel::Info: return "Info";
        case AnalyticsLogLevel::Warning: return "Warning";
        case AnalyticsLogLevel::Error: return "Error";
        case AnalyticsLogLevel::Assert: return "Assert";
    }
    return "Unknown";
}

// Takes the record by value because it completes and then moves it. The time is set before the
// line is written, and the move comes last since ToJsonLine still needs the contents.
void Record(AnalyticsRecord r) {
    r.realtime = ServiceClock::Now();
    std::string path = Analytics::FilePath();
    {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << r.ToJsonLine() << '\n';
        out.flush();
        // A failed open or write costs only the line on disk; the record still reaches the
        // in-memory list.
        if (!out) Log::Warning("[Analytics] Could not append to " + path);
    }
    S().records.push_back(std::move(r));
}

void ThrowIfFailing() {
    if (S().failing) throw std::runtime_error(S().failure);
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "Unknown";
}

// Keys keep their insertion order, and empty fields are left out, so a property set to an empty
// text has no "value" key. The UTC time is read here rather than stored, so serialising a kept
// record again gives a new time.
std::string AnalyticsRecord::ToJsonLine() const {
    nlohmann::ordered_json j;
    j["utc"] = Clock::UtcNow().ToIso8601();
    j["realtime"] = realtime;
    j["kind"] = kind;
    if (!name.empty()) j["name"] = name;
    if (!value.empty()) j["value"] = value;
    if (!parameters.empty()) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        // The visitor keeps the stored type, so 3 is written as a number and "3" as a string. Two
        // parameters of the same name share one key, and the later one wins.
        for (auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        j["params"] = std::move(params);
    }
    // Texts from the game may hold broken UTF-8; they are written with replacement characters
    // rather than lost.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Analytics::CheckDependencies(CheckCallback callback) {
    // Works on a copy, so a script set while an answer is pending affects only later checks.
    const DependencyCheckScript script = S().script;
    using Mode = DependencyCheckScript::Mode;
    if (script.mode == Mode::ThrowAtStart) {
        Record({"check", "", "threw: " + script.error, {}});
        throw std::runtime_error(script.error);
    }
    Record({"check", "", "started", {}});
    // The callback is dropped here; the "started" record is the only trace of the check.
    if (script.mode == Mode::NeverAnswer) return;
    DependencyCheckResult result;
    switch (script.mode) {
        case Mode::Fail:
            result.outcome = DependencyCheckResult::Outcome::Faulted;
            result.error = script.error;
            break;
        case Mode::Cancel: result.outcome = DependencyCheckResult::Outcome::Cancelled; break;
        default: result.status = script.status; break;
    }
    ServiceClock::After(script.delaySeconds, [result, callback = std::move(callback)] {
        std::string answer = result.outcome == DependencyCheckResult::Outcome::Faulted   ? "faulted: " + result.error
                             : result.outcome == DependencyCheckResult::Outcome::Cancelled ? "cancelled"
                                                                                           : DependencyStatusName(result.status);
        // Recorded before the callback runs, so code in the callback already finds the answer in
        // Records().
        Record({"check", "", answer, {}});
        if (callback) callback(result);
    });
}

void Analytics::SetCheckScript(DependencyCheckScript script) { S().script = std::move(script); }

void Analytics::LogEvent(const std::string& name) { LogEvent(name, std::vector<AnalyticsParameter>{}); }

void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    LogEvent(name, std::vector<AnalyticsParameter>{{parameter, value}});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    LogEvent(name, std::vector<AnalyticsParameter>{{parameter, value}});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, double value) {
    LogEvent(name, std::vector<AnalyticsParameter>{{parameter, value}});
}

// The other overloads end here, so the failure test and the recording happen once per event.
void Analytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    ThrowIfFailing();
    Record({"event", name, "", parameters});
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    ThrowIfFailing();
    Record({"user_property", name, value, {}});
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    ThrowIfFailing();
    S().collection = enabled;
    Record({"collection", "", enabled ? "true" : "false", {}});
}

void Analytics::SetLogLevel(AnalyticsLogLevel level) {
    ThrowIfFailing();
    S().level = level;
    Record({"log_level", "", LevelName(level), {}});
}

bool Analytics::collectionEnabled() { return S().collection; }
AnalyticsLogLevel Analytics::logLevel() { return S().level; }

void Analytics::SetFailure(const std::string& message) {
    S().failing = true;
    S().failure = message;
}
void Analytics::ClearFailure() { S().failing = false; }

const std::vector<AnalyticsRecord>& Analytics::Records() { return S().records; }

std::vector<AnalyticsRecord> Analytics::Events(const std::string& name) {
    std::vector<AnalyticsRecord> out;
    for (auto& r : S().records)
        if (r.kind == "event" && r.name == name) out.push_back(r);
    return out;
}

// Walks back from the newest record and skips other kinds. The pointer leads into the record list:
// the next recorded call may reallocate it and a reset empties it, so copy what must last.
const AnalyticsRecord* Analytics::LastEvent() {
    auto& rs = S().records;
    for (auto it = rs.rbegin(); it != rs.rend(); ++it)
        if (it->kind == "event") return &*it;
    return nullptr;
}

std::string Analytics::FilePath() { return Paths::PersistentData() + "/analytics.jsonl"; }

// Setting the same key again adds another record rather than replacing the first.
void CrashReports::SetCustomKey(const std::string& key, const std::string& value) {
    ThrowIfFailing();
    Record({"crash_key", key, value, {}});
}

void CrashReports::Log(const std::string& message) {
    ThrowIfFailing();
    Record({"crash_log", "", message, {}});
}

}  // namespace engine
