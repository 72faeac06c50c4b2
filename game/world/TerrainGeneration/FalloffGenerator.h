#pragma once
// Edge shaping of a generated terrain: a radial curve that is 0 in the middle and 1 at the rim.
// An island multiplies the heights by one minus it (the corners sink to the sea), a valley adds it
// (the rim rises).
#include <vector>

#include "engine/content/Register.h"

enum class FalloffType { None = 0, Island = 1, Valley = 2 };
ENGINE_ENUM_NAMES(FalloffType, "None", "Island", "Valley");

class FalloffGenerator {
public:
    // size x size, indexed [column][row]; all 0 for None.
    static std::vector<std::vector<float>> GenerateFalloffMap(int size, FalloffType type);
    // The curve at a distance from the middle (0 there, 1 at the rim).
    static float Evaluate(float value);
};
