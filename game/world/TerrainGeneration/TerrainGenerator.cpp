/*
 * Builds a terrain from a seed in one run: noise or images become a height field, which then
 * drives layer painting and prop scatter. GenerateTerrain narrows the biome list to the enabled
 * entries, Run does the work, and the full list is put back at the end. Temperature and moisture
 * maps are the shared thread: the same weight function reads them for heights, paint and props, so
 * the three agree on which biome owns a spot. Heights must be in the terrain data before painting
 * and scattering, since both measure slope there. Noise and falloff maps are indexed [x][y],
 * height maps [y][x].
 */
#include "game/world/TerrainGeneration/TerrainGenerator.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/TerrainSteepness.h"

ENGINE_REGISTER(TerrainGenerator) {
    t.Field("terrain", &TerrainGenerator::terrain)
        .Field("heightmapResolution", &TerrainGenerator::heightmapResolution)
        .Field("terrainWidth", &TerrainGenerator::terrainWidth)
        .Field("terrainLength", &TerrainGenerator::terrainLength)
        .Field("depth", &TerrainGenerator::depth)
        .Field("autoRandomizeSeed", &TerrainGenerator::autoRandomizeSeed)
        .Field("seed", &TerrainGenerator::seed)
        .Field("offset", &TerrainGenerator::offset)
        .Field("temperatureScale", &TerrainGenerator::temperatureScale)
        .Field("moistureScale", &TerrainGenerator::moistureScale)
        .Field("globalTemperatureBias", &TerrainGenerator::globalTemperatureBias)
        .Field("globalMoistureBias", &TerrainGenerator::globalMoistureBias)
        .Field("biomeTransitionSharpness", &TerrainGenerator::biomeTransitionSharpness)
        .Field("smoothingPasses", &TerrainGenerator::smoothingPasses)
        .Field("generateProps", &TerrainGenerator::generateProps)
        .Field("propPlacementStep", &TerrainGenerator::propPlacementStep)
        .Field("biomes", &TerrainGenerator::biomes)
        .Field("falloffType", &TerrainGenerator::falloffType)
        .Field("beachLayer", &TerrainGenerator::beachLayer)
        .Field("beachHeightThreshold", &TerrainGenerator::beachHeightThreshold)
        .Field("beachBlendRange", &TerrainGenerator::beachBlendRange)
        .Field("useImageBasedGeneration", &TerrainGenerator::useImageBasedGeneration)
        .Field("imageMapSource", &TerrainGenerator::imageMapSource)
        .Field("noiseBlendFactor", &TerrainGenerator::noiseBlendFactor)
        .Field("enableLakes", &TerrainGenerator::enableLakes)
        .Field("lakeNoiseScale", &TerrainGenerator::lakeNoiseScale)
        .Field("lakeThreshold", &TerrainGenerator::lakeThreshold)
        .Field("lakeDepth", &TerrainGenerator::lakeDepth)
        .Field("lakeShoreBlend", &TerrainGenerator::lakeShoreBlend)
        .Method("GenerateTerrain", &TerrainGenerator::GenerateTerrain)
        .Method("OptimizeForMobile", &TerrainGenerator::OptimizeForMobile)
        .Method("ResetBiomesToDefault", &TerrainGenerator::ResetBiomesToDefault)
        .Method("AddNewBiomes", &TerrainGenerator::AddNewBiomes);
}

