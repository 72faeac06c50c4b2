// Navigation: building a 100 x 100 m floor of 30 rooms joined by doorways, through NavMeshSurface and the
// same tiled build written directly against Recast in this file (the ratio between the two is the cost of our
// layer); then 200 agents walking between rooms, through the layer and on Detour's own crowd over the same
// mesh (goal: the layer within 1.2 times the raw crowd), and the path queries the game makes every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "DetourAlloc.h"
#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "DetourNavMeshQuery.h"
#include "Recast.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Indexed triangles gathered as plain arrays, three entries of i per triangle. Each quad brings
// four vertices of its own, so quads share none and a box costs 24 vertices and 12 triangles.
struct Geo {
    std::vector<Vector3> v;
    std::vector<int> i;
    // Splits the quad along the a-c diagonal into (a, b, c) and (a, c, d). n is read before the
    // vertices go in, so the new indices start at the first of the four. The order of the corners
    // sets the direction of the normal, which the slope test in the raw build reads.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        int n = static_cast<int>(v.size());
        v.insert(v.end(), {a, b, c, d});
        i.insert(i.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    }
    // The bits of k pick the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. So p[5],
    // binary 101, is hi.x, lo.y, hi.z.
    void Box(Vector3 lo, Vector3 hi) {
        Vector3 p[8];
        for (int k = 0; k < 8; ++k) p[k] = {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        // The top face, wound so that its normal points up. The other five quads also face
        // outwards, which leaves the top as the one face of a box that can pass the slope test;
        // with the winding reversed, the floor would not be walkable.
        Quad(p[2], p[6], p[7], p[3]);
        Quad(p[0], p[1], p[5], p[4]);
        Quad(p[0], p[2], p[3], p[1]);
        Quad(p[4], p[5], p[7], p[6]);
        Quad(p[0], p[4], p[6], p[2]);
        Quad(p[1], p[3], p[7], p[5]);
    }
};

constexpr int kCols = 6, kRows = 5;  // 30 rooms
// Metres. Inner walls are kWall thick, half on each side of the grid line, while outer walls reach
// a full kWall to both sides. That makes the bounds of the level run from -0.3 to 100.3 in x and
// z.
constexpr float kSize = 100.f, kWall = 0.3f, kWallHeight = 3.f, kDoor = 2.f;

// Each room a floor slab; walls on every grid line, with a doorway in the middle of each wall between two
// rooms (the outer walls are closed). Boxes as (min, max).
const std::vector<std::pair<Vector3, Vector3>>& RoomBoxes() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and every benchmark works on the same boxes: 30 floors, 60 wall pieces across x and 60
    // across z, 150 in total.
    static const std::vector<std::pair<Vector3, Vector3>> boxes = [] {
        std::vector<std::pair<Vector3, Vector3>> b;
        // A room is about 16.67 m along x and 20 m along z.
        const float w = kSize / kCols, d = kSize / kRows;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) b.push_back({{c * w, -0.3f, r * d}, {(c + 1) * w, 0.f, (r + 1) * d}});
        for (int c = 0; c <= kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                // For the first room z0 is 0, z1 is 20 and mid is 10, so an inner wall here is two
                // boxes, from 0 to 9 and from 11 to 20, with the 2 m doorway between them.
                float x = c * w, z0 = r * d, z1 = (r + 1) * d, mid = (z0 + z1) * 0.5f;
                if (c == 0 || c == kCols) {
                    b.push_back({{x - kWall, 0, z0}, {x + kWall, kWallHeight, z1}});
                } else {
                    b.push_back({{x - kWall * 0.5f, 0, z0}, {x + kWall * 0.5f, kWallHeight, mid - kDoor * 0.5f}});
                    b.push_back({{x - kWall * 0.5f, 0, mid + kDoor * 0.5f}, {x + kWall * 0.5f, kWallHeight, z1}});
                }
            }
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                // The same scheme turned by 90 degrees. In the first column mid is about 8.33, so
                // the doorway runs from about 7.33 to 9.33 in x.
                float z = r * d, x0 = c * w, x1 = (c + 1) * w, mid = (x0 + x1) * 0.5f;
                if (r == 0 || r == kRows) {
                    b.push_back({{x0, 0, z - kWall}, {x1, kWallHeight, z + kWall}});
                } else {
                    b.push_back({{x0, 0, z - kWall * 0.5f}, {mid - kDoor * 0.5f, kWallHeight, z + kWall * 0.5f}});
                    b.push_back({{mid + kDoor * 0.5f, 0, z - kWall * 0.5f}, {x1, kWallHeight, z + kWall * 0.5f}});
                }
            }
        return b;
    }();
    return boxes;
}

