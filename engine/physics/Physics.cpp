/*
 * Answers ray, sphere sweep and overlap queries on the physics world and collects its unmoving
 * colliders as triangles. A query syncs the world, runs a Bullet test whose callback filters by
 * layer and trigger rule, and turns what it found into results for the caller. Sweeps, the "all"
 * rays and overlaps go through the world's scratch lists, sorted so that the order is repeatable.
 * Those lists, and the marks on collider bodies that keep out duplicates, are shared, so results
 * must be copied out before the next query starts.
 */
#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <unordered_map>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveMeshes.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Applies to overlaps judged by contact points: a gap of up to 0.0001 still counts as touching.
constexpr float kTouchTolerance = 1e-4f;

// The global switch is read when the query starts, so changing it affects later queries that pass
// UseGlobal and leaves the explicit choices alone.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// The cast turns a negative layer into a huge number, so the one test against 32 rejects both ends
// and keeps the shift defined. Layer 3 passes mask 8, since 1 << 3 is 8; layer -1 passes no mask.
bool OnLayers(const Collider& c, int mask) {
    auto layer = static_cast<unsigned>(c.gameObject()->layer);
    return layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

// Accept gives the collider behind a Bullet object, or null when the query must pass over it. The
// null and alive tests come first because the layer test reads the collider's game object.
struct QueryFilter {
    int mask;
    bool triggers;
    Collider* Accept(const btCollisionObject* o) const {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        if (!c || !c->alive() || !OnLayers(*c, mask)) return nullptr;
        if (!triggers && PhysicsWorld::IsTrigger(*c)) return nullptr;
        return c;
    }
};

// A unit direction and a finite length that still reaches past everything in the world.
bool PrepareCast(PhysicsWorld& w, const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir,
                 float& length) {
    float m = Vec3::Magnitude(direction);
    // Written as negated comparisons so that NaN fails as well. A direction of almost no length
    // cannot be normalised, and the cast then counts as a miss.
    if (!(m > 1e-12f) || !(maxDistance > 0.f)) return false;
    dir = direction / m;
    // An infinite maxDistance is cut to the world's reach, because the end point has to be finite.
    // Bullet's fractions are therefore parts of this length and not of maxDistance: with a maximum
    // of 100 and a reach of 40, fraction 0.5 is a distance of 20.
    length = std::min(maxDistance, w.ReachFrom(ToBt(origin)));
    return length > 0.f;
}

void Fill(RaycastHit& out, PhysicsWorld& w, Collider* c, const btVector3& point, const btVector3& normal,
          float distance) {
    out.point = FromBt(point);
    // A zero normal is passed on as it is, since normalising it would divide by zero.
    out.normal = FromBt(normal.length2() > 0.f ? normal.normalized() : normal);
    out.distance = distance;
    out.collider = c;
    out.transform = &c->transform();
    out.rigidbody = w.BodyOf(*c);
}

// First hit of the segment from + t (to - from), t in [0, 1], on a sphere of radius r around c;
// none when the segment starts inside.
bool SegmentSphere(const btVector3& from, const btVector3& to, const btVector3& c, float r, float& t) {
    // Solves a*t*t + 2*b*t + k = 0 and takes the smaller root, where the segment enters. From x =
    // 0 to 10 with a sphere of radius 1 at x = 5: a = 100, b = -50, k = 24, disc = 100, so t = (50
    // - 10) / 100 = 0.4, the point x = 4.
    btVector3 d = to - from, oc = from - c;
    float a = d.dot(d), b = oc.dot(d), k = oc.dot(oc) - r * r;
    // k is negative when the start lies inside the sphere; a is zero for a segment without length,
    // which would divide by zero below.
    if (k < 0.f || a <= 0.f) return false;
    float disc = b * b - a * k;
    if (disc < 0.f) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0.f && t <= 1.f;
}

// Bullet casts rays at round shapes by iteration, a few millimetres off; spheres and capsules are
// solved exactly here instead. False when the exact answer is a miss.
bool RefineRoundHit(const btCollisionObject* o, const btVector3& from, const btVector3& to, btScalar& fraction,
                    btVector3& normal) {
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& xf = o->getWorldTransform();
    // Starts beyond the valid range 0..1, so a value still above 1 at the end means that nothing
    // was hit.
    float best = 2.f;
    btVector3 centre;
    auto consider = [&](const btVector3& c, float r) {
        float t;
        if (SegmentSphere(from, to, c, r, t) && t < best) {
            best = t;
            // The centre of the part that was hit is kept because the normal points from it to the
            // hit point.
            centre = c;
        }
    };
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        consider(xf.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius());
        if (best > 1.f) return false;
        fraction = best;
        normal = (from.lerp(to, best) - centre).normalized();
        return true;
    }
    // Other shapes keep the fraction and normal that Bullet found.
    if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return true;
    auto* cap = static_cast<const btCapsuleShape*>(shape);
    float r = cap->getRadius(), h = cap->getHalfHeight();
    btVector3 axis = xf.getBasis().getColumn(cap->getUpAxis());
    // The centres of the two end caps. Bullet's half height leaves the caps out, so the core line
    // between them is 2 * h long.
    btVector3 p0 = xf.getOrigin() - axis * h, p1 = xf.getOrigin() + axis * h;
    // Starting inside: not seen, as for every convex shape.
    btVector3 oa = from - p0;
    // The clamp picks the point of the core line nearest to the start. With h = 1, a start 3 along
    // the axis from p0 is measured against 2, which is p1.
    float along = std::clamp(oa.dot(axis), 0.f, 2.f * h);
    if ((oa - axis * along).length2() < r * r) return false;
    consider(p0, r);
    consider(p1, r);
    // The side: the infinite cylinder, kept where it lies between the two ends.
    btVector3 d = to - from;
    // Removing the part along the axis leaves a circle problem in the plane across the capsule,
    // solved with the same quadratic as in SegmentSphere.
    btVector3 dp = d - axis * d.dot(axis), op = oa - axis * oa.dot(axis);
    float a = dp.dot(dp), b = op.dot(dp), k = op.dot(op) - r * r;
    // Close to zero when the segment runs along the axis. It cannot enter through the side then,
    // and the caps alone decide.
    if (a > 1e-12f) {
        float disc = b * b - a * k;
        if (disc >= 0.f) {
            float t = (-b - std::sqrt(disc)) / a;
            float y = (oa + d * t).dot(axis);
            // y is the height of the hit above p0. Outside 0..2h the infinite cylinder was met
            // past an end, where the caps count instead. A start within that cylinder but beyond
            // an end gives a negative t and is left to the caps too.
            if (t >= 0.f && t <= 1.f && y >= 0.f && y <= 2.f * h && t < best) {
                best = t;
                // The axis point level with the hit, which makes the normal stand square to the
                // side.
                centre = p0 + axis * y;
            }
        }
    }
    if (best > 1.f) return false;
    fraction = best;
    normal = (from.lerp(to, best) - centre).normalized();
    return true;
}