namespace {

using engine::Mathf::Clamp01;

// Eases 0..1 with a flat slope at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
// The input must already be clamped.
float SmoothStep01(float t) { return t * t * (3.f - 2.f * t); }

// Index 0 maps to 0 and n - 1 to exactly 1, so grids of different sizes share their corners. A
// single-sample grid gives 0 instead of dividing by zero.
float Normalized(int i, int n) { return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f; }

// Nearest sample of n to a normalised position (halves to even).
int NearestSample(float t, int n) {
    // With n = 513, t = 0.5 gives sample 256 and t = 1 gives 512; the clamp keeps the index valid
    // for a t outside 0..1.
    return engine::Mathf::Clamp(engine::Mathf::RoundToInt(t * static_cast<float>(n - 1)), 0, n - 1);
}

struct DefaultBiome {
    const char* name;
    float noiseScale, temperature, moisture, baseHeight, heightMultiplier;
    bool ridged;
};

// Row order matters: AddNewBiomes appends the rows from index 5 on, so a row inserted before that
// point changes what it adds. Values follow the field order of DefaultBiome.
constexpr DefaultBiome kDefaultBiomes[] = {
    {"Meadows (Merkez)", 200, 0.5f, 0.5f, 0.05f, 0.04f, false},
    {"Black Forest", 300, 0.3f, 0.6f, 0.06f, 0.07f, false},
    {"Swamp (Bataklık)", 150, 0.6f, 0.9f, -0.02f, 0.02f, false},
    {"Mountains (Dağlar)", 800, 0.1f, 0.5f, 0.15f, 0.4f, true},
    {"Plains (Uzak Ovalar)", 400, 0.8f, 0.3f, 0.08f, 0.03f, false},
    {"Desert (Çöl)", 600, 0.9f, 0.1f, 0.07f, 0.15f, false},
    {"Tundra (Buzul Diyarı)", 300, 0.05f, 0.3f, 0.06f, 0.03f, false},
    {"Jungle (Yağmur Ormanı)", 250, 0.7f, 0.8f, 0.05f, 0.1f, false},
    {"Volcanic (Kül Diyarı)", 700, 1.f, 0.2f, 0.1f, 0.25f, true},
    {"Magic Forest (Büyülü Orman)", 200, 0.4f, 0.7f, 0.05f, 0.06f, false},
};

// Copies only what the table holds; layers, props, octaves and the other settings stay as a new
// BiomeConfig has them.
BiomeConfig MakeDefault(const DefaultBiome& d) {
    BiomeConfig b;
    b.biomeName = d.name;
    b.noiseScale = d.noiseScale;
    b.optimalTemperature = d.temperature;
    b.optimalMoisture = d.moisture;
    b.baseHeight = d.baseHeight;
    b.heightMultiplier = d.heightMultiplier;
    b.useRidgedNoise = d.ridged;
    return b;
}

// Inverse-distance weighting in the temperature/moisture plane. With sharpness 2, biomes at
// distances 0.1 and 0.2 score about 100 and 25, which normalise to 0.8 and 0.2; a higher sharpness
// favours the nearest biome more. The result goes into a caller-owned vector so that the
// per-sample loops can reuse its storage.
void WeightsInto(float temp, float moist, const std::vector<BiomeConfig>& biomes, float sharpness,
                 std::vector<float>& out) {
    out.resize(biomes.size());
    float sum = 0.f;
    for (size_t i = 0; i < biomes.size(); ++i) {
        float dt = temp - biomes[i].optimalTemperature, dm = moist - biomes[i].optimalMoisture;
        float d = std::sqrt(dt * dt + dm * dm);
        // The small term keeps the division finite when the climate hits a biome's optimum
        // exactly; that biome then scores about ten million and takes practically all the weight.
        out[i] = 1.f / (std::pow(d, sharpness) + 0.0000001f);
        sum += out[i];
    }
    if (sum > 0.f)
        for (float& w : out) w /= sum;
}

}  // namespace

// An assigned terrain wins over the one on this object. The result can be null, so callers test
// it.
engine::Terrain* TerrainGenerator::TheTerrain() {
    if (engine::Terrain* t = terrain.Get()) return t;
    return gameObject()->GetComponent<engine::Terrain>();
}

// The bias is added on reading and the map stays raw, so heights, paint and props all see the same
// shifted climate. Noise 0.7 with bias 0.4 clamps to 1.
float TerrainGenerator::Temperature(const NoiseMap& temperature, int x, int y) const {
    return Clamp01(temperature[x][y] + globalTemperatureBias);
}

float TerrainGenerator::Moisture(const NoiseMap& moisture, int x, int y) const {
    return Clamp01(moisture[x][y] + globalMoistureBias);
}

