// The generated world's terrain: the ten default biomes on a 513-sample heightmap over 500 x 500 m,
// painted on a 512-texel splat map and scattered with trees and rocks, as the pipeline's first stage
// makes it (the goal: well under 1 s a terrain). The seed moves on every iteration.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Terrain.h"
#include "engine/store/Paths.h"
#include "game/world/TerrainGeneration/TerrainGenerator.h"

namespace {
using namespace engine;

void BM_TerrainTenBiomes513(benchmark::State& state) {
    Runtime::Get().Reset();
    Paths::SetContent(std::string(ASHGROVE_SOURCE_DIR) + "/content");
    Object* land = Object::Create("Terrain");
    auto* terrain = land->AddComponent<Terrain>();
    terrain->SetAlphamapResolution(512);
    auto* gen = land->AddComponent<TerrainGenerator>();
    gen->autoRandomizeSeed = false;
    gen->ResetBiomesToDefault();
    gen->beachLayer = "Beach";
    for (BiomeConfig& b : gen->biomes) {
        b.mainLayer = b.biomeName;
        b.steepLayer = "Cliff";
        BiomeProp tree, rock;
        tree.prefab = Template{"world/generated/PineTree"};
        tree.density = 0.2f;
        rock.prefab = Template{"world/generated/Rock"};
        rock.density = 0.01f;
        rock.spawnAsGameObject = true;
        rock.minDistance = 8.f;
        b.biomeProps = {rock, tree};
    }
    int seed = 1;
    int trees = 0;
    for (auto _ : state) {
        gen->seed = seed++;
        gen->GenerateTerrain();
        trees += terrain->treeInstanceCount();
        state.PauseTiming();
        Runtime::Get().RunFrames(1, 1.f / 60.f);  // the last terrain's rocks go
        state.ResumeTiming();
    }
    state.counters["trees"] = benchmark::Counter(static_cast<double>(trees) / static_cast<double>(state.iterations()));
    Runtime::Get().Reset();
}
BENCHMARK(BM_TerrainTenBiomes513)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