// Keeps the single nearest hit. The fraction returned to Bullet is the best so far, which lets it
// skip whatever lies farther along the ray.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    Collider* best = nullptr;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accept(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        auto* c = static_cast<Collider*>(r.m_collisionObject->getUserPointer());
        btScalar fraction = r.m_hitFraction;
        // Bullet may give the normal in the object's own space; the object's rotation then turns
        // it into world space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // An exact miss returns the old fraction unchanged, so the ray carries on to what is
        // behind the round shape.
        if (!RefineRoundHit(r.m_collisionObject, from, to, fraction, n)) return m_closestHitFraction;
        // Equal fractions go to the lower serial, so the winner does not hang on the order in
        // which Bullet visits objects. Testing best first keeps it from being read while null and
        // accepts a first hit at the very end of the ray, where the fraction equals the starting
        // value of 1.
        bool take = !best || fraction < m_closestHitFraction ||
                    (fraction == m_closestHitFraction && c->serial() < best->serial());
        if (take) {
            m_closestHitFraction = fraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = n;
        }
        return m_closestHitFraction;
    }
};

// The nearest hit on each collider, for the "all" forms.
template <class Base, class Result>
struct NearestPerCollider : Base {
    QueryFilter filter;
    // Drawn from NextMark for the query. A body carrying this number already has an entry in out,
    // at its scratchIndex; an older number means it has none yet, so no body needs clearing
    // between queries.
    uint64_t mark = 0;
    std::vector<PhysicsWorld::HitScratch>* out = nullptr;
    // Set for sphere sweeps, which leave out colliders the sphere already touches at its start.
    bool skipStartOverlap = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accept(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar Add(const btCollisionObject* o, btScalar fraction, const btVector3& point, const btVector3& n) {
        if (skipStartOverlap && fraction <= 0.f) return 1.f;
        auto* c = static_cast<Collider*>(o->getUserPointer());
        ColliderBody& b = PhysicsWorld::Body(*c);
        // The first hit on a collider adds an entry and a nearer one overwrites it. Hits on one
        // mesh at 0.6, 0.3 and 0.5 leave a single entry at 0.3.
        if (b.mark != mark) {
            b.mark = mark;
            b.scratchIndex = static_cast<int>(out->size());
            out->push_back({c, fraction, point, n});
        } else if (fraction < (*out)[static_cast<size_t>(b.scratchIndex)].fraction) {
            (*out)[static_cast<size_t>(b.scratchIndex)] = {c, fraction, point, n};
        }
        return 1.f;  // keep looking past this hit
    }
};

// Round shapes get the exact fraction first, and the point is then computed from it, so point,
// normal and distance agree.
struct AllRay : NearestPerCollider<btCollisionWorld::RayResultCallback, btCollisionWorld::LocalRayResult> {
    btVector3 from, to;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btScalar fraction = r.m_hitFraction;
        // An exact miss adds nothing, and returning 1 keeps the ray at full length.
        if (!RefineRoundHit(r.m_collisionObject, from, to, fraction, n)) return 1.f;
        return Add(r.m_collisionObject, fraction, from.lerp(to, fraction), n);
    }
};