// Returns a fresh vector on each call, in the order of activeBiomes; an empty list gives an empty
// result. The loops in this class call WeightsInto directly to avoid that allocation.
std::vector<float> TerrainGenerator::GetBiomeWeights(float temp, float moist,
                                                     const std::vector<BiomeConfig>& activeBiomes) const {
    std::vector<float> w;
    WeightsInto(temp, moist, activeBiomes, biomeTransitionSharpness, w);
    return w;
}

void TerrainGenerator::GenerateTerrain() {
    engine::Terrain* t = TheTerrain();
    if (!t) {
        engine::Log::Error("Terrain or TerrainData is missing!");
        return;
    }
    t->drawInstanced = true;
    if (biomes.empty()) {
        engine::Log::Warning("No biomes configured!");
        return;
    }
    // Drawn before any noise is made, because each map and the prop scatter derive from this one
    // value. The drawn seed stays in the field, so the run can be repeated by turning the
    // randomising off.
    if (autoRandomizeSeed) seed = engine::Random::Range(-100000, 100000);

    // Only the enabled biomes take part; the whole list (with the noise the run made) comes back
    // however the run ends.
    std::vector<BiomeConfig> all = std::move(biomes);
    // Original positions of the enabled biomes. With three biomes and the second disabled it holds
    // 0 and 2, and the working list has two entries.
    std::vector<size_t> taking;
    biomes.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].isEnabled) continue;
        taking.push_back(i);
        biomes.push_back(all[i]);
    }
    // Declared after the two locals it refers to, so its destructor runs while they are still
    // alive. It covers the early return below as well as the normal end of Run.
    struct Restore {
        TerrainGenerator& g;
        std::vector<BiomeConfig>& all;
        const std::vector<size_t>& taking;
        ~Restore() {
            // Working entry k goes back to the slot it was copied from, taking its new noiseMap
            // along; disabled entries were never touched.
            for (size_t k = 0; k < taking.size() && k < g.biomes.size(); ++k) all[taking[k]] = std::move(g.biomes[k]);
            g.biomes = std::move(all);
        }
    } restore{*this, all, taking};
    if (biomes.empty()) {
        engine::Log::Warning("No active biomes configured! Lütfen en az bir biyomu aktif (isEnabled = true) yapın.");
        return;
    }
    Run(*t);
}

