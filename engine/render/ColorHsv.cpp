/*
 * Converts between RGB and HSV by splitting the hue circle into six sectors, with hue scaled so
 * that a full turn is 1.
 */
#include "engine/render/ColorHsv.h"

#include <algorithm>
#include <cmath>

namespace engine::Colors {

void RGBToHSV(const Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    v = mx;
    s = mx > 0.f ? d / mx : 0.f;
    // Greys have no hue; returning 0 here also avoids dividing by a zero d.
    if (d <= 0.f) {
        h = 0.f;
        return;
    }
    if (mx == c.r)
        h = std::fmod((c.g - c.b) / d, 6.f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.f;
    else
        h = (c.r - c.g) / d + 4.f;
    h /= 6.f;
    // Hues from magenta to red come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, wrapped to
    // 0.917.
    if (h < 0.f) h += 1.f;
}

Color HSVToRGB(float h, float s, float v, float a) {
    const float c = v * s, hp = h * 6.f, x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f)), m = v - c;
    float r = 0, g = 0, b = 0;
    // Hue 1 gives hp 6 and lands in the last branch with x = 0, the same red as hue 0.
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, a};
}

}  // namespace engine::Colors