// Bullet's sweep point is passed on without a transform, since it is already in world space
// despite its name. The normal can still be local and is turned like a ray's.
struct AllSweep : NearestPerCollider<btCollisionWorld::ConvexResultCallback, btCollisionWorld::LocalConvexResult> {
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return Add(r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal, n);
    }
};

// NearestPerCollider leaves one entry per collider, so fraction and then serial give a full order
// and equal distances sort alike each time.
void SortHits(std::vector<PhysicsWorld::HitScratch>& hits) {
    std::sort(hits.begin(), hits.end(), [](const PhysicsWorld::HitScratch& a, const PhysicsWorld::HitScratch& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial() < b.collider->serial();
    });
}

// Every collider hit by a ray or a sphere sweep, sorted, into the world's scratch list.
bool CastAll(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers, float& length) {
    PhysicsWorld& w = PhysicsWorld::Get();
    // Cleared before the cast can be refused, so a bad direction or distance leaves an empty list
    // and not the hits of an earlier query.
    w.hitScratch.clear();
    // Must come before PrepareCast, which asks the world how far it reaches.
    w.Sync();
    Vector3 dir;
    if (!PrepareCast(w, origin, direction, maxDistance, dir, length)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    QueryFilter filter{layerMask, HitTriggers(triggers)};
    // A radius of zero is cast as a ray, which also brings the exact treatment of round shapes.
    if (radius > 0.f) {
        AllSweep cb;
        cb.filter = filter;
        cb.mark = w.NextMark();
        cb.out = &w.hitScratch;
        cb.skipStartOverlap = true;
        btSphereShape sphere(radius);
        w.bullet().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
    } else {
        AllRay cb;
        cb.filter = filter;
        cb.mark = w.NextMark();
        cb.out = &w.hitScratch;
        cb.from = from;
        cb.to = to;
        w.bullet().rayTest(from, to, cb);
    }
    SortHits(w.hitScratch);
    return true;
}

// Works on the list CastAll left behind and needs the length from that same call: fraction 0.25 of
// length 40 is distance 10. The list is sorted, so a short span receives the nearest hits. The
// return value counts hits written, not hits found.
int CopyHits(std::span<RaycastHit> results, float length) {
    PhysicsWorld& w = PhysicsWorld::Get();
    size_t n = std::min(results.size(), w.hitScratch.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& h = w.hitScratch[i];
        Fill(results[i], w, h.collider, h.point, h.normal, h.fraction * length);
    }
    return static_cast<int>(n);
}

// Collects touched colliders once each. They arrive either through Bullet's contact points or by a
// direct call to Record from Overlap.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    btCollisionObject* probe = nullptr;
    uint64_t mark = 0;
    std::vector<Collider*>* out = nullptr;
    bool firstOnly = false;
    bool any = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // In firstOnly mode a single recorded collider is enough, and the remaining candidates are
        // turned away here.
        if (o == probe || (firstOnly && any)) return false;
        Collider* c = filter.Accept(o);
        return c && PhysicsWorld::Body(*c).mark != mark;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports contact points for shapes that are near each other but apart, with a
        // positive distance.
        if (cp.getDistance() > kTouchTolerance) return 0.f;
        // The probe can be either one of the pair; the collider wanted is the other.
        Record(w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject());
        return 0.f;
    }
    void Record(const btCollisionObject* o) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        ColliderBody& b = PhysicsWorld::Body(*c);
        // One mesh can yield many contact points, and those after the first stop here.
        if (b.mark == mark) return;
        b.mark = mark;
        out->push_back(c);
        any = true;
    }
};

