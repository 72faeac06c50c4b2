/*
 * Builds the maps by sampling Perlin noise at world positions. Grid turns a cell index into
 * metres, OctaveOffsets turns the seed into one shift per octave, and AmplitudeSum gives the fixed
 * range by which the two fractal maps are normalized. Because that range depends on the parameters
 * and not on the values found, a point gets the same height whatever the map's resolution. No
 * state is kept between calls.
 */
#include "game/world/TerrainGeneration/NoiseGenerator.h"

#include <cmath>

#include "engine/core/Random.h"

namespace {

// Spreads the samples so that the first and last lie on the edges of the area. Five samples over
// 100 m give a step of 25 and positions -50, -25, 0, 25, 50; three samples give -50, 0, 50, which
// are among the same points. A single sample avoids the division by zero and sits at -50.
struct Grid {
    float stepX, stepY, halfW, halfH;
    Grid(int w, int h, float pw, float ph)
        : stepX(w > 1 ? pw / static_cast<float>(w - 1) : pw),
          stepY(h > 1 ? ph / static_cast<float>(h - 1) : ph),
          halfW(pw / 2.f),
          halfH(ph / 2.f) {}
    float wx(int x) const { return static_cast<float>(x) * stepX - halfW; }
    float wy(int y) const { return static_cast<float>(y) * stepY - halfH; }
};

// Each octave takes two draws, x before y, so adding octaves leaves the shifts of the earlier ones
// as they were. Swapping the draws would change the landscape of every seed. Note the signs:
// offset.x is added and offset.y is subtracted.
std::vector<engine::Vector2> OctaveOffsets(int seed, int octaves, engine::Vector2 offset) {
    engine::Rng prng(static_cast<uint64_t>(static_cast<int64_t>(seed)));
    std::vector<engine::Vector2> out;
    for (int k = 0; k < octaves; ++k) {
        float ox = offset.x + static_cast<float>(prng.Range(-10000, 10000));
        float oy = static_cast<float>(prng.Range(-10000, 10000)) - offset.y;
        out.push_back({ox, oy});
    }
    return out;
}

// Negative sizes become zero, which matches the callers' loops: they do not run for such sizes.
NoiseMap MakeMap(int w, int h) {
    return NoiseMap(static_cast<size_t>(w > 0 ? w : 0), std::vector<float>(static_cast<size_t>(h > 0 ? h : 0), 0.f));
}

// The largest total the octaves can reach: three octaves at persistance 0.5 give 1 + 0.5 + 0.25 =
// 1.75. No octaves give 0, which callers must test before dividing.
float AmplitudeSum(int octaves, float persistance) {
    float sum = 0.f, a = 1.f;
    for (int k = 0; k < octaves; ++k) {
        sum += a;
        a *= persistance;
    }
    return sum;
}

}  // namespace

NoiseMap NoiseGenerator::GenerateNoiseMap(int mapWidth, int mapHeight, float physicalWidth, float physicalHeight,
                                          int seed, float scale, int octaves, float persistance, float lacunarity,
                                          engine::Vector2 offset) {
    std::vector<engine::Vector2> offsets = OctaveOffsets(seed, octaves, offset);
    // Keeps the divisions below finite and positive when the scale is zero or negative.
    if (scale <= 0.f) scale = 0.0001f;
    NoiseMap map = MakeMap(mapWidth, mapHeight);
    Grid g(mapWidth, mapHeight, physicalWidth, physicalHeight);
    // Octaves rarely peak together, so only three quarters of the full range is mapped to [0, 1]
    // and the rest is clamped. With a sum of 1.75, m is 1.3125: v = 0 gives 0.5, and v = 1.3125 or
    // more gives 1.
    float m = 0.75f * AmplitudeSum(octaves, persistance);
    for (int y = 0; y < mapHeight; ++y) {
        for (int x = 0; x < mapWidth; ++x) {
            float amplitude = 1.f, frequency = 1.f, v = 0.f;
            for (int k = 0; k < octaves; ++k) {
                float n = engine::Mathf::PerlinNoise(g.wx(x) / scale * frequency + offsets[k].x,
                                                     g.wy(y) / scale * frequency + offsets[k].y);
                // Moves the noise from [0, 1] to [-1, 1], so an octave can lower the ground as
                // well as raise it.
                v += amplitude * (2.f * n - 1.f);
                amplitude *= persistance;
                frequency *= lacunarity;
            }
            map[x][y] = m > 0.f ? engine::Mathf::Clamp01((v + m) / (2.f * m)) : 0.5f;
        }
    }
    return map;
}

NoiseMap NoiseGenerator::GenerateRidgedNoiseMap(int mapWidth, int mapHeight, float physicalWidth, float physicalHeight,
                                                int seed, float scale, int octaves, float persistance, float lacunarity,
                                                engine::Vector2 offset) {
    std::vector<engine::Vector2> offsets = OctaveOffsets(seed, octaves, offset);
    if (scale <= 0.f) scale = 0.0001f;
    NoiseMap map = MakeMap(mapWidth, mapHeight);
    Grid g(mapWidth, mapHeight, physicalWidth, physicalHeight);
    float sum = AmplitudeSum(octaves, persistance);
    for (int y = 0; y < mapHeight; ++y) {
        for (int x = 0; x < mapWidth; ++x) {
            float amplitude = 1.f, frequency = 1.f, weight = 1.f, v = 0.f;
            for (int k = 0; k < octaves; ++k) {
                float n = engine::Mathf::PerlinNoise(g.wx(x) / scale * frequency + offsets[k].x,
                                                     g.wy(y) / scale * frequency + offsets[k].y);
                // Folds the noise about 0.5, where the crest of 1 lies, down to 0 at both ends.
                // The power narrows the crests: n = 0.25 folds to 0.5 and becomes about 0.41.
                float r = std::pow(1.f - std::fabs(2.f * n - 1.f), 1.3f);
                v += amplitude * weight * r;
                // Carries this octave's height into the next, so fine detail gathers on crests and
                // fades in valleys. From a weight of 1, r = 0.41 leaves about 0.81, while r of 0.5
                // or more keeps the full 1.
                weight = engine::Mathf::Clamp01(weight * r * 2.f);
                amplitude *= persistance;
                frequency *= lacunarity;
            }
            map[x][y] = sum > 0.f ? engine::Mathf::Clamp01(v / sum) : 0.f;
        }
    }
    return map;
}

NoiseMap NoiseGenerator::GenerateRiverNoiseMap(int mapWidth, int mapHeight, float physicalWidth, float physicalHeight,
                                               int seed, float scale) {
    // One octave is asked for, so element 0 exists. The shift equals the first octave of the other
    // maps when they use the same seed and a zero offset.
    engine::Vector2 o = OctaveOffsets(seed, 1, {0.f, 0.f})[0];
    if (scale <= 0.f) scale = 0.0001f;
    NoiseMap map = MakeMap(mapWidth, mapHeight);
    Grid g(mapWidth, mapHeight, physicalWidth, physicalHeight);
    // The result is 0 where the noise is exactly 0.5 and grows to either side: 0.25 and 0.75 both
    // give 0.5.
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x)
            map[x][y] =
                std::fabs(engine::Mathf::PerlinNoise(g.wx(x) / scale + o.x, g.wy(y) / scale + o.y) - 0.5f) * 2.f;
    return map;
}
