#pragma once
// Number texts as the interface shows them.
#include <cstdint>
#include <string>

namespace engine::Format {
// 1234567 -> "1.234.567"
std::string Thousands(int64_t value);
// Fixed decimals, halves rounded to even: Fixed(2.5, 0) == "2", Fixed(0.125, 2) == "0.12".
std::string Fixed(double value, int decimals);
// Shortest text that reads back as the same float ("1.5", "0.1", "3").
std::string Float(float value);
}  // namespace engine::Format