// Expects biomes to hold only the enabled entries and not to be empty, which GenerateTerrain
// ensures. The order is maps, terrain size, heights, smoothing, paint, props.
void TerrainGenerator::Run(engine::Terrain& t) {
    // The lower bound of 2 gives every grid two distinct edges. The clamped value goes to the
    // terrain, while the field keeps what was set.
    const int R = engine::Mathf::Clamp(heightmapResolution, 2, 4097);
    const float W = terrainWidth, L = terrainLength;
    for (size_t i = 0; i < biomes.size(); ++i) {
        BiomeConfig& b = biomes[i];
        // The index counts enabled biomes only. Disabling an earlier biome therefore shifts the
        // seeds, and so the shapes, of those after it.
        int s = seed + static_cast<int>(i);
        b.noiseMap =
            b.useRidgedNoise
                ? NoiseGenerator::GenerateRidgedNoiseMap(R, R, W, L, s, b.noiseScale, b.octaves, 0.5f, 2.f, offset)
                : NoiseGenerator::GenerateNoiseMap(R, R, W, L, s, b.noiseScale, b.octaves, 0.5f, 2.f, offset);
    }
    // Climate maps share the size and offset of the biome maps, so one [x][y] pair addresses the
    // same spot in all of them. They are made in image mode too, since painting and props need
    // them.
    NoiseMap temperature =
        NoiseGenerator::GenerateNoiseMap(R, R, W, L, seed + 100, temperatureScale, 2, 0.5f, 2.f, offset);
    NoiseMap moisture = NoiseGenerator::GenerateNoiseMap(R, R, W, L, seed + 200, moistureScale, 2, 0.5f, 2.f, offset);
    // Filled only when enableLakes is set; the lake code tests that flag before indexing it.
    NoiseMap lakes;
    if (enableLakes)
        lakes = NoiseGenerator::GenerateNoiseMap(R, R, W, L, seed + 300, lakeNoiseScale, 3, 0.5f, 2.f, offset);
    std::vector<std::vector<float>> falloff;
    if (falloffType != FalloffType::None) falloff = FalloffGenerator::GenerateFalloffMap(R, falloffType);

    auto data = t.data();
    // The terrain's collider stands on the same field, so walking and navigation follow the shape.
    if (auto* collider = t.gameObject()->GetComponent<engine::TerrainCollider>()) collider->terrainData = data;
    t.heightmapResolution = R;
    t.size = {W, depth, L};
    data->size = t.size;
    // Must precede the height copy further down, which writes R * R values by flat index.
    data->Resize(R);

    // The island rim multiplies and any other falloff adds: height 0.3 with falloff 0.5 becomes
    // 0.15 on an island and 0.8 otherwise. An empty map means no rim, and the clamp applies either
    // way.
    auto shape = [&](float h, int x, int y) {
        if (!falloff.empty()) h = falloffType == FalloffType::Island ? h * falloff[x][y] : h + falloff[x][y];
        return Clamp01(h);
    };
    HeightMap heights;
    if (useImageBasedGeneration) {
        // Stamps are also the fallback when a custom texture is selected but none is assigned. The
        // biome noise and the lakes do not shape the heights in this branch.
        heights = imageMapSource == ImageMapSourceType::StampHybridMode || !customHeightmap
                      ? ImageBasedTerrainGenerator::GenerateHybridStampHeightmap(R, R, W, L, seed, islandStamps,
                                                                                 noiseBlendFactor, 300.f, 4, offset)
                      : ImageBasedTerrainGenerator::ReadHeightsFromTexture(customHeightmap, R, R, true);
        for (int y = 0; y < R; ++y)
            for (int x = 0; x < R; ++x) heights[y][x] = shape(heights[y][x], x, y);
    } else {
        heights.assign(static_cast<size_t>(R), std::vector<float>(static_cast<size_t>(R), 0.f));
        std::vector<float> w;
        for (int y = 0; y < R; ++y) {
            for (int x = 0; x < R; ++x) {
                // Reuses w for each sample, so the vector is allocated once rather than R * R
                // times.
                WeightsInto(Temperature(temperature, x, y), Moisture(moisture, x, y), biomes, biomeTransitionSharpness,
                            w);
                float h = 0.f;
                for (size_t i = 0; i < biomes.size(); ++i) {
                    // Skips biomes whose share is too small to matter, which saves the noise
                    // lookup.
                    if (w[i] <= 0.001f) continue;
                    const BiomeConfig& b = biomes[i];
                    // Each biome proposes its own height and the weights mix them. With noise 0.5,
                    // a 0.05 base and 0.04 multiplier give 0.07, a 0.15 base and 0.4 multiplier
                    // give 0.35; weighted 0.8 and 0.2 the point lands at 0.126.
                    h += w[i] * (b.baseHeight + (b.forceFlat ? 0.f : b.noiseMap[x][y] * b.heightMultiplier));
                }
                if (enableLakes && lakes[x][y] > lakeThreshold) {
                    // How far the lake noise is past the threshold, as a share of the shore width.
                    // With threshold 0.55 and blend 0.25, noise 0.675 gives 0.5.
                    float s = lakeShoreBlend != 0.f ? Clamp01((lakes[x][y] - lakeThreshold) / lakeShoreBlend) : 0.f;
                    float k = 0.f;
                    // Sums the weight of low-lying biomes, so a lake fades out as high ground
                    // takes over. The bound is inclusive.
                    for (size_t i = 0; i < biomes.size(); ++i)
                        if (biomes[i].baseHeight <= 0.15f) k += w[i];
                    // With k = 0.8, s = 0.5 and lakeDepth 0.1 the ground drops by 0.04. The drop
                    // may push h below 0; shape clamps it afterwards.
                    h -= k * SmoothStep01(s) * lakeDepth;
                }
                heights[y][x] = shape(h, x, y);
            }
        }
    }
    // Smoothing comes after the rim and lakes so that their edges soften too, and before the map
    // texture, paint and props so that these use the final heights.
    heights = SmoothHeights(heights, R, R, smoothingPasses);
    lastGeneratedMapTexture =
        ImageBasedTerrainGenerator::CreateMapTextureFromHeights(heights, 512, 512, beachHeightThreshold);

    // Turns the nested rows into the terrain's flat layout, where sample (x, y) sits at y * R + x.
    for (int y = 0; y < R; ++y)
        for (int x = 0; x < R; ++x)
            data->heights[static_cast<size_t>(y) * static_cast<size_t>(R) + static_cast<size_t>(x)] =
                Clamp01(heights[y][x]);
    // Raised once the whole field is written, so a reader that goes by the version does not meet a
    // half-written one.
    ++data->version;
    // Both calls read slopes from the terrain data just written, so they cannot move above the
    // copy.
    GenerateSplatmap(temperature, moisture, heights);
    GenerateProps(temperature, moisture, heights);
}