// The boxes flattened once into 3,600 vertices and 1,800 triangles. The raw build and the
// surface's geometry hook both read this one copy, so the two builds get identical input.
const Geo& Rooms() {
    static const Geo g = [] {
        Geo g;
        for (auto& [lo, hi] : RoomBoxes()) g.Box(lo, hi);
        return g;
    }();
    return g;
}

// The same settings as NavMeshSurface's defaults.
constexpr float kCs = 1.f / 6.f, kCh = 0.1f, kRadius = 0.5f, kHeight = 2.f, kClimb = 0.75f, kSlope = 45.f;
constexpr int kTile = 64;

// ---- the raw build: Recast and Detour called directly, tile by tile ----

dtNavMesh* RawTiledBuild(const Geo& g, int& tilesBuilt) {
    // Passing false switches off Recast's log and timers, so they add nothing to the measurement.
    // The mesh returned at the end belongs to the caller, who frees it with dtFreeNavMesh.
    rcContext ctx(false);
    const int nv = static_cast<int>(g.v.size()), nt = static_cast<int>(g.i.size() / 3);
    // Reads the vertices as one flat float array. This needs a g.v that is not empty and a Vector3
    // made of exactly three packed floats.
    const float* verts = &g.v[0].x;
    const int* tris = g.i.data();
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);
    // Zero is Recast's null area. The marking call below raises the triangles flatter than kSlope
    // to walkable and leaves the others at zero; those are still rasterized, so walls block the
    // floor beneath them.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, kSlope, verts, nv, tris, nt, areas.data());

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = kCs;
    cfg.ch = kCh;
    cfg.walkableSlopeAngle = kSlope;
    // From metres to whole voxels. Height and radius round up and climb rounds down, so rounding
    // does not let an agent into a space too tight or up a step too high for it. Here that gives
    // 20 cells of height, 7 of climb (0.7 m of the 0.75) and 3 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(kHeight / kCh));
    cfg.walkableClimb = static_cast<int>(std::floor(kClimb / kCh));
    cfg.walkableRadius = static_cast<int>(std::ceil(kRadius / kCs));
    cfg.maxEdgeLen = static_cast<int>(12.f / kCs);
    cfg.maxSimplificationError = 1.3f;
    // Two square metres expressed in cells: 2 / (1/6 x 1/6) is about 72. Smaller isolated regions
    // are dropped.
    cfg.minRegionArea = static_cast<int>(2.f / (kCs * kCs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = kTile;
    // Extra cells around the tile, 3 + 3 = 6 here, so that erosion and region building see the
    // geometry just across the edge. Without them each tile would treat its own edge as the end of
    // the floor and neighbours would not join up. The grid becomes 64 + 12 = 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = kTile + cfg.borderSize * 2;
    cfg.detailSampleDist = kCs * 6.f;
    cfg.detailSampleMaxError = kCh;

    // With a floor 100.6 m across and tiles of about 10.67 m, the division gives 9.43, which
    // rounds up to 10 tiles along each axis.
    const float tw = kTile * kCs;
    const int tx = static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tw)),
              tz = static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tw));
    dtNavMeshParams np;
    std::memset(&np, 0, sizeof(np));
    rcVcopy(np.orig, bmin);
    np.tileWidth = np.tileHeight = tw;
    np.maxTiles = tx * tz;
    // Tile index and polygon index share the bits of a 32-bit polygon reference, and Detour wants
    // at least 10 left over for its salt, hence the total of 22. For 100 tiles tileBits comes to
    // 7, leaving 15 bits or 32,768 polygons per tile.
    int tileBits = 0;
    while ((1 << tileBits) < tx * tz) ++tileBits;
    np.maxPolys = 1 << std::min(16, 22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    mesh->init(&np);

    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    tilesBuilt = 0;
    for (int z = 0; z < tz; ++z)
        for (int x = 0; x < tx; ++x) {
            // The border in metres, 6 cells or 1 m here.
            const float border = cfg.borderSize * kCs;
            // Both corners are copied whole to keep the full height of the level, then x and z are
            // replaced by the tile's own range plus border. Tile 1 along x covers about 9.37 to
            // 22.03, though its own part is about 10.37 to 21.03.
            rcVcopy(cfg.bmin, bmin);
            rcVcopy(cfg.bmax, bmax);
            cfg.bmin[0] = bmin[0] + x * tw - border;
            cfg.bmin[2] = bmin[2] + z * tw - border;
            cfg.bmax[0] = bmin[0] + (x + 1) * tw + border;
            cfg.bmax[2] = bmin[2] + (z + 1) * tw + border;
            tileTris.clear();
            tileAreas.clear();
            // Picks the triangles whose bounding rectangle in x and z touches the bordered tile.
            // The test is coarse and may keep a triangle that misses the tile, which costs a
            // little time and is clipped by the rasterizer. Indices and areas are appended
            // together, so area k belongs to index triple k.
            for (int t = 0; t < nt; ++t) {
                const float *a = &verts[tris[t * 3] * 3], *b = &verts[tris[t * 3 + 1] * 3],
                            *c = &verts[tris[t * 3 + 2] * 3];
                if (std::max({a[0], b[0], c[0]}) < cfg.bmin[0] || std::min({a[0], b[0], c[0]}) > cfg.bmax[0] ||
                    std::max({a[2], b[2], c[2]}) < cfg.bmin[2] || std::min({a[2], b[2], c[2]}) > cfg.bmax[2])
                    continue;
                tileTris.insert(tileTris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
                tileAreas.push_back(areas[static_cast<size_t>(t)]);
            }
            // Leaves before anything is allocated, so there is nothing to free on this path.
            if (tileAreas.empty()) continue;
            rcHeightfield* hf = rcAllocHeightfield();
            rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
            rcRasterizeTriangles(&ctx, verts, nv, tileTris.data(), tileAreas.data(), static_cast<int>(tileAreas.size()),
                                 *hf, cfg.walkableClimb);
            // The order of the three filters matters: this one can make spans walkable, while the
            // next two take walkability away. Run last, it could bring back spans beside a ledge
            // or under a low ceiling.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
            // The compact field holds its own copy of the open space, so the solid one can go now.
            rcFreeHeightField(hf);
            // Pulls the walkable area back by the agent's radius, so that a path for the agent's
            // centre keeps its body clear of the walls. A 2 m doorway loses 3 cells on each side
            // and keeps a passage of about 1 m.
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
            // This partitioning needs no distance field built beforehand, unlike the watershed
            // one. It also marks the border cells, which keeps them out of the contours that
            // follow.
            rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
            rcContourSet* cset = rcAllocContourSet();
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
            rcPolyMesh* pm = rcAllocPolyMesh();
            rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
            rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
            // The detail mesh samples its heights from the compact field, which is why chf is
            // freed after this call and not earlier.
            rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            if (pm->npolys > 0) {
                // Recast leaves the flags at zero, and Detour's query filter rejects a polygon
                // with no flag in common with its include mask. One bit set on each polygon makes
                // the mesh usable; area 0 puts them all under a single traversal cost.
                for (int p = 0; p < pm->npolys; ++p) {
                    pm->areas[p] = 0;
                    pm->flags[p] = 1;
                }
                dtNavMeshCreateParams p;
                // Clearing the struct also leaves the off-mesh connections empty, as none are set
                // below.
                std::memset(&p, 0, sizeof(p));
                p.verts = pm->verts;
                p.vertCount = pm->nverts;
                p.polys = pm->polys;
                p.polyAreas = pm->areas;
                p.polyFlags = pm->flags;
                p.polyCount = pm->npolys;
                p.nvp = pm->nvp;
                p.detailMeshes = dm->meshes;
                p.detailVerts = dm->verts;
                p.detailVertsCount = dm->nverts;
                p.detailTris = dm->tris;
                p.detailTriCount = dm->ntris;
                // These three are in metres, unlike their namesakes in cfg, which count voxels.
                p.walkableHeight = kHeight;
                p.walkableRadius = kRadius;
                p.walkableClimb = kClimb;
                p.tileX = x;
                p.tileY = z;
                // The bounds of the polygon mesh already have the border taken off, so tiles meet
                // edge to edge.
                rcVcopy(p.bmin, pm->bmin);
                rcVcopy(p.bmax, pm->bmax);
                p.cs = cfg.cs;
                p.ch = cfg.ch;
                p.buildBvTree = true;
                unsigned char* data = nullptr;
                int size = 0;
                // Packs the arrays into one block of its own, after which pm and dm can be freed
                // whether or not the tile is accepted.
                if (dtCreateNavMeshData(&p, &data, &size)) {
                    // With DT_TILE_FREE_DATA the mesh owns the block once addTile succeeds and
                    // frees it along with itself. A refused block stays ours and has to be
                    // released here.
                    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
                        dtFree(data);
                    else
                        ++tilesBuilt;
                }
            }
            rcFreePolyMesh(pm);
            rcFreePolyMeshDetail(dm);
        }
    return mesh;
}

// One iteration covers the tiled build, a query object with room for 8,192 search nodes, and the
// release of both. The tile counter shows the last build, which is as good as any because the
// input does not change.
void BM_NavBuild_Raw(benchmark::State& state) {
    int tiles = 0;
    for (auto _ : state) {
        dtNavMesh* mesh = RawTiledBuild(Rooms(), tiles);
        dtNavMeshQuery* q = dtAllocNavMeshQuery();
        q->init(mesh, 8192);
        benchmark::DoNotOptimize(q);
        dtFreeNavMeshQuery(q);
        dtFreeNavMesh(mesh);
    }
    state.counters["tiles"] = tiles;
    state.counters["triangles"] = static_cast<double>(Rooms().i.size() / 3);
}
BENCHMARK(BM_NavBuild_Raw)->Unit(benchmark::kMillisecond);

// ---- the same through the layer: the surface reads the geometry from its source hook ----

NavMeshSurface* MakeSurface() {
    // Starts from an empty runtime, so no objects of an earlier benchmark remain. The hook set
    // next is static and outlives the surface: each caller puts Physics::CollectStaticGeometry
    // back and resets the runtime when done. The surface comes back without a mesh, and
    // BuildNavMesh is up to the caller.
    Runtime::Get().Reset();
    // Hands over the whole level whatever bounds and mask are asked for. The indices are copied
    // without an offset, so they are right as long as v arrives empty.
    NavMeshSurface::geometrySource = [](const Bounds&, int, std::vector<Vector3>& v, std::vector<int>& i) {
        v.insert(v.end(), Rooms().v.begin(), Rooms().v.end());
        i.insert(i.end(), Rooms().i.begin(), Rooms().i.end());
    };
    auto* s = Object::Create("Dungeon")->AddComponent<NavMeshSurface>();
    return s;
}

// Argument: build threads (0: one per core).
void BM_NavBuild_Surface(benchmark::State& state) {
    NavMeshSurface* s = MakeSurface();
    // A global setting, put back to 0 after the loop so that the benchmarks that follow are not
    // held to this thread count.
    nav::buildThreads = static_cast<int>(state.range(0));
    for (auto _ : state) s->BuildNavMesh();
    nav::buildThreads = 0;
    if (!s->hasData()) state.SkipWithError("no mesh built");
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavBuild_Surface)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole way the game goes: box colliders in the physics world, read back as triangles.
void BM_NavBuild_FromColliders(benchmark::State& state) {
    Runtime::Get().Reset();
    // Turns each corner pair into a centre and a size: the first floor slab gets its centre at
    // about (8.33, -0.15, 10) and a size of about (16.67, 0.3, 20).
    for (auto& [lo, hi] : RoomBoxes()) {
        Object* o = Object::Create("Piece");
        o->transform().SetPosition((lo + hi) * 0.5f);
        o->AddComponent<BoxCollider>()->size = hi - lo;
    }
    // No hook is set here, so this depends on the benchmarks that replace it having restored the
    // physics one.
    auto* s = Object::Create("Dungeon")->AddComponent<NavMeshSurface>();
    for (auto _ : state) s->BuildNavMesh();
    if (!s->hasData()) state.SkipWithError("no mesh built");
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavBuild_FromColliders)->Unit(benchmark::kMillisecond);

// Both single-threaded builds in turns, so a busy machine slows them alike; "ratio" is the median of layer
// time over raw time.
void BM_NavBuild_LayerOverRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    NavMeshSurface* s = MakeSurface();
    nav::buildThreads = 1;
    std::vector<double> ratios;
    int tiles = 0;
    for (auto _ : state) {
        // The raw side is charged for the query object and for freeing everything, the same work
        // that BM_NavBuild_Raw times.
        auto t0 = Clock::now();
        dtNavMesh* mesh = RawTiledBuild(Rooms(), tiles);
        dtNavMeshQuery* q = dtAllocNavMeshQuery();
        q->init(mesh, 8192);
        dtFreeNavMeshQuery(q);
        dtFreeNavMesh(mesh);
        auto t1 = Clock::now();
        s->BuildNavMesh();
        auto t2 = Clock::now();
        ratios.push_back(std::chrono::duration<double>(t2 - t1).count() /
                         std::chrono::duration<double>(t1 - t0).count());
    }
    nav::buildThreads = 0;
    // Puts the median in its place without sorting the rest. With an even count this takes the
    // upper of the two middle values, for example index 2 of 4.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavBuild_LayerOverRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Draws points at least 1 m inside the floor's edge until one has mesh within 2 m, and returns the
// spot on the mesh. A built mesh must exist, since the loop ends only on a successful sample.
// Rejected draws use up numbers too, so a changed mesh shifts the later points of the same seed.
Vector3 RandomPoint(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(1.f, kSize - 1.f);
    for (;;) {
        NavMeshHit hit;
        if (NavMesh::SamplePosition({u(rng), 0, u(rng)}, hit, 2.f, NavMesh::AllAreas)) return hit.position;
    }
}

// ---- 200 agents walking to random points, a new one each time they arrive ----

// The agents of the layer, each with its start and first destination drawn from `rng`.
std::vector<NavMeshAgent*> LayerAgents(int n, ObstacleAvoidanceType quality, std::mt19937& rng) {
    // The draws go start, destination, start, destination. RawCrowd draws in the same order, so
    // generators with equal seeds give both crowds the same starts and first goals. The position
    // is set before the component is added, so the agent component arrives on an object already
    // standing at its start.
    std::vector<NavMeshAgent*> agents;
    for (int k = 0; k < n; ++k) {
        Object* o = Object::Create("Agent");
        o->transform().SetPosition(RandomPoint(rng));
        auto* a = o->AddComponent<NavMeshAgent>();
        a->obstacleAvoidanceType = quality;
        a->stoppingDistance = 0.5f;
        a->SetDestination(RandomPoint(rng));
        agents.push_back(a);
    }
    return agents;
}

// Gives a new destination to the agents within their stopping distance, 0.5 m here, and returns
// how many there were.
int64_t RetargetLayer(const std::vector<NavMeshAgent*>& agents, std::mt19937& rng) {
    int64_t n = 0;
    for (auto* a : agents)
        if (a->remainingDistance() <= a->stoppingDistance) {
            a->SetDestination(RandomPoint(rng));
            ++n;
        }
    return n;
}

// The same walk written directly against Detour's crowd, with the settings the layer gives its agents
// (NavMeshAgent's defaults) and its avoidance table.
class RawCrowd {
public:
    // The mesh is borrowed; the query and the crowd are created here and released in the
    // destructor. RandomPoint samples through the layer, so the surface must be built before this
    // runs.
    RawCrowd(dtNavMesh* mesh, int n, ObstacleAvoidanceType quality, std::mt19937& rng) {
        query_ = dtAllocNavMeshQuery();
        query_->init(mesh, 8192);
        crowd_ = dtAllocCrowd();
        crowd_->init(n, 1.f, mesh);
        // One column per avoidance slot, from coarse to fine sampling. The values not overridden
        // below come from slot 0 as the crowd's init filled it.
        const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 2}, depth[4] = {1, 2, 2, 3};
        dtObstacleAvoidanceParams ap = *crowd_->getObstacleAvoidanceParams(0);
        for (int i = 0; i < 4; ++i) {
            ap.velBias = 0.5f;
            ap.adaptiveDivs = divs[i];
            ap.adaptiveRings = rings[i];
            ap.adaptiveDepth = depth[i];
            crowd_->setObstacleAvoidanceParams(i, &ap);
        }
        // Agents use filter 0 because their params are cleared to zero, and Target searches with
        // the same filter. The mask accepts a polygon with at least one flag set.
        crowd_->getEditableFilter(0)->setIncludeFlags(0xffff);
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof(p));
        p.radius = 0.5f;
        p.height = 2.f;
        p.maxAcceleration = 8.f;
        p.maxSpeed = 3.5f;
        // Twelve radii make 6 m for noticing neighbours, and the thirty on the next line make 15 m
        // for shortening the path.
        p.collisionQueryRange = p.radius * 12.f;
        p.pathOptimizationRange = p.radius * 30.f;
        p.separationWeight = 2.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // Shifts the setting down by one to reach a slot: 1 uses slot 0 and 4 uses slot 3. The
        // clamp keeps 0 from becoming -1.
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(quality) - 1, 0, 3));
        for (int k = 0; k < n; ++k) {
            Vector3 start = RandomPoint(rng);
            const int idx = crowd_->addAgent(&start.x, &p);
            if (idx >= 0) {
                agents_.push_back(idx);
                Target(idx, RandomPoint(rng));
            }
        }
    }
    ~RawCrowd() {
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
    }
    void Update(float dt) { crowd_->update(dt, nullptr); }
    // The crowd's counterpart of RetargetLayer. An agent exposes just its next few corners, so the
    // remaining distance is known only once the last of them is the end of the path; agents
    // further away or still waiting for a path are passed over. The distance is then summed from
    // the agent through its corners: legs of 0.2 and 0.2 m make 0.4, which is within 0.5, so a new
    // target follows.
    int64_t Retarget(std::mt19937& rng) {
        int64_t n = 0;
        for (int idx : agents_) {
            const dtCrowdAgent* ag = crowd_->getAgent(idx);
            if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0 ||
                !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                continue;
            float d = 0.f;
            const float* prev = ag->npos;
            for (int i = 0; i < ag->ncorners; ++i) {
                d += std::sqrt(dtVdistSqr(prev, &ag->cornerVerts[i * 3]));
                prev = &ag->cornerVerts[i * 3];
            }
            if (d <= 0.5f) {
                Target(idx, RandomPoint(rng));
                ++n;
            }
        }
        return n;
    }

