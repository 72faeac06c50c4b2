/*
 * Supplies the box and the space that Renderer::bounds() combines into a world box.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(SkinnedMeshRenderer) {
    t.Base<Renderer>()
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

Bounds SkinnedMeshRenderer::LocalBounds() const {
    // Only the extents decide: a localBounds with just its centre set is passed over for the
    // mesh's bounds.
    if (localBounds.extents != Vector3(0.f)) return localBounds;
    return sharedMesh ? sharedMesh->bounds : Bounds{};
}

const Transform* SkinnedMeshRenderer::BoundsSpace() const {
    // Without a root bone the box is taken in the renderer's own space.
    Object* root = rootBone.Get();
    return root ? &root->transform() : &transform();
}

}  // namespace engine
