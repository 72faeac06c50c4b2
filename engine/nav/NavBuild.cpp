/*
 * Turns a triangle soup into a tiled Detour navigation mesh. TiledGeometry::Prepare filters the
 * triangles, fixes the tile grid and sorts triangles into tiles; TileBuilder::Build then runs the
 * Recast steps for one tile, cutting out the carve shapes, and returns Detour tile data.
 * BuildNavMesh bakes the whole grid on several threads, or copies the tiles from a cache keyed by
 * every input byte. RebuildTile replaces a single tile in an existing mesh. Prepare has to succeed
 * before anything else is asked of the geometry.
 */
#include "engine/nav/NavBuild.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>

#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"
#include "engine/core/Log.h"

namespace engine::nav {

namespace {

// The small subtraction keeps rounding from adding an empty row: 64.001 over 32 gives 2, not 3. A
// zero extent still gives one tile, and the upper limit keeps the cast within int.
int CeilDiv(float extent, float step) {
    return static_cast<int>(std::clamp(std::ceil(extent / step - 1e-4f), 1.f, 1e6f));
}

// Smallest number of bits that can number n items: 1 needs 0 bits, 5 needs 3, 16384 needs 14.
int BitsFor(int64_t n) {
    int bits = 0;
    while ((int64_t{1} << bits) < n) ++bits;
    return bits;
}

// Frees what Recast allocated, whatever path a tile build leaves by.
struct RecastScratch {
    // Null until allocated, and null again once freed early; the rcFree calls accept null.
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

// A cylinder stands on its center, while a box is centred on it in height too. For a turned box
// this is the upright box around it: half extents 2 by 1 at a yaw of 90 degrees give ex = 1 and ez
// = 2.
Vector3 CarveShape::min() const {
    if (kind == Kind::Cylinder) return {center.x - radius, center.y, center.z - radius};
    float c = std::fabs(std::cos(yaw)), s = std::fabs(std::sin(yaw));
    float ex = c * halfExtents.x + s * halfExtents.z, ez = s * halfExtents.x + c * halfExtents.z;
    return {center.x - ex, center.y - halfExtents.y, center.z - ez};
}

Vector3 CarveShape::max() const {
    if (kind == Kind::Cylinder) return {center.x + radius, center.y + height, center.z + radius};
    float c = std::fabs(std::cos(yaw)), s = std::fabs(std::sin(yaw));
    float ex = c * halfExtents.x + s * halfExtents.z, ez = s * halfExtents.x + c * halfExtents.z;
    return {center.x + ex, center.y + halfExtents.y, center.z + ez};
}

// Starts over from nothing on each call. Bad triangles are skipped with one warning; the call
// fails only when no triangle is left or the grid would be too large. settings_ is a copy because
// tileSize may grow below.
bool TiledGeometry::Prepare(const BuildSettings& s, const std::vector<Vector3>& vertices,
                            const std::vector<int>& indices, const Bounds* area, std::string* error) {
    settings_ = s;
    verts_.clear();
    tris_.clear();
    areas_.clear();
    tileFirst_.clear();
    tileTris_.clear();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (vertices.empty() || indices.size() < 3) return fail("no triangles");

    // Without an area the limits are the whole float range, so no triangle is rejected by them.
    Vector3 alo{-std::numeric_limits<float>::max()}, ahi{std::numeric_limits<float>::max()};
    if (area) {
        alo = area->min();
        ahi = area->max();
    }
    const int nv = static_cast<int>(vertices.size());
    // All vertices are copied, used or not, so the triangle indices stay valid unchanged.
    verts_.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        verts_.push_back(v.x);
        verts_.push_back(v.y);
        verts_.push_back(v.z);
    }
    Vector3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    int skipped = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
            ++skipped;
            continue;
        }
        const Vector3 &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
        // One test covers nine coordinates: a NaN or infinity in any of them makes the sum not
        // finite.
        if (!std::isfinite(va.x + va.y + va.z + vb.x + vb.y + vb.z + vc.x + vc.y + vc.z)) {
            ++skipped;
            continue;
        }
        // The cross product's length is twice the area, so this drops slivers below about 5e-7
        // square units. They are harmless in the source and not counted as skipped.
        if (Vec3::SqrMagnitude(Vec3::Cross(vb - va, vc - va)) < 1e-12f) continue;  // no area
        Vector3 tlo = glm::min(va, glm::min(vb, vc)), thi = glm::max(va, glm::max(vb, vc));
        // Compares boxes only, and a triangle that reaches into the area is kept whole. The bounds
        // are therefore clipped to the area afterwards.
        if (thi.x < alo.x || tlo.x > ahi.x || thi.y < alo.y || tlo.y > ahi.y || thi.z < alo.z || tlo.z > ahi.z)
            continue;
        tris_.push_back(a);
        tris_.push_back(b);
        tris_.push_back(c);
        lo = glm::min(lo, tlo);
        hi = glm::max(hi, thi);
    }
    if (skipped > 0)
        Log::Warning("[NavMeshSurface] skipped " + std::to_string(skipped) +
                     " triangles with vertex indices out of range or coordinates that are not numbers");
    if (tris_.empty()) return fail("no triangles inside the build area");
    lo = glm::max(lo, alo);
    hi = glm::min(hi, ahi);
    // Perfectly flat ground would give a heightfield of no height; it gets at least one cell.
    if (hi.y - lo.y < settings_.cellHeight) hi.y = lo.y + settings_.cellHeight;
    bmin_[0] = lo.x, bmin_[1] = lo.y, bmin_[2] = lo.z;
    bmax_[0] = hi.x, bmax_[1] = hi.y, bmax_[2] = hi.z;

