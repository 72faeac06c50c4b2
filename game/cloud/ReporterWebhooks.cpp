/*
 * Turns one log entry into a report and posts it as JSON to the Discord and Slack webhooks that
 * are set. SendReport collects the entry and device facts once into a ReportData, each builder
 * formats that same data for its service, and a coroutine per service sends the body and logs the
 * outcome. ReportData holds raw text; escaping happens in the builders, piece by piece, as the
 * JSON is put together by hand.
 */
#include "game/cloud/ReporterWebhooks.h"

#include <cmath>
#include <utility>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/services/Http.h"
#include "engine/ui/Screen.h"

ENGINE_REGISTER(ReporterWebhooks) {}

namespace {

std::string LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enum, which is then named by its number.
    return std::to_string(static_cast<int>(type));
}

// The first n characters of a UTF-8 text (a character is never cut in two); whether it was longer.
bool CutCharacters(const std::string& text, size_t n, std::string& out) {
    // Counts lead bytes only. Cutting "aéb" to 2 passes 'a' and both bytes of 'é', then stops at
    // 'b' and returns the first three bytes; "aé" with the same limit comes back whole, with
    // false.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (count == n) {
            out = text.substr(0, i);
            return true;
        }
        ++count;
    }
    out = text;
    return false;
}

// A run of backticks inside a code block would end it early and let the rest be read as markup:
// a zero-width space after every backtick that another one follows keeps any run below three.
std::string BreakFences(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '`' && i + 1 < text.size() && text[i + 1] == '`') out += "\xE2\x80\x8B";
    }
    return out;
}

// Takes text that is already escaped. The order matters: escaping drops control characters, which
// can bring two backticks together, so the runs are broken afterwards.
std::string Wrapped(const std::string& escaped) { return "```" + BreakFences(escaped) + "```"; }

// Adds the quotes and nothing else; the caller must have escaped the text.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// One field object of either body: {"<nameKey>": "...","value": "...","<flagKey>": true|false}.
std::string Field(const char* nameKey, const std::string& name, const std::string& value, const char* flagKey,
                  bool flag) {
    // Name and value go in as they are, so a value must arrive escaped. The key names are
    // parameters because the services differ: "name" and "inline" for Discord, "title" and "short"
    // for Slack.
    return std::string("{\"") + nameKey + "\": " + Quoted(name) + ",\"value\": " + Quoted(value) + ",\"" + flagKey +
           "\": " + (flag ? "true" : "false") + "}";
}

// The error text of a failed post, without the address (which holds the webhook's token).
std::string Redacted(std::string error, const std::string& url) {
    // An empty search text matches at every position, so the loop below would never end.
    if (url.empty()) return error;
    for (size_t at = error.find(url); at != std::string::npos; at = error.find(url, at))
        error.replace(at, url.size(), "<webhook address>");
    return error;
}

}  // namespace

// Gives the inside of a JSON string, without the quotes around it. Apply it once per piece of
// text: a second pass would double the backslashes of the first.
std::string ReporterWebhooks::EscapeJson(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // The cast matters where char is signed: bytes of a multi-byte UTF-8 character
                // would be negative there, and would be dropped as control characters.
                if (static_cast<unsigned char>(c) >= 32) out += c;  // other control characters are dropped
        }
    }
    return out;
}

std::string ReporterWebhooks::BatteryText(float level) {
    if (level < 0.f) return "Unknown (Desktop/Editor)";
    // A half goes to the even neighbour: 0.125 is 12.5 and gives "12%", while 0.375 is 37.5 and
    // gives "38%". A negative level never gets here, as it means no reading.
    const double percent = engine::Mathf::RoundHalfEven(static_cast<double>(level) * 100.0);
    return std::to_string(static_cast<long long>(percent)) + "%";
}

ReporterWebhooks::ReportData ReporterWebhooks::BuildReportData(const ReportedLog& entry, const std::string& scene,
                                                               float memory, const std::string& userData) {
    ReportData d;
    d.title = "[" + LogTypeName(entry.logType) + "] Game Log Report";
    d.message = entry.condition;
    std::string trace;
    // The marker is added after the cut, so a shortened trace runs past kStackTraceLimit by the
    // marker's length.
    if (CutCharacters(entry.stacktrace, kStackTraceLimit, trace)) trace += "\n... (truncated)";
    d.stackTrace = trace;
    d.scene = scene;
    d.memory = engine::Format::Fixed(static_cast<double>(memory), 2);
    d.userData = userData;
    d.model = engine::Application::deviceModel;
    d.os = engine::Application::operatingSystem;
    d.ram = std::to_string(engine::Application::systemMemorySize) + " MB";
    d.gpu = engine::Application::graphicsDeviceName;
    d.resolution = std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
    d.battery = BatteryText(engine::Application::batteryLevel);
    switch (entry.logType) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception:
            // The two fields hold one colour in two notations: 16007006 is 0xF43F5E. The pairs
            // below match in the same way, so change both together.
            d.discordColor = 16007006;
            d.slackColor = "#f43f5e";
            break;
        case LogType::Warning:
            d.discordColor = 16498468;
            d.slackColor = "#fbbf24";
            break;
        default:
            d.discordColor = 2282478;
            d.slackColor = "#22d3ee";
    }
    return d;
}

