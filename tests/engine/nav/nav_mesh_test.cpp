// Building meshes and querying them: paths, sampling, rays, rebuilding, bad geometry.
#include <gtest/gtest.h>

#include "DetourCommon.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/nav/nav_test_support.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using nav_test::BuildSurface;
using nav_test::Geometry;

namespace {

// A 20 x 20 m floor split by a thin wall along x = 0 that leaves a gap for z < -6.
Geometry FloorWithWall() {
    Geometry g;
    g.Floor(-10, -10, 10, 10);
    // The wall runs on to the floor's edge at z = 10, so the strip from z = -10 to z = -6 is the
    // only way from one side to the other.
    g.Box({-0.2f, 0, -6}, {0.2f, 2.5f, 10});
    return g;
}

class NavMeshTest : public testing_support::TestWorld {
protected:
    void TearDown() override {
        // geometrySource is static and outlives a test. One test below points it at a lambda that
        // holds references to its own locals, so without this reset a later build that collects
        // geometry would call into a stack frame that is gone.
        NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
        TestWorld::TearDown();
    }
};

// The straight line of each case meets x = 0 at z = 5, 5 and 6, well inside the wall, so a correct
// path has to bend towards the gap.
TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    BuildSurface(FloorWithWall());
    struct Case {
        Vector3 from, to;
    } cases[] = {{{-5, 0, 5}, {5, 0, 5}}, {{5, 0, 8}, {-5, 0, 2}}, {{-8, 0, -2}, {3, 0, 9}}};
    for (const Case& c : cases) {
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        // A straight path has two corners, its start and its end; a third proves a bend.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_NEAR(path.corners.front().x, c.from.x, 0.2f);
        EXPECT_NEAR(path.corners.back().x, c.to.x, 0.2f);
        EXPECT_NEAR(path.corners.back().z, c.to.z, 0.2f);
        // Every leg that crosses the wall's line does so through the gap.
        for (size_t i = 1; i < path.corners.size(); ++i) {
            Vector3 a = path.corners[i - 1], b = path.corners[i];
            // A leg with both ends on one side cannot cross x = 0. Skipping those also keeps the
            // division below from having a zero divisor, since the ends that remain have different
            // x.
            if ((a.x < 0) == (b.x < 0)) continue;
            // The fraction of the leg at which x reaches 0: from x = -1 to x = 3 it is -1 / -4 =
            // 0.25, and z is then interpolated by the same fraction.
            float t = a.x / (a.x - b.x);
            EXPECT_LT(a.z + (b.z - a.z) * t, -6.f + 0.01f) << "leg " << i << " goes through the wall";
        }
        // For the first case the straight line is 10 m, while going round the wall's end at z = -6
        // takes about 24 m.
        EXPECT_GT(nav_test::PathLength(path.corners), Vec3::Distance(c.from, c.to) + 1.f);
    }
}

