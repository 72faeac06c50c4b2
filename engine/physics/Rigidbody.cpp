/*
 * Advances one body by a fixed step. Forces and move requests made between steps are stored on the
 * body, and the step uses them up: it updates the velocities, applies drag and frozen axes, moves
 * the body against solid colliders, then turns it. The move either sweeps the shapes and slides
 * along what they hit, or jumps straight to the end; in both modes remaining overlaps are pushed
 * out. The world must have filled the collider list before the step, and each translation updates
 * the Bullet objects at once so that later queries see the new place.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER(Rigidbody) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity);
}

namespace {
// The gap a swept body keeps from what it meets, so that the next step starts clear of it.
constexpr float kContactOffset = 0.005f;
// Upper bound on passes for both the sweep and the push-out loop, so a body wedged in a corner
// cannot hold up the step.
constexpr int kIterations = 4;
}  // namespace

// Also covers a body destroyed while still enabled, so that the world keeps no pointer to it.
Rigidbody::~Rigidbody() { PhysicsWorld::Get().Remove(*this); }

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(*this); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps a mass of zero or less from dividing by zero or reversing the force.
    float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            // Summed over all calls until Step multiplies by dt and clears it. A force of 10 on
            // mass 2 adds 5, which a step of 0.02 turns into 0.1 of velocity; as an Impulse it
            // adds 5 at once.
            accumulatedAcceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            accumulatedAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    // A later call before the next step replaces the earlier target.
    moveTarget_ = position;
    hasMoveTarget_ = true;
}

void Rigidbody::Step(float dt, PhysicsWorld& world) {
    Transform& t = transform();
    if (isKinematic) {
        // Dropped so that forces gathered before the body became kinematic do not act when it is
        // released.
        accumulatedAcceleration_ = Vector3(0.f);
        if (hasMoveTarget_) {
            hasMoveTarget_ = false;
            t.SetPosition(moveTarget_);
        }
        return;
    }
    velocity += accumulatedAcceleration_ * dt;
    accumulatedAcceleration_ = Vector3(0.f);
    if (useGravity) velocity += Physics::gravity * dt;
    // Drag 2 at dt 0.02 keeps 0.96 of the velocity. The floor at 0 stops a large drag * dt from
    // reversing the motion.
    velocity *= std::max(0.f, 1.f - drag * dt);
    angularVelocity *= std::max(0.f, 1.f - angularDrag * dt);
    // Runs after forces and gravity so that nothing they added survives on a frozen axis. The
    // shifts walk the bits X, Y, Z: 2, 4, 8 for position and 16, 32, 64 for rotation.
    for (int i = 0; i < 3; ++i) {
        if (constraints & (RigidbodyConstraints::FreezePositionX << i)) velocity[i] = 0.f;
        if (constraints & (RigidbodyConstraints::FreezeRotationX << i)) angularVelocity[i] = 0.f;
    }
    Vector3 displacement = velocity * dt;
    if (hasMoveTarget_) {
        hasMoveTarget_ = false;
        // The target replaces the velocity's displacement for this step, so frozen axes have to be
        // masked again.
        displacement = moveTarget_ - t.position();
        for (int i = 0; i < 3; ++i)
            if (constraints & (RigidbodyConstraints::FreezePositionX << i)) displacement[i] = 0.f;
    }
    MoveWithCollisions(displacement, world);
    float spin = Vec3::Magnitude(angularVelocity);
    // The threshold avoids dividing by a zero spin. Multiplying on the left turns about world
    // axes, and the move above has already used the old orientation.
    if (spin > 1e-7f) t.SetRotation(Quat::AngleAxis(spin * dt * Mathf::Rad2Deg, angularVelocity / spin) * t.rotation());
}

void Rigidbody::MoveWithCollisions(Vector3 displacement, PhysicsWorld& world) {
    Transform& t = transform();
    // The shapes that collide: solid, convex colliders moving with this body.
    shapes_.clear();
    for (Collider* c : colliders_) {
        ColliderBody& b = PhysicsWorld::Body(*c);
        // The convex test is also what makes the cast to btConvexShape in the sweep valid.
        if (b.inBullet && b.convex && !PhysicsWorld::IsTrigger(*c)) shapes_.push_back(c);
    }
    // Moves the transform and all the body's colliders, triggers and concave ones included, then
    // stores the current stamp so that their Bullet pose counts as matching the transform.
    auto translate = [&](const Vector3& d) {
        if (d == Vector3(0.f)) return;
        t.SetPosition(t.position() + d);
        for (Collider* c : colliders_) {
            ColliderBody& b = PhysicsWorld::Body(*c);
            b.object.getWorldTransform().setOrigin(b.object.getWorldTransform().getOrigin() + ToBt(d));
            if (b.inBullet) world.bullet().updateSingleAabb(&b.object);
            b.syncedStamp = Transform::globalChangeStamp;
        }
    };
    if (shapes_.empty()) {
        translate(displacement);
        return;
    }
    SolidFilter filter{nullptr, this, true};
    bool continuous = collisionDetectionMode != CollisionDetectionMode::Discrete;
    if (continuous) {
        Vector3 remaining = displacement;
        for (int i = 0; i < kIterations; ++i) {
            float len = Vec3::Magnitude(remaining);
            if (len < 1e-7f) break;
            Vector3 dir = remaining / len;
            SweepHit best;
            Collider* mover = nullptr;
            for (Collider* c : shapes_) {
                ColliderBody& b = PhysicsWorld::Body(*c);
                SweepHit hit;
                // Sweeping further by the offset catches surfaces just past the end. For a move of
                // 0.1 and a surface at 0.103, the body stops at 0.098 and keeps its gap.
                if (world.Sweep(*static_cast<btConvexShape*>(b.shape), b.object.getWorldTransform(), dir,
                                len + kContactOffset, filter, hit) &&
                    (!mover || hit.distance < best.distance)) {
                    best = hit;
                    mover = c;
                }
            }
            if (!mover) {
                translate(remaining);
                break;
            }
            // A surface already nearer than the offset gives no move rather than a step backwards.
            float move = std::max(0.f, best.distance - kContactOffset);
            translate(dir * move);
            // Recorded before the response below, so the contact receives the velocity of the
            // impact.
            world.RecordContact(*mover, *best.collider, best.point, best.normal, velocity);
            const Vector3& n = best.normal;
            // Removes only the part going into the surface: (3, -4, 0) against normal (0, 1, 0)
            // becomes (3, 0, 0).
            if (float vn = glm::dot(velocity, n); vn < 0.f) velocity -= n * vn;
            Vector3 left = remaining - dir * move;
            // The rest of the move slides along the surface in the next pass; whatever is left
            // after the last pass is dropped.
            if (float ln = glm::dot(left, n); ln < 0.f) left -= n * ln;
            remaining = left;
        }
    } else {
        translate(displacement);
    }
    // Whatever the move ended inside of pushes the body back out (and stops it along that normal).
    for (int i = 0; i < kIterations; ++i) {
        Collider* mover = nullptr;
        Collider* other = nullptr;
        Vector3 push(0.f), point(0.f);
        float depth = 0.f;
        for (Collider* c : shapes_) {
            Collider* o = nullptr;
            Vector3 p, pt;
            float d = 0.f;
            // Each pass resolves only the deepest overlap among all shapes, then measures again,
            // because one push can clear or create others.
            if (world.DeepestPenetration(PhysicsWorld::Body(*c).object, filter, 1e-4f, o, p, d, pt) && d > depth) {
                mover = c;
                other = o;
                push = p;
                point = pt;
                depth = d;
            }
        }
        if (!mover) break;
        world.RecordContact(*mover, *other, point, push, velocity);
        translate(push * depth);
        if (float vn = glm::dot(velocity, push); vn < 0.f) velocity -= push * vn;
    }
}

}  // namespace engine
