#pragma once
// Wall-clock time for the few rules that need it (timestamps, the daily reward). Game code reads
// it only here, so tests can set it.
#include <cstdint>
#include <string>

namespace engine {

// A point in time as 100 ns ticks since 0001-01-01 00:00, the form saved timestamps use.
struct DateTime {
    int64_t ticks = 0;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    static DateTime FromUnixSeconds(double s) {
        return {UnixEpochTicks + static_cast<int64_t>(s * static_cast<double>(TicksPerSecond))};
    }
    static DateTime FromTicks(int64_t t) { return {t}; }
    double ToUnixSeconds() const { return static_cast<double>(ticks - UnixEpochTicks) / TicksPerSecond; }
    DateTime AddSeconds(double s) const { return {ticks + static_cast<int64_t>(s * TicksPerSecond)}; }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
    double SecondsSince(const DateTime& earlier) const {
        return static_cast<double>(ticks - earlier.ticks) / TicksPerSecond;
    }
    DateTime Date() const { return {ticks - ticks % (86400 * TicksPerSecond)}; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks / (3600 * TicksPerSecond)) % 24); }
    int Minute() const { return static_cast<int>((ticks / (60 * TicksPerSecond)) % 60); }
    int Second() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
    // "yyyy-MM-dd HH:mm:ss" and ISO 8601 "yyyy-MM-ddTHH:mm:ssZ".
    std::string ToString() const;
    std::string ToIso8601() const;
    static bool TryParse(const std::string& text, DateTime& out);
    // A local time with its offset from UTC, "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm" (seven fraction
    // digits, the offset as +hh:mm or -hh:mm).
    std::string ToLocalRoundTrip(int64_t offsetSeconds) const;
    // Reads a date and time leniently (any form TryParse reads, fractions and an offset or "Z"
    // optional) and gives it as local time of the current zone (Clock::LocalOffsetSeconds); a
    // text without an offset is taken as local already.
    static bool TryParseAsLocal(const std::string& text, DateTime& out);
    auto operator<=>(const DateTime&) const = default;
};

class Clock {
public:
    static DateTime UtcNow();
    static DateTime Now();  // local time: UTC plus the local offset
    static int64_t LocalOffsetSeconds();
    // Tests fix the clock; Advance moves a fixed clock forward.
    static void Set(const DateTime& utc, int64_t localOffsetSeconds = 0);
    static void Advance(double seconds);
    static void UseSystemClock();
    static bool IsFixed();
};

}  // namespace engine