// Sampling skips polygons whose outline is farther across the ground than the best point so far;
// on uneven ground with many polygons it must still find exactly what a search of every polygon
// finds.
TEST_F(NavMeshTest, SamplePositionMatchesASearchOfEveryPolygon) {
    Geometry g;
    g.Floor(-12, -12, 12, 12);
    // Boxes 2 m wide stand on every other cell of a 4 m grid. Their heights run from 0.2 to 0.8 m:
    // for i = 1, j = 1 the remainder of 8 by 5 is 3, which gives 0.65. The differing tops make the
    // nearest point across the ground and the nearest point in space differ.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if ((i + j) % 2 == 0)
                g.Box({-11.f + 4.f * i, 0, -11.f + 4.f * j},
                      {-9.f + 4.f * i, 0.2f + 0.15f * ((i * 7 + j) % 5), -9.f + 4.f * j});
    BuildSurface(g);
    const auto& datas = nav::World::Get().datas();
    ASSERT_FALSE(datas.empty());
    // A fixed seed gives the same points on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        // The unsigned arithmetic wraps at 32 bits, which is well defined and is what keeps the
        // sequence going.
        seed = seed * 1664525u + 1013904223u;
        // The shift keeps the upper 24 bits, which a float holds exactly; dividing by 2^24 turns
        // them into a fraction of the range.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int hits = 0;
    for (int n = 0; n < 1500; ++n) {
        // Braces evaluate from left to right, so x, y and z are drawn in a fixed order. The range
        // reaches 2 m past the floor on every side, so that points off the mesh are tried too.
        const Vector3 at{next(-14, 14), next(-1, 3), next(-14, 14)};
        const float r = next(0.2f, 5.f);
        // If no polygon gives a point, this stays larger than any r * r below and the expected
        // answer is a miss.
        float best = std::numeric_limits<float>::max();
        Vector3 bestPoint{};
        for (const auto& d : datas) {
            const dtNavMesh& mesh = *d->mesh;
            for (int t = 0; t < mesh.getMaxTiles(); ++t) {
                const dtMeshTile* tile = mesh.getTile(t);
                // getMaxTiles counts slots, not tiles in use; an empty slot has no header and must
                // be passed over before polyCount is read.
                if (!tile || !tile->header) continue;
                // The base reference names the tile with polygon index 0, so or-ing in an index
                // gives the reference of that polygon.
                const dtPolyRef base = mesh.getPolyRefBase(tile);
                for (int i = 0; i < tile->header->polyCount; ++i) {
                    float c[3] = {at.x, at.y, at.z}, pt[3];
                    if (dtStatusFailed(d->query->closestPointOnPoly(base | static_cast<dtPolyRef>(i), c, pt, nullptr)))
                        continue;
                    // Distances stay squared during the search, which is why the radius is squared
                    // for the comparison and the root is taken only for hit.distance.
                    const float dist = dtVdistSqr(pt, c);
                    if (dist < best) {
                        best = dist;
                        bestPoint = {pt[0], pt[1], pt[2]};
                    }
                }
            }
        }
        NavMeshHit hit;
        const bool found = NavMesh::SamplePosition(at, hit, r, NavMesh::AllAreas);
        // Both directions count: a point reported beyond the radius fails just as a missed one
        // does. The assertion ends the test at the first mismatch, so one fault does not print
        // hundreds of lines.
        ASSERT_EQ(found, best <= r * r) << "at (" << at.x << ", " << at.y << ", " << at.z << ") within " << r;
        if (!found) continue;
        ++hits;
        EXPECT_FLOAT_EQ(hit.distance, std::sqrt(best));
        EXPECT_NEAR(Vec3::Distance(hit.position, bestPoint), 0.f, 1e-4f);
    }
    // Guards against an empty comparison: if nearly all draws missed, the checks on distance and
    // position would hardly run.
    EXPECT_GT(hits, 500);
}

