/*
 * Builds a square map of edge weights by passing each cell's distance from the middle through an
 * S-shaped curve.
 */
#include "game/world/TerrainGeneration/FalloffGenerator.h"

#include <algorithm>
#include <cmath>

std::vector<std::vector<float>> FalloffGenerator::GenerateFalloffMap(int size, FalloffType type) {
    // A negative size gives an empty map.
    size = std::max(size, 0);
    std::vector<std::vector<float>> map(static_cast<size_t>(size), std::vector<float>(static_cast<size_t>(size), 0.f));
    if (type == FalloffType::None) return map;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            float x = static_cast<float>(i) / static_cast<float>(size) * 2.f - 1.f;
            float y = static_cast<float>(j) / static_cast<float>(size) * 2.f - 1.f;
            // Corners lie up to 1.41 from the middle, so the distance is capped at 1, where the
            // curve ends.
            float f = Evaluate(std::min(1.f, std::sqrt(x * x + y * y)));
            map[i][j] = type == FalloffType::Valley ? f : 1.f - f;
        }
    }
    return map;
}

float FalloffGenerator::Evaluate(float value) {
    const float a = 3.f, b = 2.2f;
    float p = std::pow(value, a);
    // At 1 the second term is 0 and the result 1; at 0.5 it is 0.125 / (0.125 + 1.331), about
    // 0.09, so the middle stays nearly untouched.
    return p / (p + std::pow(b - b * value, a));
}
