#pragma once
// Colours as hue, saturation and value, each in [0, 1], and back; alpha is carried apart.
#include "engine/core/Math.h"

namespace engine::Colors {
void RGBToHSV(const Color& c, float& h, float& s, float& v);
Color HSVToRGB(float h, float s, float v, float a = 1.f);
}  // namespace engine::Colors
