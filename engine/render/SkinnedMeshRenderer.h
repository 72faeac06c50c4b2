#pragma once
// A renderer of a skinned mesh: its bones are objects of the hierarchy, its bounds are in the
// root bone's space. Meshes, bones and root bone are rebound at run time (equipment swaps).
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<Ref<Object>> bones;
    Ref<Object> rootBone;
    MeshPtr sharedMesh;
    Bounds localBounds;  // when empty, the mesh's bounds
    bool updateWhenOffscreen = false;

protected:
    Bounds LocalBounds() const override;
    const Transform* BoundsSpace() const override;
};

}  // namespace engine
