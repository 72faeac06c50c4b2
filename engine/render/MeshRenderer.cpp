/*
 * Gives primitive shapes and run-time meshes their local bounds, and gives a MeshFilter its own
 * mesh copy when one is asked for.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/Register.h"
#include "engine/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer) {
    t.Base<Renderer>()
        .Field("primitive", &MeshRenderer::primitive)
        .Field("color", &MeshRenderer::color)
        .Field("center", &MeshRenderer::center)
        .Field("size", &MeshRenderer::size);
}
ENGINE_REGISTER(MeshFilter) {}

// Copies the shared mesh once, or starts an empty one when there is none, so edits to the result
// leave other users of the original alone. SetMesh sets instanced_ as well, so a mesh given that
// way is returned uncopied.
MeshPtr MeshFilter::mesh() {
    if (!instanced_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        instanced_ = true;
    }
    return sharedMesh;
}

Bounds MeshRenderer::PrimitiveBounds(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Box:
        case PrimitiveType::Sphere:
            return {Vector3(0.f), Vector3(0.5f)};
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return {Vector3(0.f), Vector3(0.5f, 1.f, 0.5f)};
        case PrimitiveType::Plane:
            return {Vector3(0.f), Vector3(5.f, 0.f, 5.f)};
        case PrimitiveType::Quad:
            return {Vector3(0.f), Vector3(0.5f, 0.5f, 0.f)};
        case PrimitiveType::None:
            break;
    }
    return {};
}

// A MeshFilter mesh wins and ignores center and size; its stored bounds are used, so they must be
// recalculated after vertices move.
Bounds MeshRenderer::LocalBounds() const {
    if (auto* f = gameObject()->GetComponent<MeshFilter>(); f && f->sharedMesh) return f->sharedMesh->bounds;
    Bounds b = PrimitiveBounds(primitive);
    // Extents are half sizes and must stay positive when a negative size mirrors the shape: a Box
    // with size (2, -4, 1) gives (1, 2, 0.5).
    return {center + b.center * size, b.extents * glm::abs(size)};
}

}  // namespace engine
