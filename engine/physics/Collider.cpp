/*
 * Ties a collider's life to the collision world and answers geometry questions from that world's
 * copy of it. Enabling adds the collider, disabling or destroying it takes it out again. Bounds
 * and closest points call Sync before they read the shape and transform in body_, so a move made
 * by code just before is already counted.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/content/Register.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REGISTER(Collider) { t.Field("isTrigger", &Collider::isTrigger); }

Collider::Collider(Kind kind)
    : kind_(kind), serial_(PhysicsWorld::NextSerial()), body_(std::make_unique<ColliderBody>()) {}

// A collider that is not registered has nothing to take out, so the world is left alone.
Collider::~Collider() {
    if (body_->registered) PhysicsWorld::Get().Remove(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this); }

bool Collider::inWorld() const { return body_->inBullet; }

Rigidbody* Collider::attachedRigidbody() const {
    if (body_->registered) return PhysicsWorld::Get().BodyOf(const_cast<Collider&>(*this));
    // Not registered: walk from the object itself upward, so the nearest enabled body wins and
    // disabled ones are passed over.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

Bounds Collider::bounds() const {
    if (!body_->inBullet) return {};
    PhysicsWorld::Get().Sync();
    btVector3 lo, hi;
    body_->shape->getAabb(body_->object.getWorldTransform(), lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    if (!body_->inBullet) return point;
    PhysicsWorld::Get().Sync();
    const ColliderBody& b = *body_;
    const btTransform& t = b.object.getWorldTransform();
    Vector3 origin = FromBt(t.getOrigin());
    Quaternion rot = b.rotation;
    Vector3 local = glm::inverse(rot) * (point - origin);
    switch (b.shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            Vector3 he = FromBt(static_cast<const btBoxShape*>(b.shape)->getHalfExtentsWithMargin());
            // Clamping leaves an inside point where it is. With half extents (1, 1, 1), local (3,
            // 0.5, 0) becomes (1, 0.5, 0).
            return origin + rot * glm::clamp(local, -he, he);
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(b.shape)->getRadius();
            float d = Vec3::Magnitude(local);
            // The inside test also catches d = 0 before the division. With r = 2, local (4, 0, 0)
            // is scaled by 0.5 to (2, 0, 0).
            return d <= r ? point : origin + rot * (local * (r / d));
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(b.shape);
            int axis = cap->getUpAxis();
            float half = cap->getHalfHeight(), r = cap->getRadius();
            Vector3 onAxis(0.f);
            // The half height excludes the round ends. With half = 0.5, r = 0.5 and 3 along the
            // axis, this gives 0.5, and the result lies at 0.5 + 0.5 = 1.
            onAxis[axis] = Mathf::Clamp(local[axis], -half, half);
            Vector3 d = local - onAxis;
            float m = Vec3::Magnitude(d);
            return m <= r ? point : origin + rot * (onAxis + d * (r / m));
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            // A sphere of radius zero stands for the point as shape A; the hull is B, the side the
            // reported point lies on.
            btSphereShape probe(0.f);
            btVoronoiSimplexSolver simplex;
            btGjkPairDetector gjk(&probe, static_cast<const btConvexShape*>(b.shape), &simplex, nullptr);
            btGjkPairDetector::ClosestPointInput in;
            in.m_transformA.setIdentity();
            in.m_transformA.setOrigin(ToBt(point));
            in.m_transformB = t;
            btPointCollector out;
            gjk.getClosestPoints(in, out, nullptr);
            // No penetration solver is passed, so a point inside may give no result; that counts
            // as inside too.
            if (!out.m_hasResult || out.m_distance <= 0.f) return point;
            return FromBt(out.m_pointInWorld);
        }
        default:
            return point;
    }
}

}  // namespace engine
