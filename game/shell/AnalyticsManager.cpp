/*
 * Forwards events and user properties to engine::Analytics behind one file-local flag, g_ready.
 * SetServiceReady sets the flag and, on its first call, registers a hook that clears it before a
 * runtime reset; the logging methods return at once while it is false. Past that check, each hands
 * its service call and the matching info line to Guarded, with an error prefix naming the event or
 * property.
 */
#include "game/shell/AnalyticsManager.h"

#include <exception>

#include <fmt/format.h>
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {
bool g_ready = false;

// Runs one service call; a failing service is logged and never reaches the caller.
template <class F>
void Guarded(const std::string& errorPrefix, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::Error(errorPrefix + e.what());
    } catch (...) {
        // Catches thrown values that do not derive from std::exception; without this they would
        // pass through to the game code that logged the event.
        engine::Log::Error(errorPrefix + "unknown error");
    }
}
}  // namespace

void AnalyticsManager::EnsureResetHook() {
    // The local static outlives a runtime reset, so the hook is added once however often
    // SetServiceReady is called.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::Runtime::onBeforeReset.Add([] { g_ready = false; });
}

void AnalyticsManager::SetServiceReady(bool ready) {
    EnsureResetHook();
    g_ready = ready;
    engine::Log::Info(std::string("[AnalyticsManager] Service ready: ") + (ready ? "true" : "false"));
}

bool AnalyticsManager::IsReady() { return g_ready; }

void AnalyticsManager::LogEvent(const std::string& eventName) {
    // Tested before the prefix string is built, so a dropped event costs almost nothing. Nothing
    // is queued: an event logged too early is lost even if the service becomes ready later.
    if (!g_ready) return;
    Guarded("[AnalyticsManager] Error logging event " + eventName + ": ", [&] {
        engine::Analytics::LogEvent(eventName);
        // Comes after the service call inside the same guard, so this line appears only when that
        // call returned without throwing.
        engine::Log::Info("[AnalyticsManager] LogEvent: " + eventName);
    });
}

void AnalyticsManager::LogEventWithParam(const std::string& eventName, const std::string& paramName,
                                         const std::string& paramValue) {
    if (!g_ready) return;
    Guarded("[AnalyticsManager] Error logging event " + eventName + ": ", [&] {
        engine::Analytics::LogEvent(eventName, paramName, paramValue);
        engine::Log::Info("[AnalyticsManager] LogEvent: " + eventName + " | " + paramName + ": " + paramValue);
    });
}

void AnalyticsManager::LogEventWithParam(const std::string& eventName, const std::string& paramName,
                                         int64_t paramValue) {
    if (!g_ready) return;
    Guarded("[AnalyticsManager] Error logging event " + eventName + ": ", [&] {
        engine::Analytics::LogEvent(eventName, paramName, paramValue);
        engine::Log::Info(fmt::format("[AnalyticsManager] LogEvent: {0} | {1}: {2}", eventName, paramName, paramValue));
    });
}

void AnalyticsManager::LogEventWithParams(const std::string& eventName, const std::vector<Parameter>& parameters) {
    if (!g_ready) return;
    Guarded("[AnalyticsManager] Error logging event " + eventName + ": ", [&] {
        engine::Analytics::LogEvent(eventName, parameters);
        // Logs only the number of parameters, so three of them give "with 3 parameters." and their
        // names and values stay out of the log.
        engine::Log::Info(
            fmt::format("[AnalyticsManager] LogEvent: {0} with {1} parameters.", eventName, parameters.size()));
    });
}

void AnalyticsManager::SetUserProperty(const std::string& propertyName, const std::string& value) {
    if (!g_ready) return;
    Guarded("[AnalyticsManager] Error setting user property " + propertyName + ": ", [&] {
        engine::Analytics::SetUserProperty(propertyName, value);
        engine::Log::Info("[AnalyticsManager] SetUserProperty: " + propertyName + " = " + value);
    });
}
