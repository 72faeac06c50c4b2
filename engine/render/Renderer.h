#pragma once
// What the front end draws: the base of every renderer kind (mesh, skinned mesh, particles,
// trails, lines), with its materials, per-renderer property block, world bounds and visibility.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
    ENGINE_COMPONENT(Renderer)
public:
    std::vector<MaterialPtr> sharedMaterials;  // authored "materials": names or inline objects
    bool receiveShadows = true;
    bool castShadows = true;
    int sortingOrder = 0;

    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(MaterialPtr m);
    // This renderer's own copy of its first material, made on first access (afterwards it is
    // also the shared material). Changing it leaves the shared asset and other renderers alone.
    MaterialPtr material();
    void SetMaterial(MaterialPtr m);              // becomes this renderer's own
    const std::vector<MaterialPtr>& materials();  // every slot instanced

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    // World-space box around what this renderer draws.
    Bounds bounds() const;
    // Enabled, on an active object, and inside the view of an enabled camera.
    bool isVisible() const;

protected:
    // The drawn shape's box in the object's own space.
    virtual Bounds LocalBounds() const { return {}; }
    // The transform whose space LocalBounds is in; null for world space.
    virtual const Transform* BoundsSpace() const { return &transform(); }

private:
    MaterialPtr Instance(size_t slot);
    std::vector<uint8_t> instanced_;
    MaterialPropertyBlock block_;
};

// Axis-aligned world box of a local box under a transform.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);

}  // namespace engine
