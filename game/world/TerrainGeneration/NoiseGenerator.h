#pragma once
// Height and climate noise for the terrain generator. Every map is indexed [column][row] and
// computed in world coordinates (metres from the middle of the area it covers), so maps of
// different resolution over the same area show the same landscape. Each call draws its octave
// offsets from a generator of its own, seeded by `seed`, and never touches the global one.
#include <vector>

#include "engine/core/Math.h"

using NoiseMap = std::vector<std::vector<float>>;  // [column][row]

class NoiseGenerator {
public:
    // Fractal Perlin noise, values in [0, 1].
    static NoiseMap GenerateNoiseMap(int mapWidth, int mapHeight, float physicalWidth, float physicalHeight, int seed,
                                     float scale, int octaves, float persistance, float lacunarity,
                                     engine::Vector2 offset);
    // Sharp crests where the noise crosses its middle, values in [0, 1].
    static NoiseMap GenerateRidgedNoiseMap(int mapWidth, int mapHeight, float physicalWidth, float physicalHeight,
                                           int seed, float scale, int octaves, float persistance, float lacunarity,
                                           engine::Vector2 offset);
    // One octave folded about its middle: low along winding lines, usable as river beds.
    static NoiseMap GenerateRiverNoiseMap(int mapWidth, int mapHeight, float physicalWidth, float physicalHeight,
                                          int seed, float scale);
};