    const int nt = static_cast<int>(tris_.size() / 3);
    // Starts as not walkable, since rcMarkWalkableTriangles only marks the triangles that are flat
    // enough.
    areas_.assign(static_cast<size_t>(nt), 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, settings_.agentSlope, verts_.data(), nv, tris_.data(), nt, areas_.data());

    // Tile grid: a reference packs tile, polygon and a reuse counter into 32 bits, so very large areas get
    // larger tiles rather than a grid the references cannot address.
    for (;;) {
        tileWorld_ = static_cast<float>(settings_.tileSize) * settings_.cellSize;
        tilesX_ = CeilDiv(bmax_[0] - bmin_[0], tileWorld_);
        tilesZ_ = CeilDiv(bmax_[2] - bmin_[2], tileWorld_);
        // At most 16384 tiles. A grid of 200 by 200 is 40000 tiles and needs 16 bits; doubling the
        // tile size makes it 100 by 100, which fits in 14.
        if (BitsFor(int64_t{tilesX_} * tilesZ_) <= 14) break;
        if (settings_.tileSize >= 4096) {
            // tilesX_ of 0 means no grid: TilesTouching and BuildNavMesh test for it.
            tilesX_ = tilesZ_ = 0;
            return fail("the geometry spans too large an area");
        }
        settings_.tileSize *= 2;
    }
    int tileBits = BitsFor(int64_t{tilesX_} * tilesZ_);
    // Tile and polygon bits together stay within 22, leaving at least 10 of the 32 for the reuse
    // counter. 14 tile bits leave 8, or 256 polygons a tile; 6 or fewer allow the full 65536.
    maxPolys_ = 1 << std::min(16, 22 - tileBits);
    int walkableRadius = static_cast<int>(std::ceil(settings_.agentRadius / settings_.cellSize));
    // Every tile is built with this many extra cells on each side, so erosion and region building
    // see the ground beyond its edge and neighbouring tiles meet.
    borderCells_ = walkableRadius + 3;

