#pragma once
// A body moved by the physics step: gravity, forces, drag and its velocities, with a simple
// response against everything solid that is not itself a moving body (it stops or slides; bodies
// do not stack on one another). A kinematic body is moved only by code (transform or MovePosition)
// and blocks the others. The colliders on its object and below it move with it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Discrete: the body moves, then is pushed out of what it entered (a fast one may pass through a
// thin wall). The continuous modes sweep the body's shapes along the move, so it never tunnels.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Bits of Rigidbody::constraints (world axes).
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    Vector3 velocity{0.f};
    Vector3 angularVelocity{0.f};  // radians per second, world axes

    // Force and Acceleration act over the next fixed step; Impulse and VelocityChange change the
    // velocity at once. Mass divides Force and Impulse. Kinematic bodies ignore forces.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Moves the body to `position` in the next fixed step: a kinematic body goes there at once, a
    // moving one travels there with its collisions (its velocity stays as it was).
    void MovePosition(const Vector3& position);

    ~Rigidbody() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Step(float dt, PhysicsWorld& world);
    void MoveWithCollisions(Vector3 displacement, PhysicsWorld& world);
    Vector3 accumulatedAcceleration_{0.f};
    Vector3 moveTarget_{0.f};
    bool hasMoveTarget_ = false;
    std::vector<Collider*> colliders_;  // filled by the world each step
    std::vector<Collider*> shapes_;     // scratch: those that collide
};

}  // namespace engine

#include "engine/content/Register.h"
ENGINE_ENUM_NAMES(engine::CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic",
                  "ContinuousSpeculative");
ENGINE_ENUM_NAMES(engine::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
