/*
 * Derives a mesh's bounds and normals from its vertices and triangles, and makes copies with moved
 * vertices. Neither is updated when vertices change, so the recalculation must be called
 * afterwards, as CopyWithVertices does.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.f));
    const int n = vertexCount();
    // Indices left over after the last full triple are ignored, and a triangle with an index out
    // of range is skipped whole.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        Vector3 f = glm::cross(vertices[static_cast<size_t>(b)] - vertices[static_cast<size_t>(a)],
                               vertices[static_cast<size_t>(c)] - vertices[static_cast<size_t>(a)]);
        normals[static_cast<size_t>(a)] += f;
        normals[static_cast<size_t>(b)] += f;
        normals[static_cast<size_t>(c)] += f;
    }
    // Normalised only after all faces are summed, so the area weighting counts.
    for (auto& v : normals) v = Vec3::Normalized(v);
}

std::shared_ptr<Mesh> Mesh::CopyWithVertices(const std::vector<Vector3>& newVertices) const {
    // The copy keeps its triangles, which refer to vertices by index, so the count must match;
    // otherwise the result is null.
    if (newVertices.size() != vertices.size()) {
        Log::Error("[Mesh] '" + name + "': " + std::to_string(newVertices.size()) + " vertices given for " +
                   std::to_string(vertices.size()));
        return nullptr;
    }
    auto m = std::make_shared<Mesh>(*this);
    m->vertices = newVertices;
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

}  // namespace engine
