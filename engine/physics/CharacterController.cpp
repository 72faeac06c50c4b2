#include "engine/physics/CharacterController.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER(CharacterController) {
    t.Base<Collider>()
        .Field("height", &CharacterController::height)
        .Field("radius", &CharacterController::radius)
        .Field("center", &CharacterController::center)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

namespace {
constexpr int kSlideIterations = 4;
constexpr float kEpsilon = 1e-6f;
// How far the body may be found from where its last move left it and still count as unmoved
// (rounding in the parents' transforms).
constexpr float kPlacedTolerance = 1e-4f;
}  // namespace

void CharacterController::OnEnable() {
    Collider::OnEnable();
    placed_ = false;
    flags_ = CollisionFlags::None;
    velocity_ = Vector3(0.f);
}

void CharacterController::AddTouch(Collider* other, const Vector3& point, const Vector3& normal) {
    for (const Touch& t : touches_)
        if (t.other == other) return;
    touches_.push_back({other, point, normal});
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    ColliderBody& b = PhysicsWorld::Body(*this);
    if (!b.registered || !b.inBullet || !alive()) return CollisionFlags::None;
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Sync();
    Transform& t = transform();
    Vector3 start = t.position();
    Vector3 position = start;

    // Placed somewhere else by code since our last move (or just enabled): first get out of
    // whatever we stand in. Only a change of place counts: turning in place (the body is upright)
    // puts it into nothing, and something that walked into a standing body must not shove it.
    const bool external = !placed_ || Vec3::SqrMagnitude(start - placedPosition_) > kPlacedTolerance * kPlacedTolerance;
    if (external) Depenetrate(position);

    if (!movedSinceStep_) {
        touches_.clear();
        movedSinceStep_ = true;
    }
    if (Vec3::Magnitude(motion) >= minMoveDistance) {
        Vector3 before = position;
        size_t touchCount = touches_.size();
        bool steppedOntoSteep = false;
        CollisionFlags f = MoveOnce(motion, isGrounded(), position, steppedOntoSteep);
        if (steppedOntoSteep) {
            // The step would have climbed a slope too steep to walk: move again without it.
            position = before;
            touches_.resize(touchCount);
            f = MoveOnce(motion, false, position, steppedOntoSteep);
        }
        flags_ = f;
    }
    if (position != start) {
        t.SetPosition(position);
        world.SyncOne(*this);
    }
    placedPosition_ = t.position();
    placed_ = true;
    velocity_ = Time::deltaTime > 0.f ? (position - start) / Time::deltaTime : Vector3(0.f);
    return flags_;
}

void CharacterController::Depenetrate(Vector3& position) {
    PhysicsWorld& world = PhysicsWorld::Get();
    ColliderBody& b = PhysicsWorld::Body(*this);
    SolidFilter filter{&transform(), nullptr, false};
    btTransform saved = b.object.getWorldTransform();
    for (int i = 0; i < kSlideIterations; ++i) {
        b.object.getWorldTransform().setOrigin(ToBt(position + b.offset));
        Collider* other = nullptr;
        Vector3 push(0.f), point(0.f);
        float depth = 0.f;
        if (!world.DeepestPenetration(b.object, filter, 1e-3f, other, push, depth, point)) break;
        position += push * (depth + std::max(skinWidth, 0.f));
    }
    b.object.setWorldTransform(saved);
}

