#pragma once
// The base of every collision shape on an object. A collider is in the collision world while it is
// enabled on an active object, and follows its object's world position, rotation and scale: a move
// made by code is seen by the very next query. Query results and callbacks are ordered by the order
// in which colliders were created, so a run repeats exactly.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
struct ColliderBody;  // the collision world's copy of the collider (engine/physics/PhysicsWorld.h)

class Collider : public Component {
    ENGINE_COMPONENT(Collider)
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain, Controller };

    ~Collider() override = 0;  // only its kinds are made

    // A trigger overlaps other colliders without blocking them and reports OnTriggerEnter / Stay /
    // Exit (to the components of both objects, and of a rigid body's object) instead of
    // collisions, once per fixed step. A pair reports when at least one side moves: it has a rigid
    // body (kinematic too) or is a character controller or is carried by one; still level pieces
    // never report to each other. May change at any time.
    bool isTrigger = false;

    Kind kind() const { return kind_; }
    // The rigid body this collider moves with: the nearest enabled one on its object or above it.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider; empty while it is not in the collision world.
    Bounds bounds() const;
    // The point of the collider nearest to `point` (the point itself when it lies inside). Boxes,
    // spheres, capsules, controllers and convex meshes; other shapes return `point`.
    Vector3 ClosestPoint(const Vector3& point) const;
    // True while the collider takes part in queries and callbacks.
    bool inWorld() const;
    // Creation order of colliders.
    uint32_t serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(Kind kind);

private:
    friend class PhysicsWorld;
    Kind kind_;
    uint32_t serial_;
    std::unique_ptr<ColliderBody> body_;
};

}  // namespace engine