    // Bucket the triangles by the bordered tiles they touch (two passes: count, then fill).
    const int tiles = tilesX_ * tilesZ_;
    // Counts go one slot up so that the running sum turns them into starts: counts 2, 0, 3 become
    // 0, 2, 2, 5, and tile 2 owns entries 2 to 4. The extra last slot holds the total.
    tileFirst_.assign(static_cast<size_t>(tiles) + 1, 0);
    const float border = static_cast<float>(borderCells_) * settings_.cellSize;
    // Range of tiles whose bordered box the triangle's box touches. With tiles of 10 and a border
    // of 1, a triangle from x 10.5 to 12 lies in tile 1 but is listed in tile 0 too. Clamping puts
    // parts beyond the bounds into the outer tiles.
    auto range = [&](int t, int& x0, int& z0, int& x1, int& z1) {
        const float* v0 = &verts_[static_cast<size_t>(tris_[t * 3]) * 3];
        const float* v1 = &verts_[static_cast<size_t>(tris_[t * 3 + 1]) * 3];
        const float* v2 = &verts_[static_cast<size_t>(tris_[t * 3 + 2]) * 3];
        float minx = std::min({v0[0], v1[0], v2[0]}), maxx = std::max({v0[0], v1[0], v2[0]});
        float minz = std::min({v0[2], v1[2], v2[2]}), maxz = std::max({v0[2], v1[2], v2[2]});
        x0 = std::clamp(static_cast<int>(std::floor((minx - border - bmin_[0]) / tileWorld_)), 0, tilesX_ - 1);
        x1 = std::clamp(static_cast<int>(std::floor((maxx + border - bmin_[0]) / tileWorld_)), 0, tilesX_ - 1);
        z0 = std::clamp(static_cast<int>(std::floor((minz - border - bmin_[2]) / tileWorld_)), 0, tilesZ_ - 1);
        z1 = std::clamp(static_cast<int>(std::floor((maxz + border - bmin_[2]) / tileWorld_)), 0, tilesZ_ - 1);
    };
    for (int t = 0; t < nt; ++t) {
        int x0, z0, x1, z1;
        range(t, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++tileFirst_[static_cast<size_t>(z * tilesX_ + x) + 1];
    }
    for (int i = 0; i < tiles; ++i) tileFirst_[static_cast<size_t>(i) + 1] += tileFirst_[static_cast<size_t>(i)];
    tileTris_.resize(static_cast<size_t>(tileFirst_.back()));
    // A write position per tile, advanced as it fills, so tileFirst_ keeps the starts. Both passes
    // must use the same range, or the slots would not match the counts.
    std::vector<int> fill(tileFirst_.begin(), tileFirst_.end() - 1);
    for (int t = 0; t < nt; ++t) {
        int x0, z0, x1, z1;
        range(t, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                tileTris_[static_cast<size_t>(fill[static_cast<size_t>(z * tilesX_ + x)]++)] = t;
    }
    return true;
}

// The tile's box with its border, over the full height of the geometry. Its width must match the
// cell count that Build gives the heightfield.
void TiledGeometry::TileBounds(int tx, int tz, float* bmin, float* bmax) const {
    const float border = static_cast<float>(borderCells_) * settings_.cellSize;
    bmin[0] = bmin_[0] + static_cast<float>(tx) * tileWorld_ - border;
    bmin[1] = bmin_[1];
    bmin[2] = bmin_[2] + static_cast<float>(tz) * tileWorld_ - border;
    bmax[0] = bmin_[0] + static_cast<float>(tx + 1) * tileWorld_ + border;
    bmax[1] = bmax_[1];
    bmax[2] = bmin_[2] + static_cast<float>(tz + 1) * tileWorld_ + border;
}

// Finds the tiles a changed volume can affect, those that see it only in their border included. On
// false the four outputs are left untouched.
bool TiledGeometry::TilesTouching(const Vector3& lo, const Vector3& hi, int& x0, int& z0, int& x1, int& z1) const {
    if (tilesX_ == 0) return false;
    const float border = static_cast<float>(borderCells_) * settings_.cellSize;
    if (hi.x < bmin_[0] - border || lo.x > bmax_[0] + border || hi.z < bmin_[2] - border || lo.z > bmax_[2] + border)
        return false;
    x0 = std::clamp(static_cast<int>(std::floor((lo.x - border - bmin_[0]) / tileWorld_)), 0, tilesX_ - 1);
    x1 = std::clamp(static_cast<int>(std::floor((hi.x + border - bmin_[0]) / tileWorld_)), 0, tilesX_ - 1);
    z0 = std::clamp(static_cast<int>(std::floor((lo.z - border - bmin_[2]) / tileWorld_)), 0, tilesZ_ - 1);
    z1 = std::clamp(static_cast<int>(std::floor((hi.z + border - bmin_[2]) / tileWorld_)), 0, tilesZ_ - 1);
    return true;
}

// Working memory kept from tile to tile to save allocations. It makes a TileBuilder usable by one
// thread at a time.
struct TileBuilder::Impl {
    rcContext ctx{false};
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

TileBuilder::TileBuilder() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
TileBuilder::~TileBuilder() = default;

// The caller owns the returned buffer and must pass it to a mesh or to dtFree. Null means an empty
// tile or a failed step; only too many polygons or vertices also sets overflowed, which stays set
// until the caller clears it.
unsigned char* TileBuilder::Build(const TiledGeometry& g, int tx, int tz, const std::vector<CarveShape>& carves,
                                  int& dataSize) {
    dataSize = 0;
    if (tx < 0 || tz < 0 || tx >= g.tilesX_ || tz >= g.tilesZ_) return nullptr;
    const BuildSettings& s = g.settings_;
    const int tile = tz * g.tilesX_ + tx;
    const int first = g.tileFirst_[static_cast<size_t>(tile)], last = g.tileFirst_[static_cast<size_t>(tile) + 1];
    if (first == last) return nullptr;

    auto& tris = impl_->tris;
    auto& areas = impl_->areas;
    tris.clear();
    areas.clear();
    for (int i = first; i < last; ++i) {
        int t = g.tileTris_[static_cast<size_t>(i)];
        tris.push_back(g.tris_[static_cast<size_t>(t) * 3]);
        tris.push_back(g.tris_[static_cast<size_t>(t) * 3 + 1]);
        tris.push_back(g.tris_[static_cast<size_t>(t) * 3 + 2]);
        areas.push_back(g.areas_[static_cast<size_t>(t)]);
    }

    const float cs = s.cellSize, ch = s.cellHeight;
    // Rounded against the agent: headroom and radius up, climb down. With cells of 0.25, a height
    // of 1.9 becomes 8 cells and a climb of 0.4 becomes 1.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    const int border = g.borderCells_;
    const int width = s.tileSize + border * 2;
    float tbmin[3], tbmax[3];
    g.TileBounds(tx, tz, tbmin, tbmax);

    rcContext* ctx = &impl_->ctx;
    RecastScratch r;
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(ctx, *r.hf, width, width, tbmin, tbmax, cs, ch)) return nullptr;
    const int nv = static_cast<int>(g.verts_.size() / 3);
    if (!rcRasterizeTriangles(ctx, g.verts_.data(), nv, tris.data(), areas.data(), static_cast<int>(areas.size()),
                              *r.hf, walkableClimb))
        return nullptr;
    // The filters work on the solid spans, so they come before the compact field is built. Low
    // obstacles are made walkable first, then ledges and places without headroom are taken out.
    rcFilterLowHangingWalkableObstacles(ctx, walkableClimb, *r.hf);
    rcFilterLedgeSpans(ctx, walkableHeight, walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(ctx, walkableHeight, *r.hf);

    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(ctx, walkableHeight, walkableClimb, *r.hf, *r.chf)) return nullptr;
    // Freed early to keep peak memory down; the null stops RecastScratch from freeing it twice.
    rcFreeHeightField(r.hf);
    r.hf = nullptr;

    // Holes first, then the radius comes off every edge, the holes' edges included. A shape standing on the
    // floor reaches a step below its base, so the floor it stands on is cut.
    for (const CarveShape& c : carves) {
        Vector3 lo = c.min(), hi = c.max();
        // Tested against the bordered box, since a hole just outside the tile still takes the
        // agent's radius off the ground inside it.
        if (hi.x < tbmin[0] || lo.x > tbmax[0] || hi.z < tbmin[2] || lo.z > tbmax[2]) continue;
        if (c.kind == CarveShape::Kind::Cylinder) {
            // The base drops by the climb and the height grows by the same amount, so the top
            // stays put: height 2 with climb 0.4 spans from -0.4 to 2.
            float pos[3] = {c.center.x, c.center.y - s.agentClimb, c.center.z};
            rcMarkCylinderArea(ctx, pos, c.radius, c.height + s.agentClimb, RC_NULL_AREA, *r.chf);
        } else if (std::fabs(std::sin(c.yaw)) < 1e-4f) {
            // At a yaw of 0 or 180 degrees the bounds are the box itself, so the simpler box call
            // is exact.
            float bmin[3] = {lo.x, lo.y - s.agentClimb, lo.z}, bmax[3] = {hi.x, hi.y, hi.z};
            rcMarkBoxArea(ctx, bmin, bmax, RC_NULL_AREA, *r.chf);
        } else {
            float co = std::cos(c.yaw), si = std::sin(c.yaw);
            float poly[12];
            // The corners run round the rectangle in order, as a polygon needs. At a yaw of 90
            // degrees the local point (1, 0) lands at (0, -1), the same turn whose extents min()
            // and max() measure.
            const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                float lx = sx[i] * c.halfExtents.x, lz = sz[i] * c.halfExtents.z;
                poly[i * 3] = c.center.x + co * lx + si * lz;
                poly[i * 3 + 1] = c.center.y;
                poly[i * 3 + 2] = c.center.z - si * lx + co * lz;
            }
            rcMarkConvexPolyArea(ctx, poly, 4, lo.y - s.agentClimb, hi.y, RC_NULL_AREA, *r.chf);
        }
    }
    if (!rcErodeWalkableArea(ctx, walkableRadius, *r.chf)) return nullptr;
    // Layer partitioning: regions without overlaps, as good as a watershed for tiles at a fraction of its
    // cost (no distance field).
    const int minRegion = std::max(0, static_cast<int>(s.minRegionArea / (cs * cs)));
    if (!rcBuildLayerRegions(ctx, *r.chf, border, minRegion)) return nullptr;

    r.cset = rcAllocContourSet();
    // The longest contour edge is 12 world units, given in cells.
    if (!r.cset || !rcBuildContours(ctx, *r.chf, 1.3f, static_cast<int>(12.f / cs), *r.cset)) return nullptr;
    // No contours means nothing walkable is left here, for example after carving. That is a normal
    // empty tile, not an overflow.
    if (r.cset->nconts == 0) return nullptr;
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(ctx, *r.cset, DT_VERTS_PER_POLYGON, *r.pmesh)) return nullptr;
    if (r.pmesh->npolys == 0) return nullptr;
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(ctx, *r.pmesh, *r.chf, cs * 6.f, ch, *r.dmesh)) return nullptr;
    // Checked here so the caller can tell a tile that is too full from an empty one. maxPolys_ is
    // what the mesh's references can address, and Detour's vertex indices are 16 bits wide.
    if (r.pmesh->npolys > g.maxPolys_ || r.pmesh->nverts >= 0xffff) {
        overflowed = true;
        return nullptr;
    }
    // Area 0 is the walkable area; a polygon's flag is its area's bit in an area mask.
    for (int i = 0; i < r.pmesh->npolys; ++i) {
        r.pmesh->areas[i] = 0;
        r.pmesh->flags[i] = 1;
    }

    dtNavMeshCreateParams p;
    // Fields not set below, such as the off-mesh connections, must be zero.
    std::memset(&p, 0, sizeof(p));
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // A surface's voxels top out up to one cell above it; lowering the tile by half a cell halves the height
    // error of everything standing on the mesh.
    const float drop = ch * 0.5f;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.bmin[1] -= drop;
    p.bmax[1] -= drop;
    // Detail vertices hold world heights and need moving one by one; the polygon vertices are
    // stored relative to bmin and follow it.
    for (int i = 0; i < r.dmesh->nverts; ++i) r.dmesh->verts[i * 3 + 1] -= drop;
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        dataSize = 0;
        return nullptr;
    }
    return data;
}

