#pragma once
// One line per message at three levels, kept in a ring buffer that tests and the log viewer read.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string stackTrace;
    int64_t frame;
    double realtime;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text, std::string_view stackTrace = {});

    // The most recent entries, oldest first.
    static const std::deque<LogEntry>& Entries();
    static bool Contains(std::string_view fragment);
    static int Count(std::string_view fragment);
    static void Clear();
    static void SetCapacity(size_t n);
    // Echo to stderr at or above this level (the runner shows warnings and errors).
    static void SetEcho(bool on, LogLevel minimum = LogLevel::Warning);
    // Listeners (the log viewer) see every entry as it is written.
    static int AddListener(std::function<void(const LogEntry&)> fn);
    static void RemoveListener(int id);
};

}  // namespace engine
