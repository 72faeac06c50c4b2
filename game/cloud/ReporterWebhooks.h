#pragma once
// Reports one log entry, with the game's and the device's state, as JSON to a Discord and a Slack
// webhook: each post goes only to an address that is set, both run at once, and neither retries.
//
// The rule a reader must not break: the two addresses carry the webhooks' tokens, so they are never
// logged or shown; a failed post logs its error with the address taken out.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// The log viewer's kinds of entry, by their values.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// One entry of the log viewer as it is reported.
struct ReportedLog {
    LogType logType = LogType::Log;
    std::string condition;  // the logged text
    std::string stacktrace;
};

class ReporterWebhooks : public engine::Component {
    ENGINE_COMPONENT(ReporterWebhooks)
public:
    static constexpr size_t kStackTraceLimit = 800;  // characters sent before "... (truncated)"

    std::string discordWebhookUrl;
    std::string slackWebhookUrl;

    // The values of one report, computed once for both bodies.
    struct ReportData {
        std::string title, message, stackTrace, scene, memory, userData;
        std::string model, os, ram, gpu, resolution, battery;
        int discordColor = 0;
        std::string slackColor;
    };

    void SendReport(const ReportedLog& entry, const std::string& scene, float memory, const std::string& userData);
    static std::string EscapeJson(const std::string& text);

    static ReportData BuildReportData(const ReportedLog& entry, const std::string& scene, float memory,
                                      const std::string& userData);
    static std::string BuildDiscordJson(const ReportData& data);
    static std::string BuildSlackJson(const ReportData& data);
    // The battery level as a percentage, halves to the even neighbour; a negative level (no
    // battery) gives "Unknown (Desktop/Editor)".
    static std::string BatteryText(float level);

private:
    engine::Routine Post(std::string service, std::string url, std::string json);
};
