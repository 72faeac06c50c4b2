/*
 * Registers the sphere's centre and radius by name, along with Collider's own fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(SphereCollider) {
    t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

}  // namespace engine
