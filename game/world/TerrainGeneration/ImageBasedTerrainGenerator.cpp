/*
 * Turns pictures into heightmaps and a heightmap into a coloured picture. One route samples a
 * single image to the wanted size; the other lays random stamps, or a plain dome when there are
 * none, then adds noise, applies the habitable curve and smooths. Both share the curve and the
 * readable copy of a texture. The stamp route draws from the global generator, so the order of its
 * draws decides what terrain a seed gives.
 */
#include "game/world/TerrainGeneration/ImageBasedTerrainGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RandomState.h"
#include "engine/render/TextureCopy.h"
#include "game/world/TerrainGeneration/NoiseGenerator.h"

namespace {

using engine::Color;
using engine::Mathf::Clamp01;

float SmoothStep01(float t) { return t * t * (3.f - 2.f * t); }

float Grey(const Color& c) { return (c.r + c.g + c.b) / 3.f; }

// Normalised position of step i of n (0 for a single step).
float Step(int i, int n) { return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f; }

// A negative size counts as 0, which gives an empty map instead of a huge allocation.
HeightMap Zeros(int w, int h) {
    return HeightMap(static_cast<size_t>(h > 0 ? h : 0), std::vector<float>(static_cast<size_t>(w > 0 ? w : 0), 0.f));
}

Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

}  // namespace

HeightMap ImageBasedTerrainGenerator::ReadHeightsFromTexture(const engine::Texture2DPtr& source, int w, int h,
                                                             bool curve) {
    HeightMap heights = Zeros(w, h);
    if (!source) {
        engine::Log::Error("[ImageBasedTerrainGenerator] Source Texture is null!");
        return heights;
    }
    engine::Texture2DPtr readable = GetReadableTextureCopy(source);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            // The first and last cells sample exactly 0 and 1: with w = 5, column 1 reads u =
            // 0.25.
            float raw = Grey(readable->GetPixelBilinear(Step(j, w), Step(i, h)));
            heights[i][j] = curve ? ApplyHabitableTerrainCurve(raw) : Clamp01(raw);
        }
    }
    return heights;  // the copy, when one was made, goes with its last holder
}

engine::Texture2DPtr ImageBasedTerrainGenerator::GetReadableTextureCopy(const engine::Texture2DPtr& source) {
    if (!source || source->isReadable()) return source;
    return engine::ReadableCopy(*source);
}

// Four pieces: up to 0.03 the value passes unchanged, lowlands rise from 0.04 to 0.12, hills to
// 0.25 and mountains to 0.65 for a raw 1. For example 0.9 gives 0.25 + 0.15 * 1.6 = 0.49. The
// pieces meet at 0.5 and 0.75, so changing one end means changing its neighbour; at 0.03 there is
// a small step up.
float ImageBasedTerrainGenerator::ApplyHabitableTerrainCurve(float raw) {
    if (raw <= 0.03f) return raw;
    if (raw <= 0.5f) return 0.04f + 0.08f * std::pow((raw - 0.03f) / 0.47f, 1.4f);
    if (raw <= 0.75f) return 0.12f + 0.13f * SmoothStep01(Clamp01((raw - 0.5f) * 4.f));
    return 0.25f + (raw - 0.75f) * 4.f * 0.4f;
}