TEST_F(NavMeshTest, UnreachableAndOffMeshTargets) {
    Geometry g;
    g.Floor(-10, -10, 0, 10);
    g.Floor(5, -10, 10, 10);  // an island 5 m away
    BuildSurface(g);
    struct Case {
        Vector3 to;
        bool found;
        NavMeshPathStatus status;
    } cases[] = {
        {{-2, 0, 3}, true, NavMeshPathStatus::PathComplete},
        {{8, 0, 3}, true, NavMeshPathStatus::PathPartial},     // on the island: ends on our shore
        {{-2, 40, 3}, false, NavMeshPathStatus::PathInvalid},  // far above any mesh
    };
    NavMeshPath path;  // reused, as the game does every frame
    for (const Case& c : cases) {
        // A partial path still returns true; only the status tells it from a complete one, so
        // callers that need to arrive must look at both.
        EXPECT_EQ(NavMesh::CalculatePath({-8, 0, 3}, c.to, NavMesh::AllAreas, path), c.found);
        EXPECT_EQ(path.status, c.status);
        if (c.status == NavMeshPathStatus::PathPartial) {
            ASSERT_FALSE(path.corners.empty());
            EXPECT_LT(path.corners.back().x, 0.f);
            // The near floor ends at x = 0 and the mesh stops short of that edge by the agent
            // radius, so the last corner lies a little to the left of it.
            EXPECT_GT(path.corners.back().x, -1.5f);
        }
        // The case before this one left corners in the reused path, so an empty list shows that a
        // failed call clears them.
        if (!c.found) {
            EXPECT_TRUE(path.corners.empty());
        }
    }
    // A start off the mesh has no path either.
    EXPECT_FALSE(NavMesh::CalculatePath({2.5f, 0, 3}, {-2, 0, 3}, NavMesh::AllAreas, path));
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheRadius) {
    Geometry g;
    g.Floor(-10, -10, 10, 10);
    BuildSurface(g);
    struct Case {
        Vector3 from;
        float maxDistance;
        int mask;
        bool hit;
        Vector3 expected;
    } cases[] = {
        {{3, 1.5f, 2}, 2.f, NavMesh::AllAreas, true, {3, 0, 2}},
        {{3, 3.f, 2}, 2.f, NavMesh::AllAreas, false, {}},
        {{12, 0, 0}, 3.f, NavMesh::AllAreas, true, {9.5f, 0, 0}},  // edge, less the agent radius
        {{12, 0, 0}, 2.f, NavMesh::AllAreas, false, {}},
        {{3, 0.5f, 2}, 2.f, 1, true, {3, 0, 2}},  // the walkable area's bit
        {{3, 0.5f, 2}, 2.f, 0, false, {}},        // no area at all
    };
    // The two edge cases bracket the distance: from x = 12 to the mesh's edge near 9.5 is about
    // 2.5 m, found within 3 and missed within 2. Likewise, a point 3 m up is out of reach of a 2 m
    // radius although it is straight above the floor.
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.maxDistance, c.mask), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (!c.hit) {
            // A miss reports an infinite distance, so code that compares distances without
            // checking the result does not take it for a near hit.
            EXPECT_TRUE(std::isinf(hit.distance));
            continue;
        }
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.25f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.25f);
        EXPECT_NEAR(hit.distance, Vec3::Distance(hit.position, c.from), 1e-3f);
        EXPECT_LE(hit.distance, c.maxDistance);
        // The mask of a hit is the bit of the area it lies in, here bit 0, the same bit the fifth
        // case asks for.
        EXPECT_EQ(hit.mask, 1);
    }
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallAndPassesTheGap) {
    BuildSurface(FloorWithWall());
    NavMeshHit hit;
    // True means the ray was blocked, not that the target was reached.
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 5}, {5, 0, 5}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -0.7f, 0.25f);  // wall face less the agent radius
    EXPECT_NEAR(hit.position.z, 5.f, 0.01f);
    // The normal points away from the wall, back to the side the ray came from.
    EXPECT_LT(hit.normal.x, -0.9f);
    EXPECT_NEAR(hit.distance, Vec3::Distance(hit.position, {-5, 0, 5}), 0.05f);

    EXPECT_FALSE(NavMesh::Raycast({-5, 0, -8}, {5, 0, -8}, hit, NavMesh::AllAreas));
    // The hit still holds the wall from the ray above, so a clear ray has to reset it.
    EXPECT_FALSE(hit.hit);

    EXPECT_TRUE(NavMesh::FindClosestEdge({-2, 0, 5}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -0.7f, 0.25f);
    // From x = -2 to the mesh's edge near x = -0.7 is 1.3 m.
    EXPECT_NEAR(hit.distance, 1.3f, 0.25f);
}

TEST_F(NavMeshTest, RebuildingAfterTheGeometryChangesChangesThePath) {
    Geometry open;
    open.Floor(-10, -10, 10, 10);
    auto* surface = BuildSurface(open);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 5}, {5, 0, 5}, NavMesh::AllAreas, path));
    // Nothing stands in the way yet, so the path is just its start and end.
    EXPECT_EQ(path.corners.size(), 2u);

    Geometry walled = FloorWithWall();
    surface->SetGeometry(walled.vertices, walled.indices);
    surface->BuildNavMesh();
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 5}, {5, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_GE(path.corners.size(), 3u);
    // The straight line is 10 m and the way round the wall about 24 m, so a path over 20 m can
    // only come from the rebuilt mesh.
    EXPECT_GT(nav_test::PathLength(path.corners), 20.f);

    surface->RemoveData();
    // The surface component itself lives on; only its mesh is gone, and queries find nothing at
    // once.
    EXPECT_FALSE(surface->hasData());
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, 5}, {5, 0, 5}, NavMesh::AllAreas, path));
}

