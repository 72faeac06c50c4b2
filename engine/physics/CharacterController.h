#pragma once
// A character's upright capsule, moved only by Move: it sweeps the capsule along the motion, slides
// along what it meets (several passes), climbs steps up to `stepOffset` while walking on the ground,
// does not walk up slopes steeper than `slopeLimit`, and keeps `skinWidth` between itself and
// surfaces. Gravity and jumps are the caller's: Move reports whether it ended on the ground.
// Teleport by turning it off, setting the position and turning it on again (a position set by code
// while it is on is picked up as well).
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
    ENGINE_COMPONENT(CharacterController)
public:
    CharacterController() : Collider(Kind::Controller) {}

    float height = 2.f;
    float radius = 0.5f;
    Vector3 center{0.f};
    float slopeLimit = 45.f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by `motion` (world units) with collisions. Does nothing while the controller is off.
    CollisionFlags Move(const Vector3& motion);

    bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // What the last move achieved, per second of that frame.
    Vector3 velocity() const { return velocity_; }

    void OnEnable() override;

private:
    friend class PhysicsWorld;
    struct Touch {
        Collider* other;
        Vector3 point;
        Vector3 normal;
    };
    CollisionFlags MoveOnce(const Vector3& motion, bool allowStep, Vector3& position, bool& steppedOntoSteep);
    void Depenetrate(Vector3& position);
    void AddTouch(Collider* other, const Vector3& point, const Vector3& normal);

    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{0.f};
    Vector3 placedPosition_{0.f};  // where our own last move left us
    bool placed_ = false;
    bool movedSinceStep_ = false;
    std::vector<Touch> touches_;  // what the moves since the last fixed step touched
};

}  // namespace engine
