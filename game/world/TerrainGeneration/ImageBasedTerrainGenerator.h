#pragma once
// Heights from pictures: a height image read through the habitable curve (sea floor, lowlands,
// hills, mountains), or island stamps laid over each other with a touch of noise; and the colour
// map of a finished heightmap. Heightmaps here are indexed [row][column].
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

using HeightMap = std::vector<std::vector<float>>;  // [row][column], 0..1

class ImageBasedTerrainGenerator {
public:
    // Without a source: logged, and an all-zero map.
    static HeightMap ReadHeightsFromTexture(const engine::Texture2DPtr& source, int targetWidth, int targetHeight,
                                            bool applyPlayableCurve);
    // The source itself when its pixels can be read, else a readable copy of them.
    static engine::Texture2DPtr GetReadableTextureCopy(const engine::Texture2DPtr& source);
    static float ApplyHabitableTerrainCurve(float rawHeight);
    // Draws from the global generator seeded with `seed` and puts its state back afterwards.
    static HeightMap GenerateHybridStampHeightmap(int width, int height, float terrainWidth, float terrainLength,
                                                  int seed, const std::vector<engine::Texture2DPtr>& stamps,
                                                  float noiseBlendFactor, float noiseScale, int octaves,
                                                  engine::Vector2 offset);
    static engine::Vector2 RotateUV(engine::Vector2 uv, float angleDegrees);
    static HeightMap SmoothHeightmap(const HeightMap& heights, int width, int height, int passes);
    static engine::Texture2DPtr CreateMapTextureFromHeights(const HeightMap& heights, int texWidth, int texHeight,
                                                            float seaLevel);
};