private:
    // A move request needs a polygon as well as a point, so the nearest one is looked up within 5
    // m sideways and 10 m up or down. The lookup can succeed and still find nothing, leaving ref
    // at 0; no request is made then and the agent keeps the target it had.
    void Target(int idx, Vector3 at) {
        const float extents[3] = {5.f, 10.f, 5.f};
        dtPolyRef ref = 0;
        float pt[3];
        if (dtStatusSucceed(query_->findNearestPoly(&at.x, extents, crowd_->getFilter(0), &ref, pt)) && ref)
            crowd_->requestMoveTarget(idx, ref, pt);
    }
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::vector<int> agents_;
};

// The mesh of the first registered data, or null when there is none. It stays the property of the
// layer.
dtNavMesh* LayerMesh() {
    const auto& datas = nav::World::Get().datas();
    return datas.empty() ? nullptr : datas.front()->mesh;
}

void BM_NavAgents(benchmark::State& state) {
    NavMeshSurface* s = MakeSurface();
    s->BuildNavMesh();
    std::mt19937 rng(7);
    const auto quality = static_cast<ObstacleAvoidanceType>(state.range(1));
    std::vector<NavMeshAgent*> agents = LayerAgents(static_cast<int>(state.range(0)), quality, rng);
    Runtime& rt = Runtime::Get();
    // Frames run before timing begins, so the agents are already walking when the measurement
    // starts.
    rt.RunFrames(30);
    int64_t retargets = 0;
    for (auto _ : state) {
        rt.Step(1.f / 60.f);
        // Drawing points and issuing new destinations stay outside the timing; what a new
        // destination costs in later steps is still counted.
        state.PauseTiming();
        retargets += RetargetLayer(agents, rng);
        state.ResumeTiming();
    }
    state.counters["retargets"] = static_cast<double>(retargets);
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    rt.Reset();
}
BENCHMARK(BM_NavAgents)
    ->Args({200, static_cast<int>(ObstacleAvoidanceType::LowQualityObstacleAvoidance)})
    ->Args({200, static_cast<int>(ObstacleAvoidanceType::HighQualityObstacleAvoidance)})
    ->Unit(benchmark::kMicrosecond);

