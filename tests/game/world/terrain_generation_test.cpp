// The terrain generator: a seed fixes heights, splat weights and props; the island and valley rims,
// flat biomes, the beach line and the slope blend shape what comes out; stamps only raise the
// ground; failures leave the terrain and the biome list as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/RandomState.h"
#include "engine/render/Terrain.h"
#include "game/world/TerrainGeneration/ImageBasedTerrainGenerator.h"
#include "game/world/TerrainGeneration/TerrainGenerator.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;

// Xors the value in, then multiplies, wrapping modulo 2^64. Each result feeds the next call, so
// the hash depends on the order of the values as well as on the values themselves.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
// Hashes the bit pattern, so two floats match only when they are bit for bit the same; 0.f and
// -0.f count as different. The cast picks the overload above: a bare uint32_t converts equally
// well to uint64_t and to float, and the call would be ambiguous.
uint64_t Mix(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return Mix(h, static_cast<uint64_t>(bits));
}

// Condenses a generated world into three hashes and two counts, so two runs can be compared
// without keeping their height, splat and prop arrays.
struct Fingerprint {
    // The start value must not be zero: mixing 0 into 0 gives 0 again, and a leading run of zero
    // samples would leave no trace in the hash.
    uint64_t heights = 1469598103934665603ull, splat = 1469598103934665603ull, props = 1469598103934665603ull;
    int trees = 0, objects = 0;
    bool operator==(const Fingerprint&) const = default;
};

// Puts a Terrain and a TerrainGenerator on one object with small grids and a fixed seed. Each test
// adjusts the generator's public fields and then runs it, so the fields must be set before
// GenerateTerrain.
class TerrainGeneration : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        land = Object::Create("Terrain");
        terrain = land->AddComponent<engine::Terrain>();
        gen = land->AddComponent<TerrainGenerator>();
        gen->heightmapResolution = 65;
        // With the random draw off, the seed set below holds for every run until a test changes
        // it.
        gen->autoRandomizeSeed = false;
        gen->seed = 4242;
        gen->ResetBiomesToDefault();
        // Every default biome gets the same layers and props, so the tests don't depend on which
        // biomes the seed happens to lay out. One prop spawns as an object and the other as a
        // terrain tree, which exercises both counters of Fingerprint.
        for (BiomeConfig& b : gen->biomes) {
            b.mainLayer = "Grass";
            b.steepLayer = "Cliff";
            b.biomeProps = {Prop("world/generated/Rock", 0.1f, true), Prop("world/generated/PineTree", 0.6f, false)};
        }
        gen->beachLayer = "Beach";
        terrain->SetAlphamapResolution(32);
    }
    // asObject chooses between a GameObject under "TerrainProps" (true) and a tree instance of the
    // terrain (false).
    static BiomeProp Prop(const std::string& path, float density, bool asObject) {
        BiomeProp p;
        p.prefab = engine::Template{path};
        p.density = density;
        p.spawnAsGameObject = asObject;
        return p;
    }
    // A single biome, flat at `height`, so every sample is known.
    void OneFlatBiome(float height) {
        BiomeConfig b;
        b.biomeName = "Flat";
        b.baseHeight = height;
        b.forceFlat = true;
        b.mainLayer = "Grass";
        // Replaces the ten defaults by a copy of b; later changes have to go through
        // gen->biomes[0], not through b.
        gen->biomes = {b};
        // Lakes, falloff and smoothing all alter heights after the biome has set them. With the
        // three off, a sample is exactly the base height, and a test turns on just the step it
        // looks at.
        gen->enableLakes = false;
        gen->falloffType = FalloffType::None;
        gen->smoothingPasses = 0;
    }
    float H(int x, int z) { return terrain->data()->GetHeight(x, z); }
    int R() { return terrain->data()->heightmapResolution; }
    // Reads the terrain as it stands after a run. Trees and prop objects share one hash, trees
    // first, so a change in either shows up in props.
    Fingerprint Print() {
        Fingerprint f;
        for (float h : terrain->data()->heights) f.heights = Mix(f.heights, h);
        int a = terrain->alphamapResolution();
        for (float w : terrain->GetAlphamaps(0, 0, a, a)) f.splat = Mix(f.splat, w);
        for (const engine::TreeInstance& t : terrain->treeInstances()) {
            f.props = Mix(Mix(Mix(Mix(f.props, t.position.x), t.position.z), t.widthScale), t.rotation);
            // The cast is needed for the same reason as in Mix: an int would fit both overloads
            // equally well.
            f.props = Mix(f.props, static_cast<uint64_t>(t.prototypeIndex));
        }
        f.trees = terrain->treeInstanceCount();
        // Without a "TerrainProps" child the object count stays 0 and the hash covers the trees
        // alone.
        if (engine::Transform* props = land->transform().Find("TerrainProps")) {
            for (engine::Transform* p : props->children()) {
                // Children whose object is no longer alive are neither hashed nor counted.
                if (!p->gameObject()->alive()) continue;
                engine::Vector3 at = p->position();
                f.props = Mix(Mix(Mix(f.props, at.x), at.z), p->localScale().x);
                ++f.objects;
            }
        }
        return f;
    }

    // Filled anew by SetUp for each test; the fixture never deletes them.
    Object* land = nullptr;
    engine::Terrain* terrain = nullptr;
    TerrainGenerator* gen = nullptr;
};