// Box blur over a 5 x 5 window cut off at the borders: an inner sample averages 25 values, a
// corner 9. The division uses the actual count, so edges do not sink. Zero or negative passes
// return the input unchanged, as does a map with fewer rows than height.
HeightMap TerrainGenerator::SmoothHeights(const HeightMap& heights, int width, int height, int passes) {
    HeightMap current = heights;
    if (static_cast<int>(current.size()) < height) return current;
    HeightMap next = current;
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.f;
                int count = 0;
                for (int yy = std::max(0, y - 2); yy <= std::min(height - 1, y + 2); ++yy) {
                    for (int xx = std::max(0, x - 2); xx <= std::min(width - 1, x + 2); ++xx) {
                        sum += current[yy][xx];
                        ++count;
                    }
                }
                next[y][x] = sum / static_cast<float>(count);
            }
        }
        // Each pass reads one buffer and writes the other, so already smoothed neighbours never
        // feed into the same pass. The swap makes the result the next pass's input.
        std::swap(current, next);
    }
    return current;
}

// Computes a weight per layer for each alphamap cell: biome weights, split by slope, then covered
// by beach. The alphamap and heightmap may differ in resolution, so positions go through 0..1.
void TerrainGenerator::GenerateSplatmap(const NoiseMap& temperatureNoise, const NoiseMap& moistureNoise,
                                        const HeightMap& heights) {
    engine::Terrain* t = TheTerrain();
    if (!t || heights.empty()) return;
    std::vector<std::string> layers;
    auto indexOf = [&](const std::string& name) {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i] == name) return static_cast<int>(i);
        return -1;
    };
    // Keeps layer names unique. Two biomes naming the same layer share one index, and their
    // weights add up there.
    auto add = [&](const std::string& name) {
        if (!name.empty() && indexOf(name) < 0) layers.push_back(name);
    };
    add(beachLayer);
    for (const BiomeConfig& b : biomes) {
        add(b.mainLayer);
        add(b.steepLayer);
    }
    if (layers.empty()) {
        engine::Log::Warning("Hiç TerrainLayer (Doku) atanmamış! Boyama işlemi atlanıyor.");
        return;
    }
    t->terrainLayers = layers;
    // Layer indices are looked up once per biome here, so the cell loop compares no strings; -1
    // marks an unset layer.
    std::vector<int> mainIndex, steepIndex;
    for (const BiomeConfig& b : biomes) {
        mainIndex.push_back(b.mainLayer.empty() ? -1 : indexOf(b.mainLayer));
        steepIndex.push_back(b.steepLayer.empty() ? -1 : indexOf(b.steepLayer));
    }
    const int beach = beachLayer.empty() ? -1 : indexOf(beachLayer);

    const int A = t->alphamapResolution();
    const int R = static_cast<int>(heights.size());
    const size_t N = layers.size();
    auto data = t->data();
    // Cell by cell, row by row, with N layer weights side by side. For A = 512 and N = 4, cell (3,
    // 1) starts at (512 + 3) * 4 = 2060.
    std::vector<float> map(static_cast<size_t>(A) * static_cast<size_t>(A) * N, 0.f);
    std::vector<float> w;
    for (int y = 0; y < A; ++y) {
        for (int x = 0; x < A; ++x) {
            float steepness = engine::TerrainSteepness(*data, Normalized(x, A), Normalized(y, A));
            int hx = NearestSample(Normalized(x, A), R), hy = NearestSample(Normalized(y, A), R);
            WeightsInto(Temperature(temperatureNoise, hx, hy), Moisture(moistureNoise, hx, hy), biomes,
                        biomeTransitionSharpness, w);
            float* cell = &map[(static_cast<size_t>(y) * static_cast<size_t>(A) + static_cast<size_t>(x)) * N];
            for (size_t i = 0; i < biomes.size(); ++i) {
                if (w[i] <= 0.001f) continue;
                const BiomeConfig& b = biomes[i];
                // Share of the steep layer, rising across the threshold plus or minus the blend.
                // With threshold 30 and blend 5 it is 0 at 25, 0.5 at 30 and 1 at 35.
                float s = b.slopeBlend != 0.f
                              ? Clamp01((steepness - (b.steepSlopeThreshold - b.slopeBlend)) / (2.f * b.slopeBlend))
                              : 0.f;
                // The share of an unset layer is dropped here; the normalisation below spreads it
                // over the layers that are present.
                if (mainIndex[i] >= 0) cell[mainIndex[i]] += (1.f - s) * w[i];
                if (steepIndex[i] >= 0) cell[steepIndex[i]] += s * w[i];
            }
            if (beach >= 0) {
                float height = heights[hy][hx];
                // The defaults, threshold 0.04 and range 0.02, give full beach up to 0.02, half at
                // 0.04 and none from 0.06.
                float d = beachBlendRange != 0.f
                              ? Clamp01((height - (beachHeightThreshold - beachBlendRange)) / (2.f * beachBlendRange))
                              : 0.f;
                float e = Clamp01(1.f - d);
                if (e > 0.f) {
                    // Fades what is already painted before adding the beach, so the total is kept:
                    // grass at 1 with e = 0.5 becomes half grass, half beach.
                    for (size_t l = 0; l < N; ++l) cell[l] *= 1.f - e;
                    cell[beach] += e;
                }
            }
            float sum = 0.f;
            for (size_t l = 0; l < N; ++l) sum += cell[l];
            // A cell where no layer got any weight stays all zero rather than being divided by
            // zero.
            if (sum > 0.f)
                for (size_t l = 0; l < N; ++l) cell[l] /= sum;
        }
    }
    t->SetAlphamaps(0, 0, A, A, map);
}

