#pragma once
// Values that belong to the build, not to the code: cipher keys, initialisation vectors, service
// addresses. They are set when the game is configured (cmake/BuildSettings.cmake, which gives each
// a development default) and read here by name. Never log or show what Get returns.
#include <optional>
#include <string>
#include <string_view>

namespace engine::BuildSettings {

// The value of a setting, or none for a name the build does not define.
std::optional<std::string> Get(std::string_view name);

}  // namespace engine::BuildSettings