TEST_F(TerrainGeneration, EqualSeedsGiveEqualWorldsAndAnotherSeedAnotherOne) {
    gen->GenerateTerrain();
    Fingerprint first = Print();
    EXPECT_GT(first.trees, 0);
    EXPECT_GT(first.objects, 0);
    // The logged totals must agree with what is counted on the terrain itself, trees and objects
    // separately.
    EXPECT_TRUE(engine::Log::Contains("Generated " + std::to_string(first.trees) + " TreeInstances and " +
                                      std::to_string(first.objects) + " GameObject props across the terrain."));
    Step();  // the first run's props go at the end of the frame
    gen->GenerateTerrain();
    Step();
    // Compares bit for bit, heights, splat weights, props and both counts together. Any random
    // draw that did not come from the seed would break this.
    EXPECT_EQ(Print(), first);

    gen->seed = 4243;
    gen->GenerateTerrain();
    Step();
    Fingerprint other = Print();
    EXPECT_NE(other.heights, first.heights);
    EXPECT_NE(other.props, first.props);

    // A drawn seed lies in [-100000, 100000) and changes from run to run.
    gen->autoRandomizeSeed = true;
    gen->GenerateTerrain();
    // The generator writes the drawn seed back into its field, so the value must be copied before
    // the next run overwrites it.
    int drawn = gen->seed;
    gen->GenerateTerrain();
    EXPECT_NE(gen->seed, drawn);
    EXPECT_GE(drawn, -100000);
    EXPECT_LT(drawn, 100000);
}

TEST_F(TerrainGeneration, TheIslandSinksItsCornersAndTheValleyRaisesItsRim) {
    OneFlatBiome(0.3f);
    gen->falloffType = FalloffType::Island;
    gen->GenerateTerrain();
    // For an odd side such as 65, r / 2 is 32, the sample with 32 others on either side, where the
    // falloff leaves the height alone.
    const int r = R(), mid = r / 2;
    EXPECT_FLOAT_EQ(H(0, 0), 0.f);
    EXPECT_NEAR(H(mid, mid), 0.3f, 1e-5f);  // the middle keeps its height
    // The middle of an edge lies nearer the centre than a corner does, so only the direction of
    // the change is checked here, not an exact value.
    EXPECT_LT(H(r - 1, mid), 0.3f);

    gen->falloffType = FalloffType::Valley;
    gen->GenerateTerrain();
    EXPECT_FLOAT_EQ(H(0, 0), 1.f);  // 0.3 + 1, clamped
    EXPECT_NEAR(H(mid, mid), 0.3f, 1e-5f);
    EXPECT_GT(H(r - 1, mid), 0.3f);

    // The map's own corners: distance 1 at (0, 0), the middle at size / 2.
    auto island = FalloffGenerator::GenerateFalloffMap(8, FalloffType::Island);
    // The map values explain the heights above: the island acts like a factor (0.3 * 0 = 0 at the
    // corner, 0.3 * 1 = 0.3 in the middle), the valley like an addend (0.3 + 1 at the corner, 0.3
    // + 0 in the middle).
    auto valley = FalloffGenerator::GenerateFalloffMap(8, FalloffType::Valley);
    EXPECT_FLOAT_EQ(island[0][0], 0.f);
    EXPECT_FLOAT_EQ(island[4][4], 1.f);
    EXPECT_FLOAT_EQ(valley[0][0], 1.f);
    EXPECT_FLOAT_EQ(valley[4][4], 0.f);
    EXPECT_FLOAT_EQ(FalloffGenerator::GenerateFalloffMap(8, FalloffType::None)[0][0], 0.f);
}

