#pragma once
// Colour over 0..1 from colour keys and alpha keys, blended between keys or held (Fixed: a key's
// value holds from the previous key's time up to its own). Authored as
//   {"mode": "Blend", "colorKeys": [{"color": [1, 0, 0], "time": 0}, ...],
//    "alphaKeys": [{"alpha": 1, "time": 0}, ...]}
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
    Color color = Colors::white;
    float time = 0.f;
};
struct GradientAlphaKey {
    float alpha = 1.f;
    float time = 0.f;
};
enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colorKeys{{Colors::white, 0.f}, {Colors::white, 1.f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.f, 0.f}, {1.f, 1.f}};

    // Keys are kept sorted by time.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float t) const;
};

void from_json(const Json& j, Gradient& g);  // throws std::runtime_error naming the fault
void to_json(Json& j, const Gradient& g);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GradientMode, "Blend", "Fixed");
