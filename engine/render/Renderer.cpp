/*
 * Manages a renderer's material slots, copying a shared material when the renderer first needs its
 * own, and derives world bounds and visibility. The flags in instanced_ run parallel to
 * sharedMaterials and mark the slots this renderer owns. Bounds combine two virtual hooks, and
 * visibility tests that box against the cameras RenderSystem keeps.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(Renderer) {
    t.Field("materials", &Renderer::sharedMaterials)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("castShadows", &Renderer::castShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material counts as shared again, so the next material() call copies it.
    if (!instanced_.empty()) instanced_[0] = 0;
}

// The slot must exist in sharedMaterials; callers ensure that. An empty slot gets a default
// material.
MaterialPtr Renderer::Instance(size_t slot) {
    if (instanced_.size() < sharedMaterials.size()) instanced_.resize(sharedMaterials.size(), 0);
    if (instanced_[slot]) return sharedMaterials[slot];
    // A reference to the slot itself, so the name has to be read before the slot is overwritten.
    const MaterialPtr& src = sharedMaterials[slot];
    auto copy = src ? std::make_shared<Material>(*src) : std::make_shared<Material>();
    copy->name = (src ? src->name : std::string("Default-Material")) + " (Instance)";
    sharedMaterials[slot] = copy;
    instanced_[slot] = 1;
    return copy;
}

MaterialPtr Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
    return Instance(0);
}

void Renderer::SetMaterial(MaterialPtr m) {
    SetSharedMaterial(std::move(m));
    // Setting the shared material clears the flag, so ownership is marked afterwards; otherwise
    // material() would copy m.
    instanced_.resize(std::max<size_t>(instanced_.size(), 1), 0);
    instanced_[0] = 1;
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials.size(); ++i) Instance(i);
    return sharedMaterials;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = Vector3(m * Vector4(local.center, 1.f));
    // The extents of the rotated and scaled box: |M| times the local extents.
    Vector3 e{0.f};
    // Absolute values keep opposite signs from cancelling. A quarter turn about Y takes extents
    // (1, 2, 3) to (3, 2, 1).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * local.extents[j];
    return {c, e};
}

Bounds Renderer::bounds() const {
    const Transform* space = BoundsSpace();
    return space ? TransformBounds(LocalBounds(), space->localToWorldMatrix()) : LocalBounds();
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    Bounds b = bounds();
    for (Camera* c : RenderSystem::Get().cameras())
        if (c->alive() && c->isActiveAndEnabled() && c->CanSee(b)) return true;
    return false;
}

}  // namespace engine