std::string ReporterWebhooks::BuildDiscordJson(const ReportData& d) {
    // The "\\n" separators are already JSON escapes, so each inserted text is escaped on its own
    // and the finished string is not escaped again. Memory goes in as it is, being a formatted
    // number.
    const std::string status = "**Scene:** " + EscapeJson(d.scene) + "\\n**RAM Usage:** " + d.memory +
                               " MB\\n**User Data:** " + EscapeJson(d.userData);
    const std::string specs = "**Model:** " + EscapeJson(d.model) + "\\n**OS:** " + EscapeJson(d.os) + "\\n**RAM:** " +
                              d.ram + "\\n**GPU:** " + EscapeJson(d.gpu) + "\\n**Res:** " + d.resolution +
                              "\\n**Battery:** " + d.battery;
    return "{\"embeds\": [{\"title\": " + Quoted(EscapeJson(d.title)) +
           ",\"color\": " + std::to_string(d.discordColor) + ",\"fields\": [" +
           Field("name", "Log Message", Wrapped(EscapeJson(d.message)), "inline", false) + "," +
           Field("name", "Stack Trace", Wrapped(EscapeJson(d.stackTrace)), "inline", false) + "," +
           Field("name", "Game Status", status, "inline", true) + "," +
           Field("name", "Device Specs", specs, "inline", true) +
           "],\"footer\": {\"text\": \"Larkspire RPG - Cihaz İçi Hata Bildirimi\"}}]}";
}

std::string ReporterWebhooks::BuildSlackJson(const ReportData& d) {
    // Single asterisks mark bold in Slack where Discord takes double ones.
    const std::string status =
        "*Scene:* " + EscapeJson(d.scene) + "\\n*RAM Usage:* " + d.memory + " MB\\n*User:* " + EscapeJson(d.userData);
    const std::string specs = "*Model:* " + EscapeJson(d.model) + "\\n*OS:* " + EscapeJson(d.os) + "\\n*RAM:* " +
                              d.ram + "\\n*GPU:* " + EscapeJson(d.gpu) + "\\n*Battery:* " + d.battery;
    // Here the colour is a quoted hex string, while the Discord body carries it as a bare number.
    return "{\"attachments\": [{\"title\": " + Quoted(EscapeJson(d.title)) + ",\"color\": " + Quoted(d.slackColor) +
           ",\"fields\": [" + Field("title", "Log Message", Wrapped(EscapeJson(d.message)), "short", false) + "," +
           Field("title", "Stack Trace", Wrapped(EscapeJson(d.stackTrace)), "short", false) + "," +
           Field("title", "Game Status", status, "short", true) + "," +
           Field("title", "Device Specs", specs, "short", true) +
           "],\"footer\": \"Larkspire RPG - Slack Hata Bildirimi\"}]}";
}

void ReporterWebhooks::SendReport(const ReportedLog& entry, const std::string& scene, float memory,
                                  const std::string& userData) {
    // With no address there is nowhere to send, so it warns and stops before gathering device
    // data.
    if (discordWebhookUrl.empty() && slackWebhookUrl.empty()) {
        engine::Log::Warning(
            "[ReporterWebhooks] Both Discord and Slack Webhook URLs are empty. Please configure them in the "
            "inspector.");
        return;
    }
    const ReportData data = BuildReportData(entry, scene, memory, userData);
    // Each service gets its own body and coroutine, so a failure at one does not hold back the
    // other.
    if (!discordWebhookUrl.empty()) StartCoroutine(Post("Discord", discordWebhookUrl, BuildDiscordJson(data)));
    if (!slackWebhookUrl.empty()) StartCoroutine(Post("Slack", slackWebhookUrl, BuildSlackJson(data)));
}

// The strings are taken by value because the coroutine outlives the call that started it;
// references could dangle once it suspends.
engine::Routine ReporterWebhooks::Post(std::string service, std::string url, std::string json) {
    // The body is moved into the request, but `url` is kept, since the failure branch needs it to
    // blank the address out of the error text.
    auto request = engine::Http::Post(url, std::move(json), {"Content-Type: application/json"});
    co_await engine::WaitFor(request);
    if (request->Succeeded())
        engine::Log::Info("[ReporterWebhooks] Log successfully reported to " + service + ".");
    else
        engine::Log::Error("[ReporterWebhooks] " + service + " Webhook failed: " + Redacted(request->error, url));
}
