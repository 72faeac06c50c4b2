/*
 * Keeps the program's log in one function-local static that each Log method reaches through S().
 * The three level shortcuts go through Write, which stamps an entry with frame and time, echoes it
 * if asked, stores it, drops the oldest ones over capacity and then tells the listeners.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Time.h"

namespace engine {
namespace {
struct LogState {
    std::deque<LogEntry> entries;
    size_t capacity = 4096;
    bool echo = false;
    LogLevel echoLevel = LogLevel::Warning;
    std::vector<std::pair<int, std::function<void(const LogEntry&)>>> listeners;
    int nextId = 1;
};
LogState& S() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text, std::string_view stackTrace) {
    auto& s = S();
    LogEntry e{level, std::string(text), std::string(stackTrace), Time::frameCount, Time::realtimeSinceStartup};
    // The enumerators rise with severity, so their numbers can be compared: with echoLevel Warning
    // (1), Info (0) is not echoed.
    if (s.echo && static_cast<int>(level) >= static_cast<int>(s.echoLevel))
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), e.text.c_str());
    s.entries.push_back(std::move(e));
    while (s.entries.size() > s.capacity) s.entries.pop_front();
    if (!s.listeners.empty()) {
        // Calling from a copy lets a listener add or remove listeners without breaking this loop;
        // one removed meanwhile is still called for this entry.
        auto copy = s.listeners;
        for (auto& [id, fn] : copy) {
            try { fn(s.entries.back()); } catch (...) {}
        }
    }
}

const std::deque<LogEntry>& Log::Entries() { return S().entries; }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

// Counts entries, not occurrences: a text holding the fragment twice adds one.
int Log::Count(std::string_view fragment) {
    int n = 0;
    for (auto& e : S().entries)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::Clear() { S().entries.clear(); }
// At least 1, so Write's trimming leaves the new entry for the listeners.
void Log::SetCapacity(size_t n) { S().capacity = n == 0 ? 1 : n; }
void Log::SetEcho(bool on, LogLevel minimum) {
    S().echo = on;
    S().echoLevel = minimum;
}
int Log::AddListener(std::function<void(const LogEntry&)> fn) {
    int id = S().nextId++;
    S().listeners.emplace_back(id, std::move(fn));
    return id;
}
void Log::RemoveListener(int id) {
    auto& l = S().listeners;
    std::erase_if(l, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
