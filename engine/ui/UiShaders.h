#pragma once
// The interface shaders the hosts know how to draw, by name. A graphic whose `material` names one is
// drawn by it with the graphic's `materialFloats` as parameters:
//   "UI/CircularUI": cuts the image to a circle of radius `_Radius` (in the image's normalized
//   coordinates, corrected by `_AspectRatio`) when `_ShapeMode` is 0, or to a rectangle with corners of
//   radius `_CornerRadius` when it is 1, with an edge softened over `_Feather`.
#include <string_view>

namespace engine::UiShaders {

inline constexpr std::string_view kCircular = "UI/CircularUI";

inline bool Exists(std::string_view name) { return name == kCircular; }

}  // namespace engine::UiShaders