TEST_F(TerrainGeneration, AFlatBiomeGivesItsBaseHeightAndLakesSinkOnlyLowBiomes) {
    OneFlatBiome(0.12f);
    gen->GenerateTerrain();
    // ASSERT stops at the first wrong sample instead of reporting every point of the grid.
    for (float h : terrain->data()->heights) ASSERT_FLOAT_EQ(h, 0.12f);

    // Lakes everywhere (threshold 0): a low biome sinks by up to lakeDepth, a high one not at all.
    gen->enableLakes = true;
    gen->lakeThreshold = 0.f;
    gen->GenerateTerrain();
    float lowest = 1.f;
    for (float h : terrain->data()->heights) lowest = std::min(lowest, h);
    // Strictly less: at least one sample must really have sunk, otherwise the bound below would
    // also hold for a terrain without lakes.
    EXPECT_LT(lowest, 0.12f);
    // No sample may drop further than the full lakeDepth; the extra 1e-6 only absorbs float
    // rounding.
    EXPECT_GE(lowest, 0.12f - gen->lakeDepth - 1e-6f);

    // Lakes stay on with threshold 0, so the base height is all that changes. These two runs show
    // 0.12 counting as low and 0.2 as high.
    gen->biomes[0].baseHeight = 0.2f;
    gen->GenerateTerrain();
    for (float h : terrain->data()->heights) ASSERT_FLOAT_EQ(h, 0.2f);
}

TEST_F(TerrainGeneration, BiomeWeightsSumToOneAndFavourTheNearestClimate) {
    // Covers both extreme corners, the centre, a biome's own climate and a point in between, since
    // the weights must sum to one everywhere and not just near a biome.
    const std::pair<float, float> climates[] = {{0.f, 0.f}, {0.5f, 0.5f}, {0.1f, 0.5f}, {1.f, 1.f}, {0.33f, 0.77f}};
    for (auto [t, m] : climates) {
        std::vector<float> w = gen->GetBiomeWeights(t, m, gen->biomes);
        ASSERT_EQ(w.size(), gen->biomes.size());
        float sum = 0.f;
        for (float v : w) sum += v;
        EXPECT_NEAR(sum, 1.f, 1e-5f) << t << ", " << m;
    }
    // At a biome's own climate it all but owns the point.
    EXPECT_GT(gen->GetBiomeWeights(0.1f, 0.5f, gen->biomes)[3], 0.99f);
    // The indices 3 and 0 rely on the order in which ResetBiomesToDefault fills the list;
    // reordering the defaults means changing them here.
    EXPECT_GT(gen->GetBiomeWeights(0.5f, 0.5f, gen->biomes)[0], 0.99f);
}

TEST_F(TerrainGeneration, APointAtTheBeachLineGetsNoPropAndOneAboveItDoes) {
    // The ground lies exactly on the threshold, which settles the boundary case: equal to the
    // threshold still counts as beach.
    OneFlatBiome(gen->beachHeightThreshold);
    // Full density and a tree prop, so a count of zero can only come from the beach rule and not
    // from sparse placement.
    gen->biomes[0].biomeProps = {Prop("world/generated/PineTree", 1.f, false)};
    gen->GenerateTerrain();
    EXPECT_EQ(terrain->treeInstanceCount(), 0);

    gen->biomes[0].baseHeight = gen->beachHeightThreshold + 0.01f;
    gen->GenerateTerrain();
    EXPECT_GT(terrain->treeInstanceCount(), 0);
    // Trees keep their minimum distance: no two closer than the sum of their radii (4 m apart).
    const auto& trees = terrain->treeInstances();
    for (size_t i = 0; i < trees.size(); ++i)
        for (size_t j = i + 1; j < trees.size(); ++j) {
            // Tree positions are fractions of the terrain's size, so each axis is scaled to metres
            // first. On a 500 m side, for example, a difference of 0.008 is 4 m.
            float dx = (trees[i].position.x - trees[j].position.x) * gen->terrainWidth;
            float dz = (trees[i].position.z - trees[j].position.z) * gen->terrainLength;
            ASSERT_GE(std::sqrt(dx * dx + dz * dz), 4.f - 1e-3f);
        }
}