// On success the mesh owns the buffer and frees it with the tile. On failure it still belongs to
// us and is freed here.
static void AddTile(dtNavMesh* mesh, unsigned char* data, int size) {
    if (!data) return;
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
}

static void WarnOverflow() {
    Log::Warning(
        "[NavMeshSurface] a navigation tile holds too many polygons and is left out; use a larger cell size or a "
        "smaller tile size");
}

// At least four tiles per thread, and no more than eight threads: 16 cores with 20 tiles give 5,
// and 3 tiles give 1. The lower limit also covers hardware_concurrency returning 0.
int BuildThreads(int tiles) {
    int n = buildThreads > 0 ? buildThreads : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::min(n, tiles / 4), 1, 8);
}

// ---- Kept builds ----

namespace {

// One finished build. Only tiles with data are listed, and overflow is kept so that a cache hit
// repeats the warning.
struct KeptBuild {
    size_t hash = 0;
    std::vector<unsigned char> input;  // every byte the tiles are baked from
    struct Tile {
        int index;
        std::vector<unsigned char> data;
    };
    std::vector<Tile> tiles;
    bool overflow = false;
    size_t bytes() const {
        size_t n = input.size();
        for (const Tile& t : tiles) n += t.data.size();
        return n;
    }
};

// A few scenes' worth: the realm's mesh is a few megabytes with its input.
constexpr size_t kKeptBytes = size_t{48} << 20;

// The mutex guards both the list and the counters. A list lets an entry move to the front without
// copying its data.
struct BuildCache {
    std::mutex mutex;
    std::list<KeptBuild> builds;  // most recently used first
    BuildCacheStats stats;
};

BuildCache& Cache() {
    static BuildCache* c = new BuildCache();  // never destroyed: meshes may be built during static teardown
    return *c;
}

// Copies raw memory, so T must be trivially copyable and free of padding. The bytes of 0.0 and
// -0.0 differ, which costs at most an extra bake.
template <class T>
void Append(std::vector<unsigned char>& out, const T* p, size_t n) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n * sizeof(T));
}

