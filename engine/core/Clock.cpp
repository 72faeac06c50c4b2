/*
 * Converts between tick counts and calendar dates, reads and writes them as text, and supplies the
 * current time. Dates pass through a count of days since 1970, with one function for each
 * direction, so the two must stay exact inverses. A DateTime does not record whether it is UTC or
 * local; callers must keep track. The clock follows the system until Set or Advance freezes it,
 * after which the three variables below supply both time and offset.
 */
#include "engine/core/Clock.h"

#include <cctype>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
// g_utc and g_offset have meaning only while this is true.
bool g_fixed = false;
DateTime g_utc{};
int64_t g_offset = 0;

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Years are counted from March here, which puts the leap day last. Day 0 becomes 719468: era
    // 4, day 135080 of the era, year 369 of the era and day 306 of that year, which comes out as
    // 1970-01-01.
    z += 719468;
    // Division truncates towards zero, so a negative count is shifted first to land in the earlier
    // era.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February belong to the year before, matching the March start in CivilFromDays.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
int64_t UnixDays(const DateTime& t) {
    int64_t s = (t.ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
    // Second -1 gives -86400 / 86400 = -1, the day before the epoch, where plain division would
    // give day 0.
    return s >= 0 ? s / 86400 : (s - 86399) / 86400;
}
}  // namespace

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(UnixDays(*this), y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(UnixDays(*this), y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(UnixDays(*this), y, m, d);
    return d;
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
    return buf;
}

std::string DateTime::ToIso8601() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

bool DateTime::TryParse(const std::string& text, DateTime& out) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char sep = 0;
    // Three fields are enough: a time that is absent stays at zero, and the separator may be any
    // character.
    int n = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d", &y, &mo, &d, &sep, &h, &mi, &s);
    // Years outside 1..9999 have no ticks in range (a stored "202027-01-01" would overflow them).
    if (n < 3 || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 60)
        return false;
    int64_t days = DaysFromCivil(y, mo, d);
    // A second of 60 is accepted and carries into the next minute. On failure, out is left
    // untouched.
    out.ticks = UnixEpochTicks + (days * 86400 + h * 3600 + mi * 60 + s) * TicksPerSecond;
    return true;
}

// The offset is only printed, not applied, so the ticks must already be local. An offset of -5400
// is written as "-01:30".
std::string DateTime::ToLocalRoundTrip(int64_t offsetSeconds) const {
    const int64_t fraction = ((ticks % TicksPerSecond) + TicksPerSecond) % TicksPerSecond;
    const int64_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02lld:%02lld", Year(), Month(), Day(),
                  Hour(), Minute(), Second(), static_cast<long long>(fraction), offsetSeconds < 0 ? '-' : '+',
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return buf;
}

bool DateTime::TryParseAsLocal(const std::string& text, DateTime& out) {
    DateTime at;
    if (!TryParse(text, at)) return false;
    // After the seconds: an optional fraction, then "Z", "+hh:mm" or "-hh:mm" (or nothing).
    size_t i = text.find(':');
    if (i != std::string::npos) i = text.find(':', i + 1);
    // Skips the second colon and two digits of seconds; a text without two colons is treated as
    // having no fraction or zone.
    size_t end = i == std::string::npos ? text.size() : i + 3;
    int64_t fraction = 0, scale = TicksPerSecond;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            // The seventh digit brings scale down to 1, and later digits are skipped. ".25" adds
            // 2000000 + 500000 ticks.
            if (scale > 1) {
                scale /= 10;
                fraction += (text[end] - '0') * scale;
            }
            ++end;
        }
    }
    at.ticks += fraction;
    const std::string zone = end < text.size() ? text.substr(end) : std::string();
    if (zone.empty()) {
        out = at;
        return true;
    }
    int64_t offset = 0;
    if (zone != "Z") {
        int hh = 0, mm = 0;
        char sign = 0;
        if (std::sscanf(zone.c_str(), "%c%d:%d", &sign, &hh, &mm) < 2 || (sign != '+' && sign != '-') || hh < 0 ||
            hh > 14 || mm < 0 || mm > 59)
            return false;
        offset = (sign == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
    }
    // Taking off the text's own offset gives UTC, and adding ours gives local time: 10:00 at
    // +02:00 becomes 11:00 where the local offset is 10800 seconds.
    out = at.AddSeconds(static_cast<double>(Clock::LocalOffsetSeconds() - offset));
    return true;
}

DateTime Clock::UtcNow() {
    if (g_fixed) return g_utc;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    // A microsecond is ten ticks.
    return {DateTime::UnixEpochTicks + us * 10};
}

int64_t Clock::LocalOffsetSeconds() {
    if (g_fixed) return g_offset;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

DateTime Clock::Now() { return UtcNow().AddSeconds(static_cast<double>(LocalOffsetSeconds())); }

void Clock::Set(const DateTime& utc, int64_t localOffsetSeconds) {
    g_fixed = true;
    g_utc = utc;
    g_offset = localOffsetSeconds;
}
void Clock::Advance(double seconds) {
    // Advancing a running clock first freezes it at the present moment, so from then on time moves
    // only through Advance or Set.
    if (!g_fixed) Set(UtcNow(), LocalOffsetSeconds());
    g_utc = g_utc.AddSeconds(seconds);
}
void Clock::UseSystemClock() { g_fixed = false; }
bool Clock::IsFixed() { return g_fixed; }

}  // namespace engine