TEST_F(TerrainGeneration, SlopesBlendFromTheMainToTheSteepLayerAcrossTwiceTheBlend) {
    // A ramp along x of a known angle on a 100 m terrain 200 m high; one biome at 40 +- 10 degrees.
    BiomeConfig b;
    b.mainLayer = "Grass";
    b.steepLayer = "Cliff";
    // A single biome carries the whole weight at every point, so the two layers split according to
    // slope alone.
    gen->biomes = {b};
    // A beach layer would come first in the layer list and shift Grass and Cliff away from the
    // channels 0 and 1 read below.
    gen->beachLayer.clear();
    terrain->SetAlphamapResolution(16);
    const int r = 33;
    NoiseMap climate(r, std::vector<float>(r, 0.5f));
    // This map is level and the same in every case, so the slope that separates the cases has to
    // come from the terrain data filled in the loop.
    HeightMap heights(r, std::vector<float>(r, 0.5f));
    struct Case {
        float degrees, main, steep;
    };
    // The blend runs from 40 - 10 to 40 + 10 degrees. The cases take its start (all Grass), its
    // middle (half each) and its end (all Cliff).
    for (Case c : {Case{30.f, 1.f, 0.f}, Case{40.f, 0.5f, 0.5f}, Case{50.f, 0.f, 1.f}}) {
        auto data = terrain->data();
        data->size = {100.f, 200.f, 100.f};
        data->Resize(r);
        // Heights are stored as fractions of 200 m. For 40 degrees, tan is about 0.839, a climb of
        // 83.9 m over 100 m, stored as about 0.42. Even 50 degrees needs only about 0.6, so the
        // ramp is never clamped at 1.
        float rise = std::tan(c.degrees * engine::Mathf::Deg2Rad) * 100.f / 200.f;  // over the whole width
        for (int z = 0; z < r; ++z)
            for (int x = 0; x < r; ++x) data->SetHeight(x, z, rise * static_cast<float>(x) / (r - 1));
        // Called directly, because GenerateTerrain would replace the ramp with heights of its own.
        gen->GenerateSplatmap(climate, climate, heights);
        ASSERT_EQ(terrain->terrainLayers, (std::vector<std::string>{"Grass", "Cliff"}));
        // Cell (8, 8) of the 16 x 16 map lies well inside the ramp, away from the borders, where a
        // slope has a neighbour on one side only.
        EXPECT_NEAR(terrain->GetAlphamap(8, 8, 0), c.main, 2e-3f) << c.degrees;
        EXPECT_NEAR(terrain->GetAlphamap(8, 8, 1), c.steep, 2e-3f) << c.degrees;
    }
}

