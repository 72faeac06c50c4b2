/*
 * Checks numbers read from the stores and replaces unusable ones. Positions and single floats fall
 * back to a value the caller supplies, while integers move to the nearest bound of their range;
 * each replacement logs a warning. AddCount limits a running total in the same way but logs
 * nothing.
 */
#include "game/shell/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/Stores.h"

namespace stored_values {

bool IsInWorld(const engine::Vector3& p) {
    // The finite check is needed besides the limit, because NaN compares false with everything and
    // would pass. Exactly 20000 still counts as inside.
    for (float v : {p.x, p.y, p.z})
        if (!std::isfinite(v) || std::fabs(v) > kWorldLimit) return false;
    return true;
}

engine::Vector3 PlainPosition(const std::string& keyX, const std::string& keyY, const std::string& keyZ,
                              const engine::Vector3& fallback) {
    const engine::Vector3 stored{engine::PlainStore::GetFloat(keyX, fallback.x),
                                 engine::PlainStore::GetFloat(keyY, fallback.y),
                                 engine::PlainStore::GetFloat(keyZ, fallback.z)};
    // One bad coordinate discards the other two as well.
    if (IsInWorld(stored)) return stored;
    engine::Log::Warning(
        fmt::format("[StoredValues] The stored position {}/{}/{} ({}, {}, {}) is outside the world; "
                    "using ({}, {}, {})",
                    keyX, keyY, keyZ, stored.x, stored.y, stored.z, fallback.x, fallback.y, fallback.z));
    return fallback;
}

int Clamped(const std::string& key, int value, int low, int high) {
    // `low` must not be above `high`, as std::clamp requires.
    const int kept = std::clamp(value, low, high);
    if (kept != value)
        engine::Log::Warning(
            fmt::format("[StoredValues] The stored {} {} is outside {}..{}; using {}", key, value, low, high, kept));
    return kept;
}

float Finite(const std::string& key, float value, float fallback) {
    // Replaces infinities as well as NaN, but sets no limit on size.
    if (std::isfinite(value)) return value;
    engine::Log::Warning(fmt::format("[StoredValues] The stored {} is not a number; using {}", key, fallback));
    return fallback;
}

int AddCount(int count, int amount) {
    // Widened before adding, as the int sum could overflow: 2000000000 + 1000000000 is held
    // exactly, then cut to 1000000000. Negative totals are kept down to -kMaxCount.
    const long long sum = static_cast<long long>(count) + amount;
    return static_cast<int>(std::clamp<long long>(sum, -kMaxCount, kMaxCount));
}

}  // namespace stored_values