// What the broadphase holds within a box.
struct BoxCandidates : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // True asks the broadphase to go on to the next box.
        return true;
    }
};

// Colliders touching `shape` placed at `where`, in creation order, into the world's scratch list.
bool Overlap(btConvexShape& shape, const btTransform& where, int layerMask, QueryTriggerInteraction triggers,
             bool firstOnly, const std::function<bool(const Collider&)>* only = nullptr) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.overlapScratch.clear();
    // Syncing comes before the broadphase is asked, so the boxes it compares match the current
    // colliders.
    w.Sync();
    if (w.colliders().empty()) return false;
    // A temporary object that is not added to the world. It has no user pointer, so it cannot be
    // taken for a collider.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(where);
    OverlapCallback cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.probe = &probe;
    cb.mark = w.NextMark();
    cb.out = &w.overlapScratch;
    cb.firstOnly = firstOnly;
    // The candidates whose boxes meet the probe's; a convex one is tested for touch alone (as triggers
    // are), others through their contact points.
    btVector3 lo, hi;
    shape.getAabb(where, lo, hi);
    // Kept between calls to reuse its memory, hence the clear. The loop below walks this list, so
    // `only` must not start an overlap query of its own.
    static BoxCandidates candidates;
    candidates.found.clear();
    w.bullet().getBroadphase()->aabbTest(lo, hi, candidates);
    for (btCollisionObject* o : candidates.found) {
        // Called by hand because this loop does its own pair testing. It applies the layer,
        // trigger, duplicate and firstOnly rules.
        if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
        // Runs after the filter, so the predicate gets a live collider that passed the layer and
        // trigger rules, and before the costlier shape test.
        if (only && !(*only)(*static_cast<const Collider*>(o->getUserPointer()))) continue;
        const btCollisionShape* s = o->getCollisionShape();
        if (s->isConvex()) {
            if (ConvexShapesTouch(shape, where, *static_cast<const btConvexShape*>(s), o->getWorldTransform()))
                cb.Record(o);
        } else {
            // Reports through cb.addSingleResult, which applies the touch tolerance and records
            // the collider.
            w.bullet().contactPairTest(&probe, o, cb);
        }
    }
    // The broadphase gives no useful order; sorting by serial makes results repeatable and decides
    // which colliders a short span receives.
    std::sort(w.overlapScratch.begin(), w.overlapScratch.end(),
              [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return cb.any;
}

// When the span is too small, the colliders with the highest serials are dropped, and the count
// returned is what was written.
int CopyColliders(std::span<Collider*> results) {
    auto& found = PhysicsWorld::Get().overlapScratch;
    size_t n = std::min(results.size(), found.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

// Negative half extents are taken as their absolute values.
btBoxShape MakeBox(const Vector3& halfExtents) {
    Vector3 he = glm::abs(halfExtents);
    btBoxShape box(ToBt(he));
    // The margin is part of the box's size, so it has to stay below the thinnest half extent. Half
    // extents (1, 0.02, 1) give a margin of 0.01, while (1, 1, 1) gets the full 0.04.
    box.setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
    return box;
}

}  // namespace

// ---- rays ----

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

// hit is written on success alone; after a miss it holds whatever the caller had in it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld& w = PhysicsWorld::Get();
    // The sync goes first because PrepareCast measures the world's reach.
    w.Sync();
    Vector3 dir;
    float length;
    if (!PrepareCast(w, origin, direction, maxDistance, dir, length)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.from = from;
    cb.to = to;
    w.bullet().rayTest(from, to, cb);
    if (!cb.best) return false;
    // Point and distance both come from the refined fraction, so origin plus direction times
    // distance gives the point.
    Fill(hit, w, cb.best, from.lerp(to, cb.m_closestHitFraction), cb.normal, cb.m_closestHitFraction * length);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    float length = 0.f;
    std::vector<RaycastHit> out;
    if (!CastAll(origin, 0.f, direction, maxDistance, layerMask, triggers, length)) return out;
    // Sized to the whole scratch list, so CopyHits drops nothing.
    out.resize(PhysicsWorld::Get().hitScratch.size());
    CopyHits(out, length);
    return out;
}

// The whole list is gathered and sorted before copying, so a small span limits what is returned
// but not the work done.
int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    float length = 0.f;
    if (!CastAll(origin, 0.f, direction, maxDistance, layerMask, triggers, length)) return 0;
    return CopyHits(results, length);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The difference serves as direction and its length as the maximum distance; PrepareCast
    // normalises it. Equal start and end points give no direction, so the result is a miss.
    Vector3 d = end - start;
    return Raycast(start, d, hit, Vec3::Magnitude(d), layerMask, triggers);
}

// ---- sphere casts ----

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Zero, negative and NaN radii all fall back to a plain ray.
    if (!(radius > 0.f)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    float length = 0.f;
    if (!CastAll(origin, radius, direction, maxDistance, layerMask, triggers, length)) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    if (w.hitScratch.empty()) return false;
    // The list is sorted, so its front is the nearest hit. The distance is how far the sphere's
    // centre travels, not how far the contact point is from the origin.
    const auto& h = w.hitScratch.front();
    Fill(hit, w, h.collider, h.point, h.normal, h.fraction * length);
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    float length = 0.f;
    std::vector<RaycastHit> out;
    // A negative radius becomes 0, which CastAll treats as a ray.
    if (!CastAll(origin, std::max(radius, 0.f), direction, maxDistance, layerMask, triggers, length)) return out;
    out.resize(PhysicsWorld::Get().hitScratch.size());
    CopyHits(out, length);
    return out;
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) {
    float length = 0.f;
    if (!CastAll(origin, std::max(radius, 0.f), direction, maxDistance, layerMask, triggers, length)) return 0;
    return CopyHits(results, length);
}

// ---- overlaps ----

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, 0.f));
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers, false);
    // Returned as a copy, so the caller's list survives the next query, which reuses the scratch
    // list.
    return PhysicsWorld::Get().overlapScratch;
}

