#pragma once
// Checks for values read back from the stores, made where they are used. A store file can hold
// anything (an old build's bug, a hand edit, a damaged disk): a position that is not finite or lies
// far outside any scene would strand the hero for good, and a count past what the formulas carry
// overflows them. Such a value is replaced (and logged) before it reaches the game.
#include <string>

#include "engine/core/Math.h"

namespace stored_values {

// No scene reaches this far from its origin on any axis.
inline constexpr float kWorldLimit = 20000.f;
// The highest level the experience formula L * (15 L + 80) carries in an int, with room to spare.
inline constexpr int kMaxLevel = 10000;
// The largest amount kept for gold, gems, experience, points, potions and kill counts: well below
// the int limit, so that adding any reward to it cannot overflow.
inline constexpr int kMaxCount = 1000000000;

bool IsInWorld(const engine::Vector3& position);

// The position stored under the three plain-store keys, or `fallback` (the scene's spawn point)
// when a key is missing, or the stored point is not finite or lies outside the world.
engine::Vector3 PlainPosition(const std::string& keyX, const std::string& keyY, const std::string& keyZ,
                              const engine::Vector3& fallback);

// `value` kept within [low, high]; a value outside is logged with its key.
int Clamped(const std::string& key, int value, int low, int high);
// A float read from a store that must be finite: `fallback` (logged) when it is not.
float Finite(const std::string& key, float value, float fallback);

// `count` + `amount`, never past kMaxCount (kill counters and other running totals).
int AddCount(int count, int amount);

}  // namespace stored_values
