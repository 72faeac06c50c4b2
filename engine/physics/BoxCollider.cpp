/*
 * Registers the box's center and size as named fields beside Collider's.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(BoxCollider) {
    t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

}  // namespace engine
