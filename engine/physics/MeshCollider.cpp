/*
 * Registers the collider's fields on top of those of Collider and lets code swap its triangles.
 * SetMesh ends in MarkMeshChanged, which raises the version before the world syncs this one
 * collider, so the sync already sees the new number.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/content/Register.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER(MeshCollider) {
    t.Base<Collider>()
        .Field("convex", &MeshCollider::convex)
        .Field("mesh", &MeshCollider::mesh)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    MarkMeshChanged();
}

}  // namespace engine

namespace engine {

void MeshCollider::MarkMeshChanged() {
    ++meshVersion_;
    PhysicsWorld::Get().SyncOne(*this);  // does nothing while the collider is out of the world
}

}  // namespace engine