// Walks the height samples in steps and places at most one prop at each, taken from the dominant
// biome's list. Props become tree instances or full objects, and both kinds share one spacing
// grid.
void TerrainGenerator::GenerateProps(const NoiseMap& temperatureNoise, const NoiseMap& moistureNoise,
                                     const HeightMap& heights) {
    engine::Terrain* t = TheTerrain();
    if (!t) return;
    // Looked up before the new root of the same name is created, so the search can only find the
    // previous run's. This also runs with props switched off, which clears the old ones.
    if (engine::Transform* old = t->transform().Find("TerrainProps")) engine::Destroy(old->gameObject());
    if (!generateProps) {
        t->SetTreeInstances({});
        return;
    }
    engine::Object* root = engine::Object::Create("TerrainProps", &t->transform());
    root->transform().SetLocalPosition({0.f, 0.f, 0.f});

    std::vector<std::string> prototypes;
    auto prototypeOf = [&](const std::string& path) {
        for (size_t i = 0; i < prototypes.size(); ++i)
            if (prototypes[i] == path) return static_cast<int>(i);
        prototypes.push_back(path);
        return static_cast<int>(prototypes.size() - 1);
    };
    // Registers each valid prefab before the list is handed to the terrain. The later prototypeOf
    // calls therefore only find existing entries, and tree indices match treePrototypes.
    for (const BiomeConfig& b : biomes)
        for (const BiomeProp& p : b.biomeProps)
            if (p.prefab.valid()) prototypeOf(p.prefab.path);
    t->treePrototypes = prototypes;

    const float cellSize = 25.f;
    // The extra column holds props exactly on the far edge: a width of 500 gives 21 columns, and x
    // = 500 falls in column 20.
    const int cols = static_cast<int>(std::ceil(terrainWidth / cellSize)) + 1;
    const int rows = static_cast<int>(std::ceil(terrainLength / cellSize)) + 1;
    std::vector<std::vector<PropData>> grid(static_cast<size_t>(std::max(cols, 1) * std::max(rows, 1)));

    engine::Random::InitState(static_cast<uint64_t>(static_cast<int64_t>(seed)));
    const int R = static_cast<int>(heights.size());
    const int step = std::max(1, propPlacementStep);
    auto data = t->data();
    const float terrainHeight = data->size.y;
    const engine::Vector3 origin = t->GetPosition();
    std::vector<engine::TreeInstance> trees;
    int objects = 0;
    std::vector<float> w;
    for (int y = 0; y < R; y += step) {
        for (int x = 0; x < R; x += step) {
            float h = heights[y][x];
            // Keeps props off the beach line and everything below it.
            if (h <= beachHeightThreshold) continue;
            float slope = engine::TerrainSteepness(*data, Normalized(x, R), Normalized(y, R));
            WeightsInto(Temperature(temperatureNoise, x, y), Moisture(moistureNoise, x, y), biomes,
                        biomeTransitionSharpness, w);
            // On a tie the earlier biome wins, because only a strictly larger weight replaces it.
            size_t dominant = 0;
            for (size_t i = 1; i < w.size(); ++i)
                if (w[i] > w[dominant]) dominant = i;
            const float W = w.empty() ? 0.f : w[dominant];
            for (const BiomeProp& prop : biomes[dominant].biomeProps) {
                // These filters come before the random draw, so a rejected prop uses up no random
                // number. Changing the number or order of draws here moves all props that follow
                // for the same seed.
                if (!prop.prefab.valid() || h < prop.minHeight || h > prop.maxHeight || slope > prop.maxSlope) continue;
                // The biome's weight thins props towards its borders: weight 0.8 and density 0.05
                // give a 4% chance.
                if (!(engine::Random::value() < W * prop.density)) continue;
                float r1 = engine::Random::value(), r2 = engine::Random::value();
                // Shifts the prop by up to half a step either way to hide the sampling grid. With
                // step 2, 513 samples and 500 m that is just under 1 m; the clamp keeps it on the
                // terrain.
                float u = Clamp01(Normalized(x, R) + (r1 - 0.5f) * static_cast<float>(step) / static_cast<float>(R));
                float v = Clamp01(Normalized(y, R) + (r2 - 0.5f) * static_cast<float>(step) / static_cast<float>(R));
                engine::Vector2 pos{u * terrainWidth, v * terrainLength};
                int cx = engine::Mathf::Clamp(static_cast<int>(pos.x / cellSize), 0, cols - 1);
                int cy = engine::Mathf::Clamp(static_cast<int>(pos.y / cellSize), 0, rows - 1);
                // Each prop claims half its minDistance, so spacings of 4 and 6 keep two props at
                // least 5 apart.
                float radius = prop.minDistance / 2.f;
                int reach = std::max(1, static_cast<int>(std::ceil(prop.minDistance / cellSize)));
                bool crowded = false;
                // The inner break leaves only the innermost loop; the crowded test in both
                // conditions ends the other two.
                for (int gy = std::max(0, cy - reach); gy <= std::min(rows - 1, cy + reach) && !crowded; ++gy) {
                    for (int gx = std::max(0, cx - reach); gx <= std::min(cols - 1, cx + reach) && !crowded; ++gx) {
                        for (const PropData& other : grid[static_cast<size_t>(gy * cols + gx)]) {
                            engine::Vector2 d = other.position - pos;
                            if (std::sqrt(d.x * d.x + d.y * d.y) < radius + other.radius) {
                                crowded = true;
                                break;
                            }
                        }
                    }
                }
                // A crowded spot does not end the sample: the next prop in the biome's list still
                // gets its chance.
                if (crowded) continue;
                grid[static_cast<size_t>(cy * cols + cx)].push_back({pos, radius});
                float height = data->GetInterpolatedHeight(u, v);
                if (prop.spawnAsGameObject) {
                    engine::Vector3 normal = data->GetInterpolatedNormal(u, v);
                    // Combines a random turn about the up axis with a tilt that stands the prop on
                    // the slope.
                    engine::Quaternion turn =
                        engine::Quat::FromToRotation(engine::Vec3::up, normal) *
                        engine::Quat::AngleAxis(engine::Random::Range(0.f, 360.f), engine::Vec3::up);
                    float scale = engine::Random::Range(prop.minScale, prop.maxScale);
                    // pos is a plane position inside the terrain, so its y becomes world z, and
                    // the terrain's origin is added.
                    engine::Object* placed =
                        engine::Instantiate(prop.prefab, origin + engine::Vector3{pos.x, height + prop.yOffset, pos.y},
                                            turn, &root->transform());
                    if (placed) placed->transform().SetLocalScale(engine::Vector3{scale});
                    ++objects;
                } else {
                    engine::TreeInstance tree;
                    // Tree positions are fractions of the terrain size. On a 40 high terrain,
                    // height 10 with yOffset -2 gives 0.25 - 0.05 = 0.2.
                    float ty = terrainHeight > 0.f ? height / terrainHeight + prop.yOffset / terrainHeight : 0.f;
                    tree.position = {u, ty, v};
                    float scale = engine::Random::Range(prop.minScale, prop.maxScale);
                    tree.widthScale = tree.heightScale = scale;
                    tree.rotation = engine::Random::Range(0.f, 2.f * engine::Mathf::PI);
                    tree.prototypeIndex = prototypeOf(prop.prefab.path);
                    trees.push_back(tree);
                }
                // One prop per sample, so earlier entries in biomeProps have priority over later
                // ones.
                break;
            }
        }
    }
    // Read before the vector is moved away in the next statement.
    int treeCount = static_cast<int>(trees.size());
    t->SetTreeInstances(std::move(trees));
    engine::Log::Info(
        fmt::format("Generated {} TreeInstances and {} GameObject props across the terrain.", treeCount, objects));
}