HeightMap ImageBasedTerrainGenerator::GenerateHybridStampHeightmap(int w, int h, float terrainWidth,
                                                                   float terrainLength, int seed,
                                                                   const std::vector<engine::Texture2DPtr>& stamps,
                                                                   float noiseBlendFactor, float noiseScale,
                                                                   int octaves, engine::Vector2 offset) {
    // A return added between here and Restore would leave the global generator on this seed for
    // the rest of the game.
    const engine::RandomState saved = engine::RandomState::Save();
    engine::Random::InitState(static_cast<uint64_t>(static_cast<int64_t>(seed)));
    HeightMap map = Zeros(w, h);

    // Empty entries are not counted. The draw loop below repeats until it hits a real stamp, and
    // ends only because at least one exists.
    int present = 0;
    for (const auto& s : stamps)
        if (s) ++present;
    if (present > 0) {
        // The upper bound is exclusive, so one to three stamps are laid, capped by the number
        // present. The same stamp can be drawn twice.
        int n = std::min(engine::Random::Range(1, 4), present);
        for (int k = 0; k < n; ++k) {
            engine::Texture2DPtr stamp;
            while (!stamp)
                stamp = stamps[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(stamps.size())))];
            engine::Texture2DPtr readable = GetReadableTextureCopy(stamp);
            // These four draws keep their order for every stamp; moving or adding one changes the
            // terrain of existing seeds.
            float scale = engine::Random::Range(0.65f, 0.95f);
            float shiftX = engine::Random::Range(-0.12f, 0.12f);
            float shiftY = engine::Random::Range(-0.12f, 0.12f);
            int quarter = engine::Random::Range(0, 4);
            for (int i = 0; i < h; ++i) {
                // Works backwards from the map cell to the stamp. At scale 0.8 without shift, map
                // position 0.1 reads stamp position 0 and 0.9 reads 1; cells outside that span are
                // skipped.
                float v = (Step(i, h) - 0.5f - shiftY) / scale + 0.5f;
                if (v < 0.f || v > 1.f) continue;
                for (int j = 0; j < w; ++j) {
                    float u = (Step(j, w) - 0.5f - shiftX) / scale + 0.5f;
                    if (u < 0.f || u > 1.f) continue;
                    engine::Vector2 uv = RotateUV({u, v}, static_cast<float>(quarter) * 90.f);
                    float s = Grey(readable->GetPixelBilinear(uv.x, uv.y));
                    float& c = map[i][j];
                    // Stamps only raise the ground, going 85% of the way to the brighter value:
                    // white over 0 gives 0.85, and a second white stamp lifts that to 0.9775.
                    if (s > c) c = c + (s - c) * 0.85f;
                }
            }
        }
    } else {
        // The dome is 0.8 high at the centre and sinks smoothly to 0 at 85% of half the shorter
        // side.
        float cx = static_cast<float>(w) / 2.f, cy = static_cast<float>(h) / 2.f;
        float radius = std::min(cx, cy) * 0.85f;
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) {
                float dx = static_cast<float>(j) - cx, dy = static_cast<float>(i) - cy;
                float d = radius > 0.f ? Clamp01(std::sqrt(dx * dx + dy * dy) / radius) : 1.f;
                map[i][j] = 1.f - (0.2f + 0.8f * SmoothStep01(d));
            }
        }
    }

    // The noise has its own seed, derived from the terrain's. Its map is indexed [column][row],
    // hence noise[j][i] below.
    NoiseMap noise = NoiseGenerator::GenerateNoiseMap(w, h, terrainWidth, terrainLength, seed + 999, noiseScale,
                                                      octaves, 0.5f, 2.f, offset);
    float b = Clamp01(noiseBlendFactor);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            float e = map[i][j];
            // Cells at or below 0.02 become exactly 0, so noise cannot raise specks out of the
            // open sea. Elsewhere a noise value of 0.9 at full blend adds 0.4 * 0.15 = 0.06 before
            // the curve.
            map[i][j] = e <= 0.02f ? 0.f : ApplyHabitableTerrainCurve(Clamp01(e + b * (noise[j][i] - 0.5f) * 0.15f));
        }
    }
    // Runs after the curve, so it also softens the steps left at the shore by the cut to 0 and by
    // the curve's jump.
    map = SmoothHeightmap(map, w, h, 2);
    saved.Restore();
    return map;
}

// Turns about the middle of the texture, (0.5, 0.5): at 90 degrees (1, 0.5) becomes (0.5, 1).
engine::Vector2 ImageBasedTerrainGenerator::RotateUV(engine::Vector2 uv, float angleDegrees) {
    if (engine::Mathf::Approximately(angleDegrees, 0.f)) return uv;
    float a = angleDegrees * engine::Mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    float du = uv.x - 0.5f, dv = uv.y - 0.5f;
    return {du * c - dv * s + 0.5f, du * s + dv * c + 0.5f};
}