std::vector<Collider*> Physics::OverlapSphereWhere(const Vector3& center, float radius,
                                                   const std::function<bool(const Collider&)>& only, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, 0.f));
    // The predicate is asked about colliders whose boxes meet the sphere's box, before the exact
    // test, so it may see some that do not touch the sphere.
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers, false, &only);
    return PhysicsWorld::Get().overlapScratch;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, 0.f));
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers, false);
    return CopyColliders(results);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    btBoxShape box = MakeBox(halfExtents);
    // glm normalises an all-zero quaternion to the identity, so an unset orientation gives an
    // unturned box.
    Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask, triggers, false);
    return PhysicsWorld::Get().overlapScratch;
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers) {
    btBoxShape box = MakeBox(halfExtents);
    Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)), layerMask, triggers, false);
    return CopyColliders(results);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, 0.f));
    // Asks for the first touch alone, so the scratch list ends up with at most one collider.
    return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers, true);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(true); }

// ---- static geometry for navigation ----

namespace {

void AppendTransformed(const std::vector<Vector3>& v, const std::vector<int>& t, const btTransform& xf,
                       std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // Read before vertices are added, since it shifts the local indices: with 8 vertices already
    // present, local index 0 becomes 8.
    int base = static_cast<int>(vertices.size());
    for (const Vector3& p : v) vertices.push_back(FromBt(xf * ToBt(p)));
    for (int i : t) indices.push_back(base + i);
}

// Rebuilds the hull from the body's points, stored as x, y, z triples, and leaves the result in
// the body's own space. v must be empty on entry, because t receives hull indices without an
// offset.
void ConvexHullTriangles(const ColliderBody& b, std::vector<Vector3>& v, std::vector<int>& t) {
    btConvexHullComputer hull;
    int count = static_cast<int>(b.vertices.size() / 3);
    // Fewer than four points cannot enclose a volume; the output then stays empty.
    if (count < 4) return;
    hull.compute(b.vertices.data(), static_cast<int>(3 * sizeof(btScalar)), count, 0.f, 0.f);
    if (hull.vertices.size() < 4) return;
    btVector3 centroid(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        v.push_back(FromBt(hull.vertices[i]));
        centroid += hull.vertices[i];
    }
    centroid /= static_cast<btScalar>(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        int v0 = first->getSourceVertex();
        // Cuts the face into a fan around its first vertex: a face 0, 1, 2, 3 gives (0, 1, 2) and
        // (0, 2, 3). The loop ends at the edge that leads back to that vertex.
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != v0;
             e = e->getNextEdgeOfFace()) {
            int a = v0, b1 = e->getSourceVertex(), c = e->getTargetVertex();
            btVector3 n = (hull.vertices[b1] - hull.vertices[a]).cross(hull.vertices[c] - hull.vertices[a]);
            // The centroid lies inside the hull, so a normal that points towards it means the
            // winding is reversed; swapping two corners turns the triangle outwards.
            if (n.dot(hull.vertices[a] - centroid) < 0.f) std::swap(b1, c);
            t.insert(t.end(), {a, b1, c});
        }
    }
}

