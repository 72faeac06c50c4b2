#pragma once
// Builds a navigation mesh at run time from triangle geometry and adds it to the loaded navigation data while
// the component is enabled. Each surface owns its own mesh (and the crowd of agents standing on it); building
// again replaces it, and agents on the old mesh are placed again on the new one and replan to their
// destinations.
//
// Geometry comes from geometrySource (the static colliders of the physics layer, filtered by area and layer
// mask), or from triangles given with SetGeometry, which take precedence.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// All: the whole scene. Volume: the box (center, size) in the surface object's space. Children: the box
// around the colliders below the surface's object (with whatever else lies inside it).
enum class CollectObjects { All, Volume, Children };
// Only colliders exist in a headless game; both values read the collider geometry.
enum class NavMeshCollectGeometry { RenderMeshes, PhysicsColliders };

class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface)
public:
    using GeometrySource = std::function<void(const Bounds& area, int layerMask, std::vector<Vector3>& vertices,
                                              std::vector<int>& indices)>;
    // Static world geometry inside an area, on the given layers, as triangles (world space). By default the
    // colliders of the physics layer (Physics::CollectStaticGeometry).
    static GeometrySource geometrySource;

    NavMeshSurface() = default;
    ~NavMeshSurface() override;

    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.75f;  // highest step an agent walks up
    float agentSlope = 45.f;   // steepest walkable slope, degrees
    float cellSize = 1.f / 6.f;
    float cellHeight = 0.1f;
    int tileSize = 64;  // cells per tile side; a carving obstacle rebuilds the
                        // tiles it touches
    float minRegionArea = 2.f;
    CollectObjects collectObjects = CollectObjects::All;
    Vector3 center{0.f, 2.f, 0.f};  // the Volume box, in the object's space
    Vector3 size{10.f, 10.f, 10.f};
    int layerMask = -1;
    NavMeshCollectGeometry useGeometry = NavMeshCollectGeometry::PhysicsColliders;

    // Triangles (world space) to build from instead of the geometry source.
    void SetGeometry(std::vector<Vector3> vertices, std::vector<int> indices);
    void ClearGeometry();

    // Builds the mesh now, replacing this surface's previous one. With nothing walkable to build from it logs
    // a warning and leaves the surface without a mesh (hasData false).
    void BuildNavMesh();
    // Removes this surface's mesh.
    void RemoveData();
    bool hasData() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool built_ = false;  // has handed data to the navigation system at some point
    bool ownGeometry_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