// Each pass replaces a cell by the mean of its 3 x 3 block, reading current and writing next so
// that finished cells do not affect their neighbours. At the border only existing cells count: 4
// in a corner, 6 along an edge. The map must hold at least h rows of w cells.
HeightMap ImageBasedTerrainGenerator::SmoothHeightmap(const HeightMap& heights, int w, int h, int passes) {
    HeightMap current = heights;
    for (int p = 0; p < passes; ++p) {
        HeightMap next = current;
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) {
                float sum = 0.f;
                int count = 0;
                for (int di = -1; di <= 1; ++di) {
                    for (int dj = -1; dj <= 1; ++dj) {
                        int y = i + di, x = j + dj;
                        if (y < 0 || x < 0 || y >= h || x >= w) continue;
                        sum += current[y][x];
                        ++count;
                    }
                }
                next[i][j] = sum / static_cast<float>(count);
            }
        }
        current = std::move(next);
    }
    return current;
}

engine::Texture2DPtr ImageBasedTerrainGenerator::CreateMapTextureFromHeights(const HeightMap& heights, int W, int H,
                                                                             float sea) {
    auto tex = std::make_shared<engine::Texture2D>(W, H, engine::TextureFormat::RGBA32, false);
    // The size is read back from the texture, so the pixel array matches what it holds.
    W = tex->width();
    H = tex->height();
    int rows = static_cast<int>(heights.size());
    int cols = rows > 0 ? static_cast<int>(heights[0].size()) : 0;
    std::vector<Color> pixels(static_cast<size_t>(W) * static_cast<size_t>(H), Color(0.f, 0.f, 0.f, 1.f));
    for (int py = 0; py < H; ++py) {
        for (int px = 0; px < W; ++px) {
            float hgt = 0.f;
            if (rows > 0 && cols > 0) {
                // Takes the nearest cell without blending; an empty map leaves the height at 0.
                int r = engine::Mathf::Clamp(engine::Mathf::RoundToInt(Step(px, W) * static_cast<float>(rows - 1)), 0,
                                             rows - 1);
                int c = engine::Mathf::Clamp(engine::Mathf::RoundToInt(Step(py, H) * static_cast<float>(cols - 1)), 0,
                                             cols - 1);
                hgt = heights[r][c];
            }
            Color col;
            // The bands are tested from the lowest up, so their order matters: water, a beach 0.02
            // high, lowland, hills, mountains. The last ramp ends at 0.65, the top of the
            // habitable curve. A sea level of 0 would divide by zero, hence the test.
            if (hgt <= sea)
                col = Mix({0.1f, 0.25f, 0.55f, 1.f}, {0.2f, 0.45f, 0.75f, 1.f}, sea > 0.f ? Clamp01(hgt / sea) : 0.f);
            else if (hgt <= sea + 0.02f)
                col = {0.85f, 0.8f, 0.55f, 1.f};
            else if (hgt <= 0.14f)
                col = Mix({0.3f, 0.65f, 0.25f, 1.f}, {0.25f, 0.55f, 0.22f, 1.f}, Clamp01((hgt - sea) / 0.1f));
            else if (hgt <= 0.25f)
                col = Mix({0.2f, 0.48f, 0.2f, 1.f}, {0.45f, 0.42f, 0.35f, 1.f}, Clamp01((hgt - 0.14f) / 0.11f));
            else
                col = Mix({0.5f, 0.48f, 0.45f, 1.f}, {0.95f, 0.95f, 0.98f, 1.f}, Clamp01((hgt - 0.25f) / 0.4f));
            pixels[static_cast<size_t>(py) * static_cast<size_t>(W) + static_cast<size_t>(px)] = col;
        }
    }
    tex->SetPixels(pixels);
    tex->Apply();
    return tex;
}
