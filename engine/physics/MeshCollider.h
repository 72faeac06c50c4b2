#pragma once
// A triangle mesh in the object's space, scaled and turned with the object. The triangles come
// from code (SetMesh) or from a primitive mesh named by `mesh` ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad", the usual unit primitives). A convex collider uses the convex hull
// of the vertices; a concave one keeps every triangle (and does not move a rigid body).
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    MeshCollider() : Collider(Kind::Mesh) {}

    bool convex = false;
    std::string mesh;               // a primitive's name; ignored once SetMesh gave triangles
    std::vector<Vector3> vertices;  // authored or set by SetMesh
    std::vector<int> triangles;     // three vertex indices per triangle

    // Replaces the triangles (seen by the next query). Edits made straight to `vertices` /
    // `triangles` take effect after MarkMeshChanged().
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    void MarkMeshChanged();
    uint64_t meshVersion() const { return meshVersion_; }

private:
    uint64_t meshVersion_ = 1;
};

}  // namespace engine
