#pragma once
// Queries on the navigation data that is loaded now. Every enabled NavMeshSurface that has been built adds
// its own mesh; a query uses the mesh nearest to its starting point, so surfaces that do not overlap (a realm
// and a dungeon floor far below it) work side by side.
//
// Areas: the builder marks every walkable polygon as area 0, whose bit in an area mask is 1.
// NavMesh::AllAreas (-1) accepts every area.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavMeshHit {
    Vector3 position{Mathf::Infinity};
    Vector3 normal{0.f};
    float distance = Mathf::Infinity;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A path as a list of corners, start first. Reusing one object keeps its storage.
class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // A count that goes up whenever the loaded navigation data changes (carving that is due is applied
    // first): while it stays the same, every query below gives the same answer for the same input.
    static uint64_t Version();

    // The nearest point of the mesh within maxDistance of sourcePosition (a sphere). False, with hit.hit
    // false and an infinite distance, when there is none.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);

    // A path between two points on the mesh (each is looked up within 2 m across and 3 m up or down).
    // Complete when it reaches the target; Partial when the target cannot be reached (an island, a carved
    // doorway): the path then ends on the reachable polygon nearest to the target; Invalid (and false) when
    // either end is off the mesh. True for Complete and Partial.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);

    // Walks a straight line over the mesh from source toward target. True when an edge stops it first: hit
    // holds the point, the edge normal and the distance travelled. A source off the mesh counts as blocked at
    // once.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask);

    // The nearest boundary edge of the mesh around a point (searched up to 100 m away).
    static bool FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask);
};

}  // namespace engine