template <class T>
void AppendValue(std::vector<unsigned char>& out, const T& v) {
    Append(out, &v, 1);
}

}  // namespace

// Everything a tile's bytes follow from, field by field (no padding), floats by their bits.
std::vector<unsigned char> TiledGeometry::BuildInput(const std::vector<CarveShape>& carves) const {
    std::vector<unsigned char> out;
    out.reserve(64 + verts_.size() * 4 + tris_.size() * 4 + areas_.size() + carves.size() * 48);
    const BuildSettings& s = settings_;
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight, s.minRegionArea,
                    tileWorld_, bmin_[0], bmin_[1], bmin_[2], bmax_[0], bmax_[1], bmax_[2]})
        AppendValue(out, f);
    // tileSize is the value after any doubling in Prepare, the one Build uses.
    for (int i : {s.tileSize, tilesX_, tilesZ_, borderCells_, maxPolys_}) AppendValue(out, i);
    // Counts go ahead of the arrays, so different splits of the same bytes between them cannot
    // look equal.
    for (size_t n : {verts_.size(), tris_.size(), areas_.size(), carves.size()}) AppendValue(out, n);
    Append(out, verts_.data(), verts_.size());
    Append(out, tris_.data(), tris_.size());
    Append(out, areas_.data(), areas_.size());
    for (const CarveShape& c : carves) {
        AppendValue(out, static_cast<int>(c.kind));
        for (float f : {c.center.x, c.center.y, c.center.z, c.halfExtents.x, c.halfExtents.y, c.halfExtents.z, c.yaw,
                        c.radius, c.height})
            AppendValue(out, f);
    }
    return out;
}