void BM_NavAgents_RawCrowd(benchmark::State& state) {
    // The surface is here to supply the mesh and to answer RandomPoint. No layer agents are made
    // and the runtime is not stepped in the loop.
    NavMeshSurface* s = MakeSurface();
    s->BuildNavMesh();
    std::mt19937 rng(7);
    RawCrowd raw(LayerMesh(), static_cast<int>(state.range(0)), static_cast<ObstacleAvoidanceType>(state.range(1)),
                 rng);
    for (int i = 0; i < 30; ++i) raw.Update(1.f / 60.f);
    int64_t retargets = 0;
    for (auto _ : state) {
        raw.Update(1.f / 60.f);
        state.PauseTiming();
        // requestMoveTarget merely records the wish, so the path search for it falls into the
        // timed updates that follow.
        retargets += raw.Retarget(rng);
        state.ResumeTiming();
    }
    state.counters["retargets"] = static_cast<double>(retargets);
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavAgents_RawCrowd)
    ->Args({200, static_cast<int>(ObstacleAvoidanceType::LowQualityObstacleAvoidance)})
    ->Args({200, static_cast<int>(ObstacleAvoidanceType::HighQualityObstacleAvoidance)})
    ->Unit(benchmark::kMicrosecond);

// Both walks in turns on the one mesh, so that a busy machine slows them alike: a whole frame of the engine
// with the layer's agents, then one update of the raw crowd. "ratio" is the median of layer time over raw
// time.
void BM_NavAgents_LayerOverRaw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    NavMeshSurface* s = MakeSurface();
    s->BuildNavMesh();
    const int n = static_cast<int>(state.range(0));
    const auto quality = static_cast<ObstacleAvoidanceType>(state.range(1));
    // Equal seeds give both walks the same starts and first goals. Each needs a generator of its
    // own, as the two crowds soon arrive at different moments and would otherwise take numbers
    // from each other.
    std::mt19937 layerRng(7), rawRng(7);
    std::vector<NavMeshAgent*> agents = LayerAgents(n, quality, layerRng);
    RawCrowd raw(LayerMesh(), n, quality, rawRng);
    Runtime& rt = Runtime::Get();
    for (int i = 0; i < 30; ++i) {
        rt.Step(1.f / 60.f);
        raw.Update(1.f / 60.f);
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.Step(1.f / 60.f);
        auto t1 = Clock::now();
        raw.Update(1.f / 60.f);
        auto t2 = Clock::now();
        // Retargeting comes after t2 and stays out of the ratio. The time the library itself
        // reports does include it, along with both walks, so the counter is the figure to read.
        ratios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                         std::chrono::duration<double>(t2 - t1).count());
        RetargetLayer(agents, layerRng);
        raw.Retarget(rawRng);
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    rt.Reset();
}
BENCHMARK(BM_NavAgents_LayerOverRaw)
    ->Args({200, static_cast<int>(ObstacleAvoidanceType::LowQualityObstacleAvoidance)})
    ->Args({200, static_cast<int>(ObstacleAvoidanceType::HighQualityObstacleAvoidance)})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// Re-planning a chase: SetDestination across the floor, path found at once.