TEST_F(TerrainGeneration, TheBeachLayerTakesTheLowGroundAndWeightsStayNormalized) {
    OneFlatBiome(0.01f);
    gen->beachLayer = "Beach";
    gen->GenerateTerrain();
    // The order matters: Beach is channel 0 and Grass channel 1 in the reads below.
    ASSERT_EQ(terrain->terrainLayers, (std::vector<std::string>{"Beach", "Grass"}));
    EXPECT_FLOAT_EQ(terrain->GetAlphamap(5, 5, 0), 1.f);  // well below 0.04 - 0.02
    EXPECT_FLOAT_EQ(terrain->GetAlphamap(5, 5, 1), 0.f);

    // With the threshold at 0.04 and 0.02 to either side, the blend spans 0.02 to 0.06, and 0.04
    // gives each layer half.
    gen->biomes[0].baseHeight = gen->beachHeightThreshold;  // the middle of the blend
    gen->GenerateTerrain();
    EXPECT_NEAR(terrain->GetAlphamap(5, 5, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(terrain->GetAlphamap(5, 5, 0) + terrain->GetAlphamap(5, 5, 1), 1.f, 1e-5f);
}

TEST_F(TerrainGeneration, FailuresAreReportedAndLeaveTheTerrainAndTheBiomeListAlone) {
    // Each case starts from the default biomes, spoils them through prepare and names the message
    // it expects.
    struct Case {
        const char* name;
        std::function<void(TerrainGenerator&)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"no biomes", [](TerrainGenerator& g) { g.biomes.clear(); }, "No biomes configured!"},
        {"none enabled",
         [](TerrainGenerator& g) {
             for (BiomeConfig& b : g.biomes) b.isEnabled = false;
         },
         "No active biomes configured! Lütfen en az bir biyomu aktif (isEnabled = true) yapın."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case did to the list; otherwise the second case would start
        // from the list the first one emptied.
        gen->ResetBiomesToDefault();
        c.prepare(*gen);
        // A copy, since a reference would compare the heights with themselves after the run.
        const std::vector<float> before = terrain->data()->heights;
        // Taken after prepare, so it is 0 for the emptied list and 10 for the list with every
        // biome disabled.
        const size_t count = gen->biomes.size();
        engine::Log::Clear();
        gen->GenerateTerrain();
        EXPECT_TRUE(engine::Log::Contains(c.message));
        EXPECT_EQ(terrain->data()->heights, before);
        EXPECT_EQ(gen->biomes.size(), count);  // the whole list is back, disabled ones included
    }

    // Only some enabled: the run uses those and gives the whole list back, noise filled for the used.
    gen->ResetBiomesToDefault();
    gen->biomes[2].isEnabled = false;
    gen->GenerateTerrain();
    ASSERT_EQ(gen->biomes.size(), 10u);
    EXPECT_FALSE(gen->biomes[2].isEnabled);
    // The disabled biome is back at its old index, not appended behind the ones that ran.
    EXPECT_EQ(gen->biomes[2].biomeName, "Swamp (Bataklık)");
    // The returned entries show who took part: the disabled biome's noise map is still empty,
    // while an enabled one carries the noise of this run.
    EXPECT_TRUE(gen->biomes[2].noiseMap.empty());
    EXPECT_FALSE(gen->biomes[3].noiseMap.empty());

    // No texture layer anywhere: the painting is skipped, the heights are still made.
    for (BiomeConfig& b : gen->biomes) b.mainLayer = b.steepLayer = "";
    // The beach layer counts as a texture layer too, so clearing only the biomes' layers would
    // still leave something to paint.
    gen->beachLayer.clear();
    engine::Log::Clear();
    gen->GenerateTerrain();
    EXPECT_TRUE(engine::Log::Contains("Hiç TerrainLayer (Doku) atanmamış! Boyama işlemi atlanıyor."));
    EXPECT_GT(*std::max_element(terrain->data()->heights.begin(), terrain->data()->heights.end()), 0.f);

    // Without a terrain nothing runs.
    Object* bare = Object::Create("Bare");
    auto* lonely = bare->AddComponent<TerrainGenerator>();
    // Filling the biomes leaves the missing terrain as the only thing that can stop this run.
    lonely->ResetBiomesToDefault();
    engine::Log::Clear();
    lonely->GenerateTerrain();
    EXPECT_TRUE(engine::Log::Contains("Terrain or TerrainData is missing!"));
}

TEST_F(TerrainGeneration, StampsOnlyRaiseTheGroundAndPutTheGlobalGeneratorBack) {
    // Makes a 16 x 16 stamp of one grey, hence the 256 colours. The second argument of Apply gives
    // up the readable pixels, so readable has to be negated.
    auto Solid = [](float grey, bool readable) {
        auto t = std::make_shared<engine::Texture2D>(16, 16, engine::TextureFormat::RGBA32, false);
        std::vector<engine::Color> px(256, engine::Color(grey, grey, grey, 1.f));
        t->SetPixels(px);
        t->Apply(false, !readable);
        return t;
    };
    engine::Random::InitState(99);
    // Saved after InitState, so the checks below compare with a known state. A generator that left
    // its own draws behind would shift every later random number in the game.
    const engine::RandomState before = engine::RandomState::Save();
    // A black stamp over the empty map raises nothing: everything stays sea.
    HeightMap dark = ImageBasedTerrainGenerator::GenerateHybridStampHeightmap(
        33, 33, 500.f, 500.f, 7, {Solid(0.f, true)}, 0.35f, 300.f, 4, {0.f, 0.f});
    for (const auto& row : dark)
        for (float h : row) ASSERT_FLOAT_EQ(h, 0.f);
    EXPECT_TRUE(engine::RandomState::Save() == before);

    // A white stamp that can no longer be read directly is read through a copy and raises the middle.
    HeightMap bright = ImageBasedTerrainGenerator::GenerateHybridStampHeightmap(
        33, 33, 500.f, 500.f, 7, {nullptr, Solid(1.f, false)}, 0.35f, 300.f, 4, {0.f, 0.f});
    // Index 16 is the exact middle of 33 samples. The null entry in front of the white stamp must
    // be skipped without stopping the run.
    EXPECT_GT(bright[16][16], 0.25f);
    EXPECT_TRUE(engine::RandomState::Save() == before);

    // No stamps: a radial island, high in the middle and sea at the rim.
    HeightMap island = ImageBasedTerrainGenerator::GenerateHybridStampHeightmap(33, 33, 500.f, 500.f, 7, {}, 0.35f,
                                                                                300.f, 4, {0.f, 0.f});
    EXPECT_GT(island[16][16], 0.2f);
    EXPECT_FLOAT_EQ(island[0][0], 0.f);
}

TEST_F(TerrainGeneration, HeightImagesAreReadThroughTheHabitableCurve) {
    // The curve flattens the lower range: 0.03 passes unchanged, 0.5 becomes just 0.12, and full
    // white ends at 0.65 instead of 1.
    const std::pair<float, float> curve[] = {{0.f, 0.f}, {0.03f, 0.03f}, {0.5f, 0.12f}, {0.75f, 0.25f}, {1.f, 0.65f}};
    for (auto [raw, shaped] : curve)
        EXPECT_NEAR(ImageBasedTerrainGenerator::ApplyHabitableTerrainCurve(raw), shaped, 1e-5f) << raw;

    HeightMap none = ImageBasedTerrainGenerator::ReadHeightsFromTexture(nullptr, 4, 3, true);
    EXPECT_TRUE(engine::Log::Contains("[ImageBasedTerrainGenerator] Source Texture is null!"));
    // Even a missing texture yields a full-sized map of zeros, 3 rows of 4, so a caller can index
    // it as usual. Rows come first: the outer size is the height argument.
    ASSERT_EQ(none.size(), 3u);
    for (const auto& row : none) EXPECT_EQ(row, std::vector<float>(4, 0.f));

    auto ramp = std::make_shared<engine::Texture2D>(2, 1, engine::TextureFormat::RGBA32, false);
    // Clamp holds a sample at the right edge on the white pixel; a repeating texture would wrap
    // round to the black one.
    ramp->wrapMode = engine::TextureWrapMode::Clamp;
    ramp->SetPixels({engine::Color(0.f, 0.f, 0.f, 1.f), engine::Color(1.f, 1.f, 1.f, 1.f)});
    ramp->Apply(false, true);
    // The last argument turns the curve off, which is why white reads as 1 here and not as 0.65.
    HeightMap read = ImageBasedTerrainGenerator::ReadHeightsFromTexture(ramp, 2, 2, false);
    EXPECT_FLOAT_EQ(read[0][0], 0.f);
    EXPECT_FLOAT_EQ(read[1][1], 1.f);

    // In image mode with a custom height image the terrain follows it.
    gen->useImageBasedGeneration = true;
    gen->imageMapSource = TerrainGenerator::ImageMapSourceType::CustomTexture;
    gen->customHeightmap = ramp;
    // A falloff or a smoothing pass would alter the border columns, whose exact values are checked
    // below.
    gen->falloffType = FalloffType::None;
    gen->smoothingPasses = 0;
    gen->GenerateTerrain();
    EXPECT_FLOAT_EQ(H(0, 10), 0.f);
    // The white end arrives as 0.65, so image mode sends the heights through the curve.
    EXPECT_NEAR(H(R() - 1, 10), 0.65f, 1e-5f);
}

TEST_F(TerrainGeneration, TheColourMapShowsSeaBeachAndSnow) {
    HeightMap heights = {{0.f, 0.05f}, {0.5f, 0.9f}};
    engine::Texture2DPtr map = ImageBasedTerrainGenerator::CreateMapTextureFromHeights(heights, 2, 2, 0.04f);
    ASSERT_EQ(map->width(), 2);
    // Measures the distance over all four channels. The 0.01 leaves room for colours rounded to 8
    // bits, where one step is about 0.004.
    auto Near = [](engine::Color a, engine::Color b) { return glm::length(a - b) < 0.01f; };
    // Pixel (px, py) reads row px, column py.
    EXPECT_TRUE(Near(map->GetPixel(0, 0), {0.1f, 0.25f, 0.55f, 1.f}));   // deep sea
    EXPECT_TRUE(Near(map->GetPixel(0, 1), {0.85f, 0.8f, 0.55f, 1.f}));   // beach, 0.05
    EXPECT_TRUE(Near(map->GetPixel(1, 1), {0.95f, 0.95f, 0.98f, 1.f}));  // snow, 0.9
    gen->GenerateTerrain();
    ASSERT_NE(gen->lastGeneratedMapTexture, nullptr);
    // The picture is 512 wide although this fixture asks for 65 height samples, so its size does
    // not follow the heightmap.
    EXPECT_EQ(gen->lastGeneratedMapTexture->width(), 512);
}

}  // namespace
