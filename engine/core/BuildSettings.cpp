/*
 * Finds a setting by exact name in a table fixed at compile time, scanning from the front so that
 * the first match wins.
 */
#include "engine/core/BuildSettings.h"

#include <utility>

namespace engine::BuildSettings {
namespace {
constexpr std::pair<std::string_view, std::string_view> kSettings[] = {
#include "engine/core/BuildSettingsValues.inc"
};
}  // namespace

std::optional<std::string> Get(std::string_view name) {
    for (const auto& [key, value] : kSettings)
        if (key == name) return std::string(value);
    return std::nullopt;
}

}  // namespace engine::BuildSettings