BuildCacheStats buildCacheStats() {
    std::lock_guard lock(Cache().mutex);
    return Cache().stats;
}

void ClearBuildCache() {
    std::lock_guard lock(Cache().mutex);
    Cache().builds.clear();
    Cache().stats = {};
}

// Origin, tile size and limits all come from the same geometry its tiles are built from, so tile x
// and z match the grid. The origin leaves out the border.
static dtNavMesh* CreateMesh(const TiledGeometry& g) {
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    rcVcopy(params.orig, g.bmin());
    params.tileWidth = g.tileWorldSize();
    params.tileHeight = g.tileWorldSize();
    params.maxTiles = g.tilesX() * g.tilesZ();
    params.maxPolys = g.maxPolysPerTile();
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}

// Bakes every tile into the mesh and keeps a copy under `input` when one is given.
static dtNavMesh* BakeInto(dtNavMesh* mesh, const TiledGeometry& g, const std::vector<CarveShape>& carves,
                           TileBuilder& builder, std::vector<unsigned char>* input, size_t hash) {
    // Tiles are independent: they are built on several threads and added in grid order, so the mesh is the
    // same whatever the number of threads.
    const int tiles = g.tilesX() * g.tilesZ();
    // One slot per tile. The atomic counter hands out each index once, so each slot has one writer
    // and needs no lock.
    struct Result {
        unsigned char* data = nullptr;
        int size = 0;
    };
    std::vector<Result> results(static_cast<size_t>(tiles));
    std::atomic<int> next{0};
    auto work = [&](TileBuilder& b) {
        for (int t = next++; t < tiles; t = next++)
            results[static_cast<size_t>(t)].data =
                b.Build(g, t % g.tilesX(), t / g.tilesX(), carves, results[static_cast<size_t>(t)].size);
    };
    const int threads = BuildThreads(tiles);
    // Held by pointer so a builder stays in place while its thread uses it, even as the vector
    // grows.
    std::vector<std::unique_ptr<TileBuilder>> helpers;
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well, with the builder it was given.
    for (int i = 1; i < threads; ++i) {
        helpers.push_back(std::make_unique<TileBuilder>());
        try {
            pool.emplace_back(work, std::ref(*helpers.back()));
        } catch (const std::exception&) {
            helpers.pop_back();  // no thread to be had: the others share the work
            break;
        }
    }
    work(builder);
    // Results and overflow flags may be read only after every helper has finished.
    for (auto& t : pool) t.join();
    bool overflow = builder.overflowed;
    for (auto& h : helpers) overflow = overflow || h->overflowed;
    builder.overflowed = false;
    if (overflow) WarnOverflow();
    if (input) {
        KeptBuild k;
        k.hash = hash;
        k.input = std::move(*input);
        k.overflow = overflow;
        // The copies must be taken before the tiles are added below, because adding gives the
        // buffers away and lets Detour change them.
        for (int t = 0; t < tiles; ++t)
            if (const Result& r = results[static_cast<size_t>(t)]; r.data)
                k.tiles.push_back({t, std::vector<unsigned char>(r.data, r.data + r.size)});
        // A build larger than the whole budget is not kept, so the newest entry always fits.
        if (k.bytes() <= kKeptBytes) {
            BuildCache& c = Cache();
            std::lock_guard lock(c.mutex);
            c.builds.push_front(std::move(k));
            size_t total = 0;
            // Walks from newest to oldest. The total never shrinks, so once it passes the budget
            // every older build goes: 20, 20 and 15 MB add up to 55, and the third is dropped.
            for (auto it = c.builds.begin(); it != c.builds.end();) {
                total += it->bytes();
                it = total > kKeptBytes ? c.builds.erase(it) : std::next(it);
            }
        }
    }
    for (auto& r : results) AddTile(mesh, r.data, r.size);
    return mesh;
}

