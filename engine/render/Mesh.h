#pragma once
// Triangle meshes made at run time (skinned characters rebound in code, meshes whose vertices a
// component moves). Triangles are index triples into vertices.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    Bounds bounds;  // local, from RecalculateBounds

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void RecalculateBounds();
    // Area-weighted vertex normals from the triangles (indices out of range are skipped).
    void RecalculateNormals();
    void Clear() {
        vertices.clear();
        normals.clear();
        uv.clear();
        triangles.clear();
        bounds = {};
    }
    // A copy with its vertex positions replaced, bounds and normals recomputed. Null (logged)
    // when the count differs from this mesh's.
    std::shared_ptr<Mesh> CopyWithVertices(const std::vector<Vector3>& newVertices) const;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
