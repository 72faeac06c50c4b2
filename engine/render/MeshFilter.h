#pragma once
// The mesh a MeshRenderer draws instead of its primitive, made at run time.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    MeshPtr sharedMesh;
    // This filter's own copy, made on first access.
    MeshPtr mesh();
    void SetMesh(MeshPtr m) {
        sharedMesh = std::move(m);
        instanced_ = true;
    }

private:
    bool instanced_ = false;
};

}  // namespace engine
