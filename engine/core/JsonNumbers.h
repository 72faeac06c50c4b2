#pragma once
// Numbers read from JSON into C++ arithmetic types. A JSON text can hold any double or 64-bit
// integer, and converting one outside the target's range (1e30 into an int, 1e39 into a float) is
// undefined behaviour, not a large value; these say false instead, and the caller refuses the
// value as it refuses one of the wrong kind.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/core/Registry.h"

namespace engine {

// A whole-number type: an integer within its range, or a floating number whose whole part is (the
// fraction dropped, as a plain conversion drops it). False, `out` untouched, for anything else.
template <class I>
bool JsonToInt(const Json& j, I& out) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    using L = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(L::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if constexpr (std::is_signed_v<I>) {
            if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) return false;
        } else {
            if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())) return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double t = std::trunc(j.get<double>());
        // Both bounds are exact doubles: the lowest value (0 or a power of two) and one past the
        // highest (a power of two; for 64-bit types the highest itself rounds up to it).
        const double low = static_cast<double>(L::min()), pastHigh = static_cast<double>(L::max()) + 1.0;
        if (!(t >= low && t < pastHigh)) return false;  // NaN fails both
        out = static_cast<I>(t);
        return true;
    }
    return false;
}

// A float or double: a finite number within its range. False, `out` untouched, otherwise.
template <class F>
bool JsonToFloat(const Json& j, F& out) {
    static_assert(std::is_floating_point_v<F>);
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) return false;
    out = static_cast<F>(d);
    return true;
}

}  // namespace engine
