#pragma once
// A box: `size` in the object's space around `center`, scaled and turned with the object.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(Kind::Box) {}

    Vector3 center{0.f};
    Vector3 size{1.f};
};

}  // namespace engine