void BM_NavSetDestination(benchmark::State& state) {
    NavMeshSurface* s = MakeSurface();
    s->BuildNavMesh();
    std::mt19937 rng(11);
    Object* o = Object::Create("Agent");
    o->transform().SetPosition(RandomPoint(rng));
    auto* a = o->AddComponent<NavMeshAgent>();
    std::vector<Vector3> goals;
    // Goals are drawn ahead of the loop, so the sampling is not timed. No frame is stepped in
    // between, so the agent does not walk and the 64 goals are planned from the same start on each
    // round.
    for (int k = 0; k < 64; ++k) goals.push_back(RandomPoint(rng));
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(a->SetDestination(goals[k++ % goals.size()]));
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavSetDestination)->Unit(benchmark::kMicrosecond);

// The quest trail's query: a path with corners every frame, into a reused path object.
void BM_NavCalculatePath(benchmark::State& state) {
    NavMeshSurface* s = MakeSurface();
    s->BuildNavMesh();
    std::mt19937 rng(5);
    std::vector<std::pair<Vector3, Vector3>> pairs;
    // The pairs are drawn beforehand and reused in turn, which leaves just the path query in the
    // timed part.
    for (int k = 0; k < 64; ++k) pairs.push_back({RandomPoint(rng), RandomPoint(rng)});
    NavMeshPath path;
    size_t k = 0;
    for (auto _ : state) {
        auto& p = pairs[k++ % pairs.size()];
        benchmark::DoNotOptimize(NavMesh::CalculatePath(p.first, p.second, NavMesh::AllAreas, path));
    }
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavCalculatePath)->Unit(benchmark::kMicrosecond);

void BM_NavSamplePosition(benchmark::State& state) {
    NavMeshSurface* s = MakeSurface();
    s->BuildNavMesh();
    std::mt19937 rng(3);
    // Points cover the whole floor, spots at walls included, where the mesh has been pulled back
    // and the nearest position lies to the side. They float 1 m up, so the search has to reach
    // downwards as well.
    std::uniform_real_distribution<float> u(0.f, kSize);
    std::vector<Vector3> points;
    for (int k = 0; k < 256; ++k) points.push_back({u(rng), 1.f, u(rng)});
    // The search radius in metres, 4 or 15, to show what a wider search costs.
    const float radius = static_cast<float>(state.range(0));
    NavMeshHit hit;
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(NavMesh::SamplePosition(points[k++ % points.size()], hit, radius, NavMesh::AllAreas));
    NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;
    Runtime::Get().Reset();
}
BENCHMARK(BM_NavSamplePosition)->Arg(4)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace
