#pragma once
// Building navigation tiles from triangles with Recast. The input is kept, bucketed by tile, so one tile can
// be rebuilt alone when an obstacle carves into it or stops carving.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct dtNavMesh;

namespace engine::nav {

struct BuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.75f;
    float agentSlope = 45.f;  // degrees
    float cellSize = 1.f / 6.f;
    float cellHeight = 0.1f;
    int tileSize = 64;          // cells per tile side
    float minRegionArea = 2.f;  // square metres; smaller islands are dropped
};

// A hole cut into the mesh: an upright box turned about the vertical axis, or an upright cylinder.
struct CarveShape {
    enum class Kind { Box, Cylinder } kind = Kind::Box;
    Vector3 center{0.f};       // box centre; for a cylinder the centre of its base
    Vector3 halfExtents{0.f};  // box only
    float yaw = 0.f;           // radians about +Y (box only)
    float radius = 0.f;        // cylinder only
    float height = 0.f;        // cylinder only
    // Footprint on the ground plane and vertical range, in world units.
    Vector3 min() const;
    Vector3 max() const;
};

// The triangles of one build, with per-triangle walkability and the tile buckets.
class TiledGeometry {
public:
    // Keeps the triangles that touch the area (all of them without one). False, with the reason in `error`,
    // when nothing usable remains.
    bool Prepare(const BuildSettings& s, const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                 const Bounds* area, std::string* error);

    const BuildSettings& settings() const { return settings_; }
    int tilesX() const { return tilesX_; }
    int tilesZ() const { return tilesZ_; }
    float tileWorldSize() const { return tileWorld_; }
    const float* bmin() const { return bmin_; }
    const float* bmax() const { return bmax_; }
    int maxPolysPerTile() const { return maxPolys_; }
    int triangleCount() const { return static_cast<int>(areas_.size()); }
    // World box of a tile including the border Recast needs to match its neighbours.
    void TileBounds(int tx, int tz, float* bmin, float* bmax) const;
    // Range of tiles whose bordered box meets [lo, hi] on the ground plane; false when none.
    bool TilesTouching(const Vector3& lo, const Vector3& hi, int& x0, int& z0, int& x1, int& z1) const;
    // Every byte a whole build's tiles follow from, with these carved shapes.
    std::vector<unsigned char> BuildInput(const std::vector<CarveShape>& carves) const;

private:
    friend class TileBuilder;
    BuildSettings settings_;
    std::vector<float> verts_;          // x, y, z
    std::vector<int> tris_;             // three vertex indices per triangle
    std::vector<unsigned char> areas_;  // per triangle: walkable or not, by slope
    std::vector<int> tileFirst_;        // per tile: first entry in tileTris_ (size tiles + 1)
    std::vector<int> tileTris_;         // triangle ids, grouped by tile
    float bmin_[3]{}, bmax_[3]{};
    float tileWorld_ = 0.f;
    int tilesX_ = 0, tilesZ_ = 0;
    int borderCells_ = 0;
    int maxPolys_ = 0;
};

// Builds tile data. Reuses its buffers between tiles; not shared between threads.
class TileBuilder {
public:
    TileBuilder();
    ~TileBuilder();
    TileBuilder(const TileBuilder&) = delete;
    TileBuilder& operator=(const TileBuilder&) = delete;

    // Detour tile data (allocated with dtAlloc, owned by the caller) or null when the tile holds no walkable
    // polygon. Shapes that touch the tile are cut out before the agent radius is taken off the walkable area,
    // so agents keep their radius from the hole too.
    unsigned char* Build(const TiledGeometry& g, int tx, int tz, const std::vector<CarveShape>& carves, int& dataSize);

    // Set when a tile had more polygons than a reference can address (the tile is left out).
    bool overflowed = false;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Threads used to build a whole mesh: 0 means one per core (at most 8).
inline int buildThreads = 0;

// Creates a multi-tile mesh sized for the geometry and fills every tile. Null when the mesh cannot be
// created; tiles that fail are left empty. A scene entered again bakes the very same input: the tiles of
// recent builds are kept by their exact input (geometry, walkability, settings and carved shapes), so an
// identical build copies them instead of baking them again, and gets the same bytes a fresh bake would.
dtNavMesh* BuildNavMesh(const TiledGeometry& g, const std::vector<CarveShape>& carves, TileBuilder& builder);

// The kept builds: whether they are used, how often an identical input was found, and dropping them all.
inline bool cacheBuilds = true;
struct BuildCacheStats {
    int hits = 0;
    int misses = 0;
};
BuildCacheStats buildCacheStats();
void ClearBuildCache();

// Replaces one tile of the mesh with a fresh build.
void RebuildTile(dtNavMesh* mesh, const TiledGeometry& g, int tx, int tz, const std::vector<CarveShape>& carves,
                 TileBuilder& builder);

}  // namespace engine::nav
