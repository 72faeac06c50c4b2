#pragma once
// The biome records of the terrain generator: where a biome sits in the climate (temperature and
// moisture), how its ground rises, how it is painted, and what grows on it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"

struct BiomeProp {
    engine::Template prefab;
    float density = 0.05f;
    float minHeight = 0.f;  // normalized terrain heights
    float maxHeight = 1.f;
    float maxSlope = 45.f;           // degrees
    float minDistance = 4.f;         // metres
    float yOffset = 0.f;             // metres
    bool spawnAsGameObject = false;  // false: a terrain tree instance
    float minScale = 0.8f;
    float maxScale = 1.2f;
};

struct BiomeConfig {
    bool isEnabled = true;
    std::string biomeName = "New Biome";
    float optimalTemperature = 0.5f;
    float optimalMoisture = 0.5f;
    float baseHeight = 0.1f;
    float heightMultiplier = 0.2f;
    float noiseScale = 150.f;
    int octaves = 4;
    bool useRidgedNoise = false;
    bool forceFlat = false;
    std::string mainLayer;  // terrain layer names; empty: none
    std::string steepLayer;
    float steepSlopeThreshold = 40.f;  // degrees
    float slopeBlend = 10.f;           // degrees
    std::vector<BiomeProp> biomeProps;
    std::vector<std::vector<float>> noiseMap;  // [column][row], filled by each generation
};

// A prop's template is "@path" and must exist; unknown members are refused.
void from_json(const nlohmann::ordered_json& j, BiomeProp& p);
void to_json(nlohmann::ordered_json& j, const BiomeProp& p);
void from_json(const nlohmann::ordered_json& j, BiomeConfig& b);
void to_json(nlohmann::ordered_json& j, const BiomeConfig& b);