void TerrainGenerator::OptimizeForMobile() {
    engine::Terrain* t = TheTerrain();
    if (!t) {
        engine::Log::Error("Terrain or TerrainData is missing!");
        return;
    }
    t->heightmapPixelError = 30.f;
    t->basemapDistance = 150.f;
    t->detailObjectDistance = 30.f;
    t->treeDistance = 700.f;
    t->treeBillboardDistance = 20.f;
    // Only ever lowers the resolution; 256 or less is left alone. GenerateSplatmap asks the
    // terrain for this size, so later runs paint at the reduced one.
    if (t->alphamapResolution() > 256) t->SetAlphamapResolution(256);
    engine::Log::Info(
        "Terrain successfully optimized for ULTRA Mobile! (Draw calls and Polycount drastically reduced)");
}

// Replaces the whole list, so layers and props assigned to the existing biomes go with it.
void TerrainGenerator::ResetBiomesToDefault() {
    biomes.clear();
    for (const DefaultBiome& d : kDefaultBiomes) biomes.push_back(MakeDefault(d));
}

void TerrainGenerator::AddNewBiomes() {
    // Appends without looking for duplicates: a second call adds the same five again.
    for (size_t i = 5; i < std::size(kDefaultBiomes); ++i) biomes.push_back(MakeDefault(kDefaultBiomes[i]));
    engine::Log::Info("5 Yeni Biyom mevcut ayarlar bozulmadan listenin sonuna eklendi!");
}