dtNavMesh* BuildNavMesh(const TiledGeometry& g, const std::vector<CarveShape>& carves, TileBuilder& builder) {
    if (g.tilesX() == 0) return nullptr;
    // Detour writes its links into a tile's data once added, so a kept tile is copied both ways.
    std::vector<unsigned char> input;
    size_t hash = 0;
    if (cacheBuilds) {
        input = g.BuildInput(carves);
        hash =
            std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
        BuildCache& c = Cache();
        std::unique_lock lock(c.mutex);
        for (auto it = c.builds.begin(); it != c.builds.end(); ++it) {
            // The hash only rules out most entries cheaply. The full comparison decides, so a
            // collision cannot return another scene's tiles.
            if (it->hash != hash || it->input != input) continue;
            c.builds.splice(c.builds.begin(), c.builds, it);
            ++c.stats.hits;
            const KeptBuild& k = c.builds.front();
            // Copied while the lock is held, since another thread may evict the entry once it is
            // released. The overflow flag is read early for the same reason.
            std::vector<std::pair<unsigned char*, int>> copies;
            copies.reserve(k.tiles.size());
            for (const KeptBuild::Tile& t : k.tiles) {
                auto* data = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
                if (data) std::memcpy(data, t.data.data(), t.data.size());
                copies.emplace_back(data, static_cast<int>(t.data.size()));
            }
            const bool overflow = k.overflow;
            lock.unlock();
            dtNavMesh* mesh = CreateMesh(g);
            if (!mesh) {
                // No mesh took the copies, so they are freed here.
                for (auto& [data, size] : copies) dtFree(data);
                return nullptr;
            }
            if (overflow) WarnOverflow();
            for (auto& [data, size] : copies) AddTile(mesh, data, size);
            return mesh;
        }
        // The lock ends with this block, so a long bake does not hold up other callers.
        ++c.stats.misses;
    }
    dtNavMesh* mesh = CreateMesh(g);
    if (!mesh) return nullptr;
    return BakeInto(mesh, g, carves, builder, cacheBuilds ? &input : nullptr, hash);
}

// Works on a live mesh and leaves the build cache alone. If Build returns null, the tile's place
// stays empty.
void RebuildTile(dtNavMesh* mesh, const TiledGeometry& g, int tx, int tz, const std::vector<CarveShape>& carves,
                 TileBuilder& builder) {
    if (!mesh) return;
    // The old tile goes first, because Detour refuses a second tile at the same place. Removing it
    // also frees its data.
    if (dtTileRef ref = mesh->getTileRefAt(tx, tz, 0)) mesh->removeTile(ref, nullptr, nullptr);
    int size = 0;
    unsigned char* data = builder.Build(g, tx, tz, carves, size);
    if (builder.overflowed) WarnOverflow();
    builder.overflowed = false;
    AddTile(mesh, data, size);
}

}  // namespace engine::nav
