#pragma once
// Shapes the terrain it sits on from a seed: heights from blended biome noise (each point blends
// the biomes by its temperature and moisture) or from an image (a height image, or island stamps
// over noise), an island or valley rim, lakes that sink the low biomes, a 5 x 5 smoothing; then
// paints the layers by biome, slope and beach, and scatters each point's dominant-biome props.
//
// Equal seeds and settings give equal heights, weights and props. The noise maps draw from
// generators of their own; the prop scatter reseeds the global generator with the seed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "game/world/TerrainGeneration/BiomeConfig.h"
#include "game/world/TerrainGeneration/FalloffGenerator.h"
#include "game/world/TerrainGeneration/ImageBasedTerrainGenerator.h"
#include "game/world/TerrainGeneration/NoiseGenerator.h"

class TerrainGenerator : public engine::Component {
    ENGINE_COMPONENT(TerrainGenerator)
public:
    enum class ImageMapSourceType { CustomTexture = 0, StampHybridMode = 1 };

    struct PropData {
        engine::Vector2 position{0.f};  // x and z in metres within the terrain
        float radius = 0.f;
    };

    engine::Ref<engine::Terrain> terrain;  // the own terrain when unset
    int heightmapResolution = 513;
    float terrainWidth = 500.f, terrainLength = 500.f, depth = 40.f;
    bool autoRandomizeSeed = true;
    int seed = 0;
    engine::Vector2 offset{0.f};
    float temperatureScale = 800.f, moistureScale = 800.f;
    float globalTemperatureBias = 0.f, globalMoistureBias = 0.f;
    float biomeTransitionSharpness = 2.f;
    int smoothingPasses = 2;
    bool generateProps = true;
    int propPlacementStep = 2;
    std::vector<BiomeConfig> biomes;
    FalloffType falloffType = FalloffType::Island;
    std::string beachLayer;  // empty: none
    float beachHeightThreshold = 0.04f, beachBlendRange = 0.02f;
    bool useImageBasedGeneration = false;
    ImageMapSourceType imageMapSource = ImageMapSourceType::StampHybridMode;
    engine::Texture2DPtr customHeightmap;
    std::vector<engine::Texture2DPtr> islandStamps;
    float noiseBlendFactor = 0.35f;
    engine::Texture2DPtr lastGeneratedMapTexture;  // 512 x 512 colour map of the last run
    bool enableLakes = true;
    float lakeNoiseScale = 250.f, lakeThreshold = 0.55f, lakeDepth = 0.1f, lakeShoreBlend = 0.25f;

    void GenerateTerrain();
    // Weights of the given biomes at a climate point; they sum to 1.
    std::vector<float> GetBiomeWeights(float temp, float moist, const std::vector<BiomeConfig>& activeBiomes) const;
    static HeightMap SmoothHeights(const HeightMap& heights, int width, int height, int passes);
    void GenerateSplatmap(const NoiseMap& temperatureNoise, const NoiseMap& moistureNoise, const HeightMap& heights);
    void GenerateProps(const NoiseMap& temperatureNoise, const NoiseMap& moistureNoise, const HeightMap& heights);
    // Designer commands.
    void OptimizeForMobile();
    void ResetBiomesToDefault();
    void AddNewBiomes();

private:
    engine::Terrain* TheTerrain();
    void Run(engine::Terrain& t);
    float Temperature(const NoiseMap& temperature, int x, int y) const;
    float Moisture(const NoiseMap& moisture, int x, int y) const;
};
ENGINE_ENUM_NAMES(TerrainGenerator::ImageMapSourceType, "CustomTexture", "StampHybridMode");
