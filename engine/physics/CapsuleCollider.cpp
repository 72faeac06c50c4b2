/*
 * Registers the capsule's four shape fields by name on top of those of Collider, so both sets
 * belong to it.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(CapsuleCollider) {
    t.Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
