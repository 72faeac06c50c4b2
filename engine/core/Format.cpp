#include "engine/core/Format.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::Format {

bool TryParseInt(const std::string& text, int& out) {
    int value = 0;
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || stop != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string Thousands(int64_t value) {
    bool neg = value < 0;
    uint64_t v = neg ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    std::string digits = std::to_string(v), out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<size_t>(i)];
        int left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += '.';
    }
    return neg ? "-" + out : out;
}

std::string Fixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    // Round in decimal on the exact binary value: scale, round half to even, then print.
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    double r = std::nearbyint(scaled);
    // A product like 0.125 * 100 is exact, so a true tie is seen as one.
    char buf[64];
    std::string s;
    // to_chars prints exactly as printf's "%.*f" does, without the format parsing (damage numbers
    // are made many times a frame); printf keeps the cases it cannot fit or that are not numbers.
    const double shown = r / scale;
    auto [end, ec] = std::isfinite(shown)
                         ? std::to_chars(buf, buf + sizeof buf - 1, shown, std::chars_format::fixed, decimals)
                         : std::to_chars_result{buf, std::errc::value_too_large};
    if (ec == std::errc()) {
        s.assign(buf, end);
    } else {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
        s = buf;
    }
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        bool allZero = true;
        for (char c : s)
            if (c >= '1' && c <= '9') allZero = false;
        if (allZero) s.erase(0, 1);
    }
    return s;
}

std::string Float(float value) {
    // The shortest text that reads back as the same float, in plain decimals where those are no
    // longer than the exponent form ("100", not "1e+02").
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

std::string Indexed(std::string format, std::initializer_list<std::string> args) {
    int i = 0;
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        for (size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at + arg.size()))
            format.replace(at, mark.size(), arg);
    }
    return format;
}

}  // namespace engine::Format
