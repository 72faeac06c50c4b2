#pragma once
// A sphere of `radius` around `center`. The object's largest scale axis scales the radius.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    Vector3 center{0.f};
    float radius = 0.5f;
};

}  // namespace engine