// Receives terrain triangles relative to the terrain's centre and places them by adding the origin
// alone, with no rotation.
struct TerrainGather : btTriangleCallback {
    btVector3 origin, areaMin, areaMax, cell;
    int resolution = 0;
    btVector3 half;
    // Maps a grid point's key to its index in the output, so neighbouring triangles share
    // vertices.
    std::unordered_map<int, int> shared;
    std::vector<Vector3>* vertices = nullptr;
    std::vector<int>* indices = nullptr;
    void processTriangle(btVector3* tri, int, int) override {
        btVector3 lo = tri[0], hi = tri[0];
        lo.setMin(tri[1]);
        lo.setMin(tri[2]);
        hi.setMax(tri[1]);
        hi.setMax(tri[2]);
        if (!TestAabbAgainstAabb2(lo + origin, hi + origin, areaMin, areaMax)) return;
        for (int k = 0; k < 3; ++k) {
            // Recovers the grid column from the position, with rounding to absorb float error.
            // With 5 samples 2 apart, half is 4, so x = 2 gives (2 + 4) / 2 = column 3.
            int ix = static_cast<int>(std::lround((tri[k].x() + half.x()) / cell.x()));
            int iz = static_cast<int>(std::lround((tri[k].z() + half.z()) / cell.z()));
            int key = iz * resolution + ix;
            // The index offered is the size before the push, which is where a new vertex lands; a
            // known key keeps its earlier index.
            auto [it, added] = shared.try_emplace(key, static_cast<int>(vertices->size()));
            if (added) vertices->push_back(FromBt(tri[k] + origin));
            indices->push_back(it->second);
        }
    }
};

}  // namespace