CollisionFlags CharacterController::MoveOnce(const Vector3& motion, bool allowStep, Vector3& position,
                                             bool& steppedOntoSteep) {
    PhysicsWorld& world = PhysicsWorld::Get();
    ColliderBody& b = PhysicsWorld::Body(*this);
    const auto& shape = *static_cast<const btConvexShape*>(b.shape);
    SolidFilter filter{&transform(), nullptr, false};
    const float skin = std::max(skinWidth, 0.001f);
    const float cosLimit = std::cos(Mathf::Clamp(slopeLimit, 0.f, 90.f) * Mathf::Deg2Rad);
    auto walkable = [&](const Vector3& n) { return n.y >= cosLimit - 1e-4f; };
    const auto* capsule = static_cast<const btCapsuleShape*>(b.shape);
    // Going straight up or down only the round end in front can meet anything, and a sphere there
    // is much cheaper to sweep against a mesh than the whole capsule.
    btSphereShape end(capsule->getRadius());
    const float endOffset = capsule->getHalfHeight();
    // Sweeps the capsule from `p`; the hit distance becomes how far it may go keeping the skin.
    auto sweep = [&](const Vector3& p, const Vector3& dir, float dist, SweepHit& hit) {
        bool vertical = dir.x == 0.f && dir.z == 0.f;
        Vector3 origin = p + b.offset + (vertical ? Vector3(0.f, dir.y * endOffset, 0.f) : Vector3(0.f));
        btTransform from(btQuaternion::getIdentity(), ToBt(origin));
        const btConvexShape& swept = vertical ? static_cast<const btConvexShape&>(end) : shape;
        if (!world.Sweep(swept, from, dir, dist + skin, filter, hit)) return false;
        // Back off so that the skin is kept along the surface's normal, not just along the motion.
        float facing = std::max(-glm::dot(dir, hit.normal), 0.25f);
        hit.distance = std::max(0.f, hit.distance - skin / facing);
        AddTouch(hit.collider, hit.point, hit.normal);
        return true;
    };

    CollisionFlags flags = CollisionFlags::None;
    steppedOntoSteep = false;
    Vector3 start = position;
    Vector3 horizontal(motion.x, 0.f, motion.z);
    float horizontalLength = Vec3::Magnitude(horizontal);
    float up = std::max(motion.y, 0.f);
    float down = std::max(-motion.y, 0.f);
    float step = allowStep && horizontalLength > kEpsilon ? std::max(stepOffset, 0.f) : 0.f;
    // Where the feet were: a walkable surface met higher than a step above them is a wall.
    float feet = position.y + b.offset.y - capsule->getHalfHeight() - capsule->getRadius();
    float highestStep = feet + std::max(stepOffset, 0.f) + skin;

    // 1. Up: the caller's upward motion first, then the lift that lets us walk over a step.
    float lift = 0.f;
    if (up + step > 0.f) {
        SweepHit hit;
        lift = sweep(position, Vec3::up, up + step, hit) ? hit.distance : up + step;
        position.y += lift;
        if (up > 0.f && lift < up - 1e-5f) flags |= CollisionFlags::Above;
    }
    float stepLift = std::max(0.f, lift - up);

    // 2. Sides: slide along what we meet; walls and slopes too steep to walk stop the climb.
    if (horizontalLength > kEpsilon) {
        Vector3 wanted = horizontal / horizontalLength;
        Vector3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = Vec3::Magnitude(remaining);
            if (len <= kEpsilon) break;
            Vector3 dir = remaining / len;
            SweepHit hit;
            if (!sweep(position, dir, len, hit)) {
                position += remaining;
                break;
            }
            position += dir * hit.distance;
            Vector3 n = hit.normal;
            if (!walkable(n) || hit.point.y > highestStep) {
                flags |= CollisionFlags::Sides;
                n.y = 0.f;
                n = Vec3::Normalized(n);
                if (n == Vector3(0.f)) break;
            }
            Vector3 left = dir * (len - hit.distance);
            if (float ln = glm::dot(left, n); ln < 0.f) left -= n * ln;
            if (glm::dot(left, wanted) <= kEpsilon) break;  // pushed back: a corner
            remaining = left;
        }
    }

    // 3. Down: give the step lift back, then the caller's downward motion.
    float fall = stepLift + down;
    if (fall > 0.f) {
        SweepHit hit;
        if (sweep(position, Vec3::down, fall, hit)) {
            position.y -= hit.distance;
            if (hit.normal.y > 0.f) flags |= CollisionFlags::Below;
            if (stepLift > 0.f && !walkable(hit.normal) && position.y > start.y + 1e-4f) steppedOntoSteep = true;
        } else {
            position.y -= fall;
        }
    }
    return flags;
}

}  // namespace engine