TEST_F(NavMeshTest, GeometryThatCannotBeBuiltLeavesNoMeshAndAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Geometry wallOnly;
    // The quad stands upright in the plane x = 0 and its normal points along x, so no part of it
    // faces up to be walked on.
    wallOnly.Quad({0, 0, 0}, {0, 3, 0}, {0, 3, 5}, {0, 0, 5});
    // The index case holds one bad index in each triangle, 7 and -1, so nothing usable remains.
    // The last case has two small valid triangles 40,000 km apart: it is the extent of their
    // bounds that is too large, not the amount of geometry.
    struct Case {
        const char* what;
        std::vector<Vector3> vertices;
        std::vector<int> indices;
    } cases[] = {
        {"empty", {}, {}},
        {"indices out of range", {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}}, {0, 1, 7, -1, 0, 1}},
        {"coordinates that are not numbers", {{0, 0, 0}, {0, nan, 5}, {5, 0, 5}}, {0, 1, 2}},
        {"nothing walkable", wallOnly.vertices, wallOnly.indices},
        {"too large an area",
         {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {4e7f, 0, 0}, {4e7f, 0, 5}, {4e7f + 5, 0, 5}},
         {0, 1, 2, 3, 4, 5}},
    };
    for (auto& c : cases) {
        // Clearing first ties the warning to this case; otherwise one from an earlier case would
        // satisfy the check.
        Log::Clear();
        auto* o = Object::Create(c.what);
        auto* s = o->AddComponent<NavMeshSurface>();
        s->SetGeometry(c.vertices, c.indices);
        s->BuildNavMesh();
        EXPECT_FALSE(s->hasData()) << c.what;
        EXPECT_TRUE(Log::Contains("no navigation mesh was built")) << c.what;
        NavMeshHit hit;
        // The point lies over the triangle that the bad cases describe, so a mesh built by mistake
        // would be found. Surfaces from earlier cases are still in the world and are covered by
        // the same query.
        EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 3}, hit, 5.f, NavMesh::AllAreas)) << c.what;
    }
    // Bad triangles among good ones are skipped, with a warning, and the rest is built.
    Log::Clear();
    Geometry g;
    g.Floor(-5, -5, 5, 5);
    // The floor has four vertices, so index 99 is out of range and spoils exactly one triangle.
    g.indices.insert(g.indices.end(), {0, 1, 99});
    auto* s = BuildSurface(g);
    EXPECT_TRUE(s->hasData());
    EXPECT_TRUE(Log::Contains("skipped 1 triangles"));
}

TEST_F(NavMeshTest, GeometrySourceGetsTheVolumeAndLayersAndTheMeshStaysInside) {
    Bounds seenArea;
    int seenMask = 0;
    // The lambda writes to locals of this test through references, and TearDown puts the default
    // source back.
    NavMeshSurface::geometrySource = [&](const Bounds& area, int layerMask, std::vector<Vector3>& v,
                                         std::vector<int>& i) {
        seenArea = area;
        seenMask = layerMask;
        Geometry g;
        // Deliberately larger than the requested area, to see whether the build cuts the mesh to
        // the volume even if the source does not.
        g.Floor(-20, -20, 20, 20);
        v = g.vertices;
        i = g.indices;
    };
    auto* o = Object::Create("Volume");
    o->transform().SetPosition({2, 0, 0});
    auto* s = o->AddComponent<NavMeshSurface>();
    s->collectObjects = CollectObjects::Volume;
    // The centre is relative to the object: position x = 2 plus centre y = 1 gives (2, 1, 0), and
    // a size of 10 gives extents of 5.
    s->center = {0, 1, 0};
    s->size = {10, 4, 10};
    s->layerMask = 1 << 3;
    s->BuildNavMesh();

    EXPECT_EQ(seenMask, 1 << 3);
    EXPECT_NEAR(seenArea.center.x, 2.f, 1e-4f);
    EXPECT_NEAR(seenArea.center.y, 1.f, 1e-4f);
    EXPECT_NEAR(seenArea.extents.x, 5.f, 1e-4f);
    ASSERT_TRUE(s->hasData());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    // The volume ends at x = 7 but the supplied floor goes on to 20, so a hit here would mean the
    // mesh was not clipped.
    EXPECT_FALSE(NavMesh::SamplePosition({12, 0, 0}, hit, 2.f, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, SeveralSurfacesEachServeTheirOwnArea) {
    Geometry a, b;
    a.Floor(-10, -10, 10, 10);
    // The second floor is 80 m from the first and 5 m higher, so neither can answer for the other.
    b.Floor(90, -10, 110, 10, 5.f);
    auto* sa = BuildSurface(a, "A");
    auto* sb = BuildSurface(b, "B");
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({95, 5, 0}, {105, 5, 3}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.corners.back().y, 5.f, 0.15f);

    // Disabling a surface takes its mesh away until it is enabled again; destroying removes it.
    sb->SetEnabled(false);
    EXPECT_FALSE(NavMesh::CalculatePath({95, 5, 0}, {105, 5, 3}, NavMesh::AllAreas, path));
    sb->SetEnabled(true);
    EXPECT_TRUE(NavMesh::CalculatePath({95, 5, 0}, {105, 5, 3}, NavMesh::AllAreas, path));
    Destroy(sb->gameObject());
    // The step gives the destruction a frame to take effect before the queries look again.
    Step();
    EXPECT_FALSE(NavMesh::CalculatePath({95, 5, 0}, {105, 5, 3}, NavMesh::AllAreas, path));
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 3}, NavMesh::AllAreas, path));
    EXPECT_TRUE(sa->hasData());
}

