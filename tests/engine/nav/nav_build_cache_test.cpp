// Kept builds: an identical input gets the bytes a fresh bake gives, and any change to the input bakes anew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DetourNavMesh.h"
#include "engine/nav/NavBuild.h"
#include "tests/engine/nav/nav_test_support.h"

using namespace engine;
using namespace engine::nav;

namespace {

using TileBytes = std::vector<std::vector<unsigned char>>;

// Every tile's data as the mesh holds it once added (links included), in slot order.
TileBytes Bytes(const dtNavMesh* mesh) {
    // Holds copies, so the result stays valid after Bake has freed the mesh.
    TileBytes out;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) out.emplace_back(t->data, t->data + t->dataSize);
    return out;
}

// Everything that decides the outcome of a bake, gathered so that a test can copy it and change
// one thing.
struct Input {
    nav_test::Geometry geometry;
    BuildSettings settings;
    std::vector<CarveShape> carves;
};

Input Base() {
    Input in;
    in.geometry.Floor(-12, -12, 12, 12);
    in.geometry.Box({-0.2f, 0, -6}, {0.2f, 2.5f, 12});
    in.settings.tileSize = 32;  // several tiles
    return in;
}

// Bakes with the cache on or off and returns the tile bytes, or an empty list if no mesh was
// built.
TileBytes Bake(const Input& in, bool cached) {
    TiledGeometry g;
    std::string error;
    EXPECT_TRUE(g.Prepare(in.settings, in.geometry.vertices, in.geometry.indices, nullptr, &error)) << error;
    TileBuilder builder;
    cacheBuilds = cached;
    dtNavMesh* mesh = BuildNavMesh(g, in.carves, builder);
    // The switch is global, so it is turned back on before the early return below can be taken.
    cacheBuilds = true;
    if (!mesh) return {};
    TileBytes b = Bytes(mesh);
    dtFreeNavMesh(mesh);
    return b;
}

class NavBuildCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ClearBuildCache(); }
    // Clears the cache again, so that later tests in the same process do not get builds kept here.
    void TearDown() override {
        cacheBuilds = true;
        ClearBuildCache();
    }
};

TEST_F(NavBuildCacheTest, AnIdenticalInputGetsTheFreshBakesBytes) {
    const Input in = Base();
    const TileBytes fresh = Bake(in, false);
    // A failed bake gives an empty list, and empty lists would compare equal below, so the
    // reference must have real tiles.
    ASSERT_GT(fresh.size(), 1u);
    EXPECT_EQ(Bake(in, true), fresh);  // baked and kept
    EXPECT_EQ(Bake(in, true), fresh);  // copied from what was kept
    EXPECT_EQ(Bake(in, true), fresh);  // the copy handed out before did not change what is kept
    BuildCacheStats st = buildCacheStats();
    // Only the three cached bakes are counted: one miss, then two hits. The bake with the cache
    // off adds to neither.
    EXPECT_EQ(st.misses, 1);
    EXPECT_EQ(st.hits, 2);
}

// Each case changes one part of the input and must miss the cache.
TEST_F(NavBuildCacheTest, AnyChangeToTheInputBakesAnew) {
    const Input base = Base();
    const TileBytes baseBytes = Bake(base, true);
    struct Case {
        const char* what;
        std::function<void(Input&)> change;
    } cases[] = {
        {"a vertex moved", [](Input& in) { in.geometry.vertices.back().x += 0.5f; }},
        {"a triangle dropped", [](Input& in) { in.geometry.indices.resize(in.geometry.indices.size() - 3); }},
        {"a wider agent", [](Input& in) { in.settings.agentRadius = 0.9f; }},
        {"a smaller cell", [](Input& in) { in.settings.cellSize = 0.15f; }},
        {"a carved box",
         [](Input& in) {
             CarveShape c;
             c.center = {5, 0, 5};
             c.halfExtents = {1, 1, 1};
             in.carves.push_back(c);
         }},
        {"a carved cylinder",
         [](Input& in) {
             CarveShape c;
             c.kind = CarveShape::Kind::Cylinder;
             c.center = {-5, 0, 5};
             c.radius = 1.5f;
             c.height = 2.f;
             in.carves.push_back(c);
         }},
    };
    // The base bake has already missed once, so the cases count on from there.
    int misses = buildCacheStats().misses;
    for (const Case& c : cases) {
        Input in = base;
        c.change(in);
        const TileBytes cached = Bake(in, true);
        EXPECT_EQ(buildCacheStats().misses, ++misses) << c.what;
        // The change must show in the bytes, or a stale result could not be told from a right one.
        EXPECT_NE(cached, baseBytes) << c.what;
        // This bake runs with the cache off, so it checks the kept result without moving the miss
        // count.
        EXPECT_EQ(cached, Bake(in, false)) << c.what;
    }
    EXPECT_EQ(buildCacheStats().hits, 0);
    // Seven inputs have been baked by now, so the cache must hold at least that many for the first
    // one to be found.
    EXPECT_EQ(Bake(base, true), baseBytes);  // the first input is still kept
    EXPECT_EQ(buildCacheStats().hits, 1);
}

}  // namespace
