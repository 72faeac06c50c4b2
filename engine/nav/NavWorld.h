#pragma once
// The navigation system: the loaded meshes with their crowds, the enabled agents and obstacles, and the
// frame's navigation phase. Internal to engine/nav; the game uses NavMesh and the components.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavMesh.h"

namespace engine {
class NavMeshAgent;
class NavMeshObstacle;
}  // namespace engine

namespace engine::nav {

// Longest corridor an agent follows at once; longer paths are followed in pieces.
constexpr int kMaxCorridor = 240;
// How far from a point the mesh is looked for when an agent is placed or a path starts.
inline constexpr float kPlaceExtents[3] = {2.f, 3.f, 2.f};
// How far from a destination the mesh is looked for.
inline constexpr float kTargetExtents[3] = {5.f, 10.f, 5.f};

dtQueryFilter MakeFilter(int areaMask);

// One surface's mesh, its query object and the crowd of agents standing on it.
class NavData {
public:
    NavData() = default;
    ~NavData();
    NavData(const NavData&) = delete;
    NavData& operator=(const NavData&) = delete;

    const void* owner = nullptr;
    bool active = false;
    TiledGeometry geometry;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> blockers;
    std::vector<unsigned char> dirty;  // per tile: to rebuild because carving changed
    bool anyDirty = false;

    bool CreateCrowd(int capacity);
    // Index of the crowd filter for an area mask (filters are made on demand, up to the limit).
    int FilterIndex(int areaMask);
    // Adds to the crowd, growing it when full; -1 when it cannot.
    int AddCrowdAgent(const float* pos, const dtCrowdAgentParams& params);
    bool Nearest(const float* pos, const float* extents, const dtQueryFilter* filter, dtPolyRef& ref,
                 float* point) const;
    // Plans the agent's path now and hands it to the crowd; false (and no path) when none.
    bool PlanTo(NavMeshAgent& a, const float* target, dtPolyRef targetRef);
    void MarkDirty(const Vector3& lo, const Vector3& hi);
    int tileCount() const;

private:
    void Grow();
    int filterMasks_[DT_CROWD_MAX_QUERY_FILTER_TYPE] = {};
    int filterCount_ = 0;
    dtPolyRef path_[kMaxCorridor] = {};
};

class World : public System {
public:
    // Registers with the runtime on first use.
    static World& Get();

    void OnNavigation(float dt) override;
    void OnReset() override;

    // ---- meshes ----
    std::unique_ptr<NavData> Build(const BuildSettings& s, const std::vector<Vector3>& vertices,
                                   const std::vector<int>& indices, const Bounds* area, std::string* error);
    // Replaces (or, with null, removes) the owner's mesh. Agents on the old one are placed again and replan
    // to their destinations.
    void SetData(const void* owner, std::unique_ptr<NavData> data, bool active);
    void SetActive(const void* owner, bool active);
    bool HasData(const void* owner) const;
    const std::vector<std::unique_ptr<NavData>>& datas() const { return datas_; }
    // Goes up with every change of what a query can find: a mesh added, replaced, removed, switched
    // on or off, or tiles rebuilt around carving obstacles.
    uint64_t changes() const { return changes_; }

    // ---- agents and obstacles ----
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    // Puts the agent on the mesh point nearest to pos (on any loaded mesh) and clears its path.
    bool Place(NavMeshAgent& a, const Vector3& pos);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);

    // Applies carving changes that are due, so a query sees the mesh as it stands.
    void Flush();
    NavData* FindNearest(const float* pos, const float* extents, const dtQueryFilter& filter, dtPolyRef& ref,
                         float* point) const;
    // Path query on one mesh from a known start polygon.
    bool CalculatePath(NavData& d, dtPolyRef startRef, const float* start, const float* target,
                       const dtQueryFilter& filter, NavMeshPath& path);

private:
    World() = default;
    void Detach(NavMeshAgent& a);
    void PlaceUnattached();
    void PrepareAgent(NavData& d, NavMeshAgent& a);
    void FinishAgent(NavData& d, NavMeshAgent& a, float dt);
    float GovernedSpeed(NavMeshAgent& a, dtCrowdAgent* ag);
    void SyncObstacles(float dt);
    void Carve(NavMeshObstacle& o, const CarveShape& s);
    void Uncarve(NavMeshObstacle& o);
    void EnsureBlocker(NavMeshObstacle& o, const CarveShape& s);
    void ReleaseBlocker(NavMeshObstacle& o);
    void HoldBlockers(NavData& d);
    void RebuildDirty();
    void RepairAfterRebuild(NavData& d);

    std::vector<std::unique_ptr<NavData>> datas_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<std::pair<NavMeshObstacle*, CarveShape>> carved_;
    std::vector<CarveShape> carves_;
    bool carvesDirty_ = false;
    uint64_t changes_ = 0;
    TileBuilder builder_;
    dtPolyRef polys_[1024] = {};
    float straight_[256 * 3] = {};
};

// The obstacle's current shape in world space.
CarveShape ShapeOf(const NavMeshObstacle& o);
dtCrowdAgentParams MakeAgentParams(const NavMeshAgent& a, NavData& d, float maxSpeed);

}  // namespace engine::nav
