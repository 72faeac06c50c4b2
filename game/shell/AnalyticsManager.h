#pragma once
// The one door for analytics: events, events with parameters and user properties, handed to the
// platform's analytics service. Every call is dropped silently until the start-up code has told
// the facade that the service is ready, and a failing service never reaches the caller.
// Main thread only; the ready flag returns to false at Runtime::Reset.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Analytics.h"

class AnalyticsManager {
public:
    using Parameter = engine::AnalyticsParameter;

    // Called once at boot with the outcome of the service's dependency check.
    static void SetServiceReady(bool ready);
    static bool IsReady();

    static void LogEvent(const std::string& eventName);
    static void LogEventWithParam(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue);
    static void LogEventWithParam(const std::string& eventName, const std::string& paramName,
                                  const char* paramValue) {
        LogEventWithParam(eventName, paramName, std::string(paramValue ? paramValue : ""));
    }
    static void LogEventWithParam(const std::string& eventName, const std::string& paramName, int64_t paramValue);
    static void LogEventWithParam(const std::string& eventName, const std::string& paramName, int paramValue) {
        LogEventWithParam(eventName, paramName, static_cast<int64_t>(paramValue));
    }
    static void LogEventWithParams(const std::string& eventName, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& propertyName, const std::string& value);

private:
    static void EnsureResetHook();
};