// Appends to the caller's lists without clearing them, and new indices follow on from the vertices
// already there. Boxes, round shapes and hulls are added whole once their bounds meet the area,
// while meshes and terrain are picked triangle by triangle.
void Physics::CollectStaticGeometry(const Bounds& area, int layerMask, std::vector<Vector3>& vertices,
                                    std::vector<int>& indices) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.Sync(true);
    btVector3 areaMin = ToBt(area.min()), areaMax = ToBt(area.max());
    // A copy, so that sorting leaves the world's own list alone. Serial order makes the output
    // order repeatable.
    std::vector<Collider*> list(w.colliders());
    std::sort(list.begin(), list.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    std::vector<Vector3> v;
    std::vector<int> t;
    for (Collider* c : list) {
        ColliderBody& b = PhysicsWorld::Body(*c);
        if (!b.inBullet || !c->alive() || PhysicsWorld::IsTrigger(*c) || c->kind() == Collider::Kind::Controller)
            continue;
        if (!OnLayers(*c, layerMask) || w.IsMovingBody(*c)) continue;
        const btTransform& xf = b.object.getWorldTransform();
        btVector3 lo, hi;
        b.shape->getAabb(xf, lo, hi);
        if (!TestAabbAgainstAabb2(lo, hi, areaMin, areaMax)) continue;
        v.clear();
        t.clear();
        switch (b.shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                // Bullet keeps a box shrunk by its margin, so the margin is added back to get the
                // outer size.
                Vector3 he = FromBt(static_cast<const btBoxShape*>(b.shape)->getHalfExtentsWithMargin());
                primitive_meshes::Box({0, 0, 0}, {he.x, 0, 0}, {0, he.y, 0}, {0, 0, he.z}, v, t);
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                // A sphere is built as a capsule with a half height of 0.
                primitive_meshes::Capsule(static_cast<const btSphereShape*>(b.shape)->getRadius(), 0.f, 1, 12, 4, v, t);
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* cap = static_cast<const btCapsuleShape*>(b.shape);
                primitive_meshes::Capsule(cap->getRadius(), cap->getHalfHeight(), cap->getUpAxis(), 12, 3, v, t);
                break;
            }
            case CONVEX_HULL_SHAPE_PROXYTYPE:
                ConvexHullTriangles(b, v, t);
                break;
            case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
                // Output index for each source vertex, -1 until it is first used. Vertices that
                // belong to no kept triangle are left out, and shared ones are written once.
                std::vector<int> remap(b.vertices.size() / 3, -1);
                // The bound skips an incomplete triangle at the end of the list.
                for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
                    btVector3 p[3];
                    for (int k = 0; k < 3; ++k) {
                        const btScalar* s = &b.vertices[static_cast<size_t>(b.indices[i + static_cast<size_t>(k)]) * 3];
                        p[k] = xf * btVector3(s[0], s[1], s[2]);
                    }
                    btVector3 tlo = p[0], thi = p[0];
                    for (int k = 1; k < 3; ++k) {
                        tlo.setMin(p[k]);
                        thi.setMax(p[k]);
                    }
                    if (!TestAabbAgainstAabb2(tlo, thi, areaMin, areaMax)) continue;
                    for (int k = 0; k < 3; ++k) {
                        int src = b.indices[i + static_cast<size_t>(k)];
                        int& dst = remap[static_cast<size_t>(src)];
                        if (dst < 0) {
                            dst = static_cast<int>(vertices.size());
                            vertices.push_back(FromBt(p[k]));
                        }
                        indices.push_back(dst);
                    }
                }
                // These vertices are already in world space and in the output, so the shared
                // append below must be skipped.
                continue;
            }
            case TERRAIN_SHAPE_PROXYTYPE: {
                auto* field = static_cast<const btHeightfieldTerrainShape*>(b.shape);
                // The heights form a square grid, so its side is the root of their count: 25
                // heights give 5.
                int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(b.heights.size()))));
                TerrainGather g;
                g.origin = xf.getOrigin();
                g.areaMin = areaMin;
                g.areaMax = areaMax;
                g.resolution = res;
                g.cell = field->getLocalScaling();
                // Five samples span four cells, so with a cell of 2 the half width is 4.
                g.half = g.cell * (0.5f * static_cast<float>(res - 1));
                g.vertices = &vertices;
                g.indices = &indices;
                // The area is moved into the terrain's space by subtracting its origin, the
                // reverse of what TerrainGather adds.
                field->processAllTriangles(&g, areaMin - g.origin, areaMax - g.origin);
                continue;
            }
            default:
                // Shapes of other kinds add no geometry.
                continue;
        }
        // Reached by boxes, spheres, capsules and hulls, whose triangles are still in the body's
        // space.
        AppendTransformed(v, t, xf, vertices, indices);
    }
}

}  // namespace engine
