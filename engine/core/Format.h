#pragma once
// Number texts as the interface shows them, and the splitting of field texts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::Format {
// 1234567 -> "1.234.567"
std::string Thousands(int64_t value);
// Fixed decimals, halves rounded to even: Fixed(2.5, 0) == "2", Fixed(0.125, 2) == "0.12".
std::string Fixed(double value, int decimals);
// Shortest text that reads back as the same float ("1.5", "0.1", "3").
std::string Float(float value);
// The fields between separators, empty ones kept: Split("a||b", '|') == {"a", "", "b"}; "" gives {""}.
std::vector<std::string> Split(const std::string& text, char separator);
// A whole decimal number filling the whole text (an optional '-', no spaces); false otherwise.
bool TryParseInt(const std::string& text, int& out);
// Fills "{0}", "{1}", ... with the given texts (every occurrence; marks without a text stay).
std::string Indexed(std::string format, std::initializer_list<std::string> args);
}  // namespace engine::Format