TEST_F(NavMeshTest, ResetDropsEveryMesh) {
    Geometry g;
    g.Floor(-10, -10, 10, 10);
    BuildSurface(g);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.f, NavMesh::AllAreas));
    rt().Reset();
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.f, NavMesh::AllAreas));
    // A reset must leave the navigation world ready for new meshes, not just empty.
    BuildSurface(g);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.f, NavMesh::AllAreas));
}

// Queries leave the version alone; every change of what they could find moves it.
TEST_F(NavMeshTest, TheVersionMovesWithEveryChangeAQueryCouldSee) {
    Geometry g = FloorWithWall();
    NavMeshSurface* surface = BuildSurface(g);
    uint64_t v = NavMesh::Version();
    // Reports whether the version differs from the one seen at the last call, and remembers the
    // new one. Each call therefore uses up the change: two calls in a row with nothing between
    // them give true, then false.
    auto moved = [&] {
        const uint64_t now = NavMesh::Version();
        const bool changed = now != v;
        v = now;
        return changed;
    };
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, 5}, hit, 2.f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 5}, {5, 0, 5}, NavMesh::AllAreas, path));
    Step();
    EXPECT_FALSE(moved()) << "queries and a frame";

    auto* box = Object::Create("Box");
    auto* obstacle = box->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Box;
    obstacle->size = {2, 2, 2};
    // Carving starts right away instead of waiting for the box to have stood still.
    obstacle->carveOnlyStationary = false;
    obstacle->carving = true;
    box->transform().SetPosition({-5, 0, 0});
    // No step has run since the obstacle was set up, so the version has to reflect the carve
    // without one.
    EXPECT_TRUE(moved()) << "carved";
    Step();
    // An obstacle that does not move must not count as a change each frame, or users of the
    // version would refresh for nothing.
    EXPECT_FALSE(moved()) << "carved, standing";
    obstacle->SetEnabled(false);
    EXPECT_TRUE(moved()) << "uncarved";
    surface->SetEnabled(false);
    EXPECT_TRUE(moved()) << "switched off";
    surface->SetEnabled(true);
    EXPECT_TRUE(moved()) << "switched on";
    surface->BuildNavMesh();
    EXPECT_TRUE(moved()) << "rebuilt";
    surface->RemoveData();
    EXPECT_TRUE(moved()) << "removed";
}

