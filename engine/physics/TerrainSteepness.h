#pragma once
// The slope of a terrain's height field in degrees (0 flat, towards 90 a wall) at normalised
// coordinates, from its interpolated normal.
#include <cmath>

#include "engine/physics/TerrainData.h"

namespace engine {

inline float TerrainSteepness(const TerrainData& data, float nx, float nz) {
    Vector3 n = data.GetInterpolatedNormal(nx, nz);
    return std::acos(Mathf::Clamp(n.y, -1.f, 1.f)) * Mathf::Rad2Deg;
}

}  // namespace engine
