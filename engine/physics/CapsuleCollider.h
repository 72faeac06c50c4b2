#pragma once
// A capsule: total `height` (end to end) along the axis `direction` (0 = X, 1 = Y, 2 = Z) with
// round ends of `radius`, around `center`. The axis scale scales the height, the larger of the
// other two the radius; a height below twice the radius makes a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    Vector3 center{0.f};
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
};

}  // namespace engine