// A closed door: a carving box in a doorway cuts the only way through; opening restores it.
TEST_F(NavMeshTest, CarvingObstacleClosesAndOpensADoorway) {
    Geometry g;
    g.Floor(-10, -10, 10, 10);
    // The two walls leave a doorway 3 m wide, from z = -1.5 to z = 1.5.
    g.Box({-0.2f, 0, -10}, {0.2f, 3, -1.5f});
    g.Box({-0.2f, 0, 1.5f}, {0.2f, 3, 10});
    BuildSurface(g);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);

    auto* door = Object::Create("Door");
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Box;
    // Turned by 90 degrees, the 3 m side fills the doorway along z and the 0.8 m side becomes the
    // thickness along x. The centre at half the height puts the bottom on the floor.
    obstacle->size = {3, 3.5f, 0.8f};
    obstacle->center = {0, 1.75f, 0};
    obstacle->carveOnlyStationary = false;
    obstacle->carving = true;
    door->transform().SetEulerAngles({0, 90, 0});  // the door spans the gap along z
    // The query follows without a step, so a carve has to be in place by the time a path is asked
    // for.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().x, 0.f);

    obstacle->SetEnabled(false);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

    // Carving only when stationary waits until the obstacle has stood still long enough.
    obstacle->carveOnlyStationary = true;
    // One step is shorter than this, so the path right after enabling is still open; the 0.6 s run
    // below goes past it.
    obstacle->carvingTimeToStationary = 0.5f;
    obstacle->SetEnabled(true);
    Step();
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    RunFor(0.6);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

}  // namespace

namespace {

// The default geometry comes from the physics layer's static colliders.
TEST_F(NavMeshTest, BuildsFromStaticCollidersOnTheChosenLayers) {
    // Positions are box centres: the ground, 1 m thick and centred at y = -0.5, has its top at y =
    // 0.
    auto box = [](const char* name, Vector3 center, Vector3 size, int layer) {
        auto* o = Object::Create(name);
        o->layer = layer;
        o->transform().SetPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
    };
    box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
    box("Wall", {0, 1.25f, 2}, {0.4f, 2.5f, 16}, 0);  // leaves a gap for z < -6
    box("Fence", {0, 1.25f, -8}, {0.4f, 2.5f, 4},
        5);  // on a layer the surface leaves out
    auto* s = Object::Create("Surface")->AddComponent<NavMeshSurface>();
    s->layerMask = 1 << 0;
    s->BuildNavMesh();
    ASSERT_TRUE(s->hasData());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 5}, {5, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Longer than the 10 m straight line by far, which shows that the wall was collected along
    // with the ground.
    EXPECT_GT(nav_test::PathLength(path.corners), 20.f);
    EXPECT_NEAR(path.corners.front().y, 0.f, 0.1f);

    // All bits are set, so layer 5 counts too. The fence covers z = -10 to -6, exactly the gap the
    // wall leaves.
    s->layerMask = -1;  // now the fence closes the gap
    s->BuildNavMesh();
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 5}, {5, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

}  // namespace

namespace {

// A dungeon floor bakes what lies below its root: the ground of the village elsewhere stays out.
TEST_F(NavMeshTest, ChildrenCollectsTheBoxAroundTheCollidersBelowTheRoot) {
    auto* root = Object::Create("Floor");
    auto piece = [&](Vector3 at) {
        auto* o = Object::Create("Piece", &root->transform());
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {10, 1, 10};
    };
    piece({0, -0.5f, 0});
    // The two pieces meet at x = 5 and form one floor from x = -5 to x = 15.
    piece({10, -0.5f, 0});
    auto* village = Object::Create("Village");
    village->transform().SetPosition({60, -0.5f, 0});
    village->AddComponent<BoxCollider>()->size = {20, 1, 20};
    auto* s = root->AddComponent<NavMeshSurface>();
    s->collectObjects = CollectObjects::Children;
    s->BuildNavMesh();
    ASSERT_TRUE(s->hasData());
    NavMeshHit hit;
    // This point is on the second piece, so the collected box spans all the children and not just
    // the first.
    EXPECT_TRUE(NavMesh::SamplePosition({12, 0, 1}, hit, 0.5f, NavMesh::AllAreas));
    // The village's top is also at y = 0, so it would be found here if it had been baked.
    EXPECT_FALSE(NavMesh::SamplePosition({60, 0, 0}, hit, 2.f, NavMesh::AllAreas));

    while (root->transform().childCount() > 0) Destroy(root->transform().GetChild(0)->gameObject());
    s->BuildNavMesh();  // nothing below the root any more
    // A build that finds nothing drops the earlier mesh instead of leaving the old one in use.
    EXPECT_FALSE(s->hasData());
}

}  // namespace
