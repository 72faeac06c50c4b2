#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/VirtualEntry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PrimitiveMeshes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace engine {
namespace {

// Broadphase groups: only pairs with a trigger in them are kept, since solid contacts come from
// the movement sweeps of rigid bodies and controllers.
constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
// Two shapes closer than this count as touching (overlaps, triggers).
constexpr float kTouchTolerance = 1e-4f;
constexpr float kHullMargin = 0.004f;

static_assert(sizeof(btBoxShape) <= sizeof(ColliderBody::primitive));
static_assert(sizeof(btSphereShape) <= sizeof(ColliderBody::primitive));
static_assert(sizeof(btCapsuleShape) <= sizeof(ColliderBody::primitive));

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

ShapeKey KeyOf(const Collider& c) {
    ShapeKey k;
    auto put = [&k](int i, const Vector3& v) {
        k.v[i] = v.x;
        k.v[i + 1] = v.y;
        k.v[i + 2] = v.z;
    };
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            put(0, b.center);
            put(3, b.size);
            break;
        }
        case Collider::Kind::Sphere: {
            auto& s = static_cast<const SphereCollider&>(c);
            put(0, s.center);
            k.v[3] = s.radius;
            break;
        }
        case Collider::Kind::Capsule: {
            auto& s = static_cast<const CapsuleCollider&>(c);
            put(0, s.center);
            k.v[3] = s.radius;
            k.v[4] = s.height;
            k.v[5] = static_cast<float>(s.direction);
            break;
        }
        case Collider::Kind::Controller: {
            auto& s = static_cast<const CharacterController&>(c);
            put(0, s.center);
            k.v[3] = s.radius;
            k.v[4] = s.height;
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            k.v[0] = m.convex ? 1.f : 0.f;
            k.version = m.meshVersion();
            k.data = m.vertices.empty() ? nullptr : m.vertices.data();
            k.v[1] = static_cast<float>(m.vertices.size());
            k.v[2] = static_cast<float>(m.triangles.size());
            k.v[3] = static_cast<float>(std::hash<std::string>()(m.mesh) & 0xffffff);
            break;
        }
        case Collider::Kind::Terrain: {
            const TerrainData* d = static_cast<const TerrainCollider&>(c).data();
            k.data = d;
            k.version = d ? d->version : 0;
            if (d) put(0, d->size);
            break;
        }
    }
    return k;
}

// KeyOf(c) == k, for a key KeyOf made for a collider of c's kind (its unused places are zero), without
// making the key: every frame asks it of every collider.
bool KeyIs(const Collider& c, const ShapeKey& k) {
    auto is = [&k](int i, const Vector3& v) { return k.v[i] == v.x && k.v[i + 1] == v.y && k.v[i + 2] == v.z; };
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            return is(0, b.center) && is(3, b.size);
        }
        case Collider::Kind::Sphere: {
            auto& s = static_cast<const SphereCollider&>(c);
            return is(0, s.center) && k.v[3] == s.radius;
        }
        case Collider::Kind::Capsule: {
            auto& s = static_cast<const CapsuleCollider&>(c);
            return is(0, s.center) && k.v[3] == s.radius && k.v[4] == s.height &&
                   k.v[5] == static_cast<float>(s.direction);
        }
        case Collider::Kind::Controller: {
            auto& s = static_cast<const CharacterController&>(c);
            return is(0, s.center) && k.v[3] == s.radius && k.v[4] == s.height;
        }
        default:
            return KeyOf(c) == k;
    }
}

// Calls m on the object's active and enabled components; those whose type keeps Component's empty
// m have nothing to hear.
//
// Most components of an object keep the empty callback, so the loop over them is kept to a table
// read and one comparison each. The list can change only inside a call, so its start and length are
// read again after each call rather than on every step; components added during the send are not
// reached (the count taken at the start bounds the loop). True when it called any.
template <auto m, class Arg>
bool SendToObject(Object* o, const char* what, Arg& arg, ListenerPlaces* kept = nullptr) {
    if (!o || !o->alive() || !o->activeInHierarchy()) return false;
    // Component's own entry; when it cannot be read every component is called as if it overrode m.
    const void* own = TableEntry(PlainComponent(), m);
    const bool callAll = own == nullptr;
    const auto& comps = o->components();
    const size_t n = comps.size();
    const std::unique_ptr<Component>* items = comps.data();
    size_t limit = n;
    size_t i = 0;
    bool called = false;
    // With the places of the overriding components noted for this very list, only they are read.
    // A call that changes the list ends the noted places' use: the send goes on from the next
    // place, the way the loop below would have.
    if (kept && !callAll) {
        const uint64_t stamp = o->componentsStamp();
        if (kept->stamp != stamp) {
            kept->stamp = 0;
            int count = 0;
            for (size_t k = 0; k < n && count <= ListenerPlaces::kMax; ++k)
                if (TableEntry(items[k].get(), m) != own) {
                    if (count < ListenerPlaces::kMax && k <= UINT8_MAX) kept->place[count] = static_cast<uint8_t>(k);
                    ++count;
                }
            if (count <= ListenerPlaces::kMax && n <= UINT8_MAX + 1u) {
                kept->count = static_cast<uint8_t>(count);
                kept->stamp = stamp;
            }
        }
        if (kept->stamp == stamp) {
            // Copied out: a callback may free what holds the note.
            ListenerPlaces places = *kept;
            for (int k = 0; k < places.count; ++k) {
                Component* c = items[places.place[k]].get();
                if (!c->isActiveAndEnabled()) continue;
                Runtime::Guard(c, what, [&] { (c->*m)(arg); });
                called = true;
                if (o->componentsStamp() != stamp) {
                    i = places.place[k] + 1u;
                    items = comps.data();
                    limit = std::min(n, comps.size());
                    break;
                }
            }
            if (i == 0) return called;
        }
    }
    for (; i < limit; ++i) {
        Component* c = items[i].get();
        // With `own` known, an entry that differs from it (a null one too) is an override.
        if (!callAll && TableEntry(c, m) == own) continue;
        if (!c->isActiveAndEnabled()) continue;
        Runtime::Guard(c, what, [&] { (c->*m)(arg); });
        called = true;
        items = comps.data();
        limit = std::min(n, comps.size());
    }
    return called;
}

// To a collider's object, then to its body's object when that is another. The notes of their
// listeners are held by the collider: once a callback has run it may have been freed (a scene
// change frees at once), so the second send then goes without its note.
template <auto m, class Arg>
void SendToBoth(Object* o, Object* bodyObject, const char* what, Arg& arg, ListenerPlaces* kept = nullptr,
                ListenerPlaces* bodyKept = nullptr) {
    const bool called = SendToObject<m>(o, what, arg, kept);
    if (bodyObject && bodyObject != o) SendToObject<m>(bodyObject, what, arg, called ? nullptr : bodyKept);
}

}  // namespace

namespace {

// The core of a sphere (its centre) or of a capsule (its axis), as a segment in world space.
bool CoreSegment(const btConvexShape& s, const btTransform& t, btVector3& p, btVector3& q) {
    switch (s.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            p = q = t.getOrigin();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            const btVector3 half = t.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
            p = t.getOrigin() - half;
            q = t.getOrigin() + half;
            return true;
        }
        default:
            return false;
    }
}

// Squared distance between segments p1q1 and p2q2 (either may be a point).
btScalar SegmentDistanceSq(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    constexpr btScalar eps = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= eps && e <= eps) return r.dot(r);
    if (a <= eps) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    const btVector3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return (c1 - c2).length2();
}

// Squared distance from the segment a + t d (0 <= t <= 1) to the box [-h, h], in the box's frame.
// Along the segment the squared distance is a quadratic between the points where the segment
// crosses a face plane, so its least value is found exactly piece by piece.
btScalar SegmentBoxDistanceSq(const btVector3& a, const btVector3& d, const btVector3& h) {
    auto at = [&](btScalar t) {
        btScalar sum = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar e = std::max(btFabs(a[i] + t * d[i]) - h[i], btScalar(0));
            sum += e * e;
        }
        return sum;
    };
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar plane : {-h[i], h[i]})
            if (const btScalar t = (plane - a[i]) / d[i]; t > 0 && t < 1) cuts[n++] = t;
    }
    std::sort(cuts, cuts + n);
    btScalar best = std::min(at(0), at(1));
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1], mid = (t0 + t1) * btScalar(0.5);
        btScalar qa = 0, qb = 0;  // the piece: qa t^2 + qb t + ...
        for (int i = 0; i < 3; ++i) {
            const btScalar x = a[i] + mid * d[i];
            if (btFabs(x) <= h[i]) continue;
            const btScalar c = a[i] - (x > 0 ? h[i] : -h[i]);
            qa += d[i] * d[i];
            qb += 2 * d[i] * c;
        }
        if (qa > 0) best = std::min(best, at(btClamped(-qb / (2 * qa), t0, t1)));
    }
    return best;
}

// Largest gap between the projections of two boxes on the fifteen axes that can separate them (below
// zero: they overlap). No gap is larger than the distance between the boxes.
//
// The caller asks only whether the result is below zero and, when it is not, whether it less the
// margins is over the touch tolerance. So an axis whose gap is below zero can be passed over once
// that is known (the largest gap then comes from another axis, or every gap is below zero and so is
// the largest found), and the search stops at the first gap that already answers "apart": the
// largest could only be larger. Both give the caller the answer the full search would.
btScalar BoxesGap(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb,
                  btScalar margins) {
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // b's axes in a's frame
    const btVector3 t = ta.invXform(tb.getOrigin());
    btMatrix3x3 ar;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = btFabs(r[i][j]);
    auto apart = [margins](btScalar gap) { return gap >= 0 && gap - margins > kTouchTolerance; };
    btScalar gap = -Mathf::Infinity;
    // Unrolled, every index below is a constant (the same terms in the same order).
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
        gap = std::max(gap, btFabs(t[i]) - (ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]));
        const btScalar along = t[0] * r[0][i] + t[1] * r[1][i] + t[2] * r[2][i];
        gap = std::max(gap, btFabs(along) - (hb[i] + ha[0] * ar[0][i] + ha[1] * ar[1][i] + ha[2] * ar[2][i]));
    }
    if (apart(gap)) return gap;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar centres = btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            const btScalar radii = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            // Divided by a length above zero, a difference below zero (or not a number, which the
            // largest-of passes over anyway) gives a gap below zero.
            if (!(centres - radii >= 0)) continue;
            // The axis a_i x b_j, whose length is the sine between them; parallel pairs add nothing.
            const btScalar length = std::sqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (length < btScalar(1e-4)) continue;
            gap = std::max(gap, (centres - radii) / length);
            if (apart(gap)) return gap;
        }
    }
    return gap;
}

// The distance from the edges of box a to box b and from the edges of b to a, the least of them.
btScalar BoxesDistance(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
    btScalar best = Mathf::Infinity;
    auto edgesOf = [&best](const btBoxShape& from, const btTransform& tFrom, const btBoxShape& to,
                           const btTransform& tTo) {
        const btVector3& h = from.getHalfExtentsWithoutMargin();
        const btVector3& hTo = to.getHalfExtentsWithoutMargin();
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 4; ++k) {
                // The edge along `axis` through the corner the two bits name on the other axes.
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                btVector3 lo(0, 0, 0), hi(0, 0, 0);
                lo[axis] = -h[axis];
                hi[axis] = h[axis];
                lo[u] = hi[u] = k & 1 ? h[u] : -h[u];
                lo[v] = hi[v] = k & 2 ? h[v] : -h[v];
                const btVector3 p = tTo.invXform(tFrom(lo));
                best = std::min(best, SegmentBoxDistanceSq(p, tTo.invXform(tFrom(hi)) - p, hTo));
            }
    };
    edgesOf(a, ta, b, tb);
    edgesOf(b, tb, a, ta);
    return std::sqrt(best);
}

// For a box and a sphere, capsule or box, 1 when they touch and 0 when not, measured exactly (GJK
// can be centimetres off for these, and differently for each order of the shapes; it can call two
// boxes that overlap apart). -1 for other shapes.
int BoxTouchWithoutGjk(const btBoxShape& box, const btTransform& tBox, const btConvexShape& other,
                       const btTransform& tOther, btScalar margins) {
    const btVector3& h = box.getHalfExtentsWithoutMargin();
    btVector3 p, q;
    if (CoreSegment(other, tOther, p, q)) {
        const btVector3 a = tBox.invXform(p);
        const btVector3 d = tBox.invXform(q) - a;
        // Two answers that need no search along the segment. An end inside the box's core is at
        // distance 0 (the measure below finds exactly 0 there too). Both ends beyond the same face
        // by clearly more than the margins put the whole segment there, farther than the measure's
        // rounding could bring it back within touching distance.
        auto inside = [&h](const btVector3& x) {
            return btFabs(x[0]) - h[0] <= 0 && btFabs(x[1]) - h[1] <= 0 && btFabs(x[2]) - h[2] <= 0;
        };
        const btVector3 b(a[0] + d[0], a[1] + d[1], a[2] + d[2]);
        if (inside(a) || inside(b)) return btScalar(0) - margins <= kTouchTolerance ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar clear =
                margins + kTouchTolerance + btScalar(1e-3) + btScalar(1e-5) * (btFabs(a[i]) + btFabs(b[i]));
            if ((a[i] - h[i] > clear && b[i] - h[i] > clear) || (-a[i] - h[i] > clear && -b[i] - h[i] > clear))
                return 0;
        }
        return std::sqrt(SegmentBoxDistanceSq(a, d, h)) - margins <= kTouchTolerance ? 1 : 0;
    }
    if (other.getShapeType() != BOX_SHAPE_PROXYTYPE) return -1;
    const btScalar gap =
        BoxesGap(h, tBox, static_cast<const btBoxShape&>(other).getHalfExtentsWithoutMargin(), tOther, margins);
    if (gap < 0) return 1;  // no axis separates the cores: they overlap
    if (gap - margins > kTouchTolerance) return 0;
    // Apart, but maybe within the margins: the distance between two boxes that do not overlap is
    // that of an edge of one of them to the other box.
    return BoxesDistance(box, tBox, static_cast<const btBoxShape&>(other), tOther) - margins <= kTouchTolerance ? 1 : 0;
}

}  // namespace

bool ConvexShapesTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    const btScalar margins = a.getMargin() + b.getMargin();
    btVector3 p1, q1, p2, q2;
    if (CoreSegment(a, ta, p1, q1) && CoreSegment(b, tb, p2, q2))
        return std::sqrt(SegmentDistanceSq(p1, q1, p2, q2)) - margins <= kTouchTolerance;
    // A box with a sphere, capsule or box needs no GJK.
    int clear = -1;
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE)
        clear = BoxTouchWithoutGjk(static_cast<const btBoxShape&>(a), ta, b, tb, margins);
    else if (b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        clear = BoxTouchWithoutGjk(static_cast<const btBoxShape&>(b), tb, a, ta, margins);
    if (clear >= 0) return clear == 1;
    btGjkEpaSolver2::sResults r;
    const bool separated = btGjkEpaSolver2::Distance(&a, ta, &b, tb, btVector3(1, 0, 0), r);
    return !separated || r.distance - margins <= kTouchTolerance;
}

ColliderBody::ColliderBody() = default;

ColliderBody::~ColliderBody() {
    if (primitiveLive) shape->~btCollisionShape();
}

namespace {
// Beside each collider in the (one) world's list: the transforms whose change moves it, its own
// first and up to the root, as they were when it was last copied, and that copy's stamp. Looking
// for what moved then reads only their stamps. A new parent anywhere on a chain touches a transform
// of the chain, and a chain is read from the collider up and stops at the first newer stamp, so it
// is taken again before a stale pointer could be read. A mover that updates the copy itself (a
// body) raises only the body's stamp, so a collider whose kept chain is newer than the kept stamp
// is then checked as before, along its transforms against the body's stamp.
//
// Beside it too, the chain its body was last looked for along. A copy has the body looked for again
// at the next question; while no body or controller came or went, the answer depends on nothing but
// that chain, so when the chain is still the kept one the kept answer is the one it would find.
//
// The chain's stamps are read from the transforms' places in the watched stamps table, kept in a
// list of their own, so the pass over every collider on each query reads a few compact lines
// rather than a line of every transform of every chain. An entry is half a cache line: its chain
// ends at the first place 0 (never given to a transform), and a chain too deep to keep is marked by
// the stamp rather than by a length of its own.
constexpr int kChain = 6;
constexpr uint64_t kWalkChain = ~0ull;  // as `syncedStamp`: no chain kept, walked from the collider
struct alignas(32) SyncWatch {
    uint64_t syncedStamp = kWalkChain;
    uint32_t chain[kChain] = {};  // places in Transform::watchedStamps(), then 0
};
static_assert(sizeof(SyncWatch) == 32);
std::vector<SyncWatch> g_sync;

struct ChainWatch {
    static constexpr int kChain = engine::kChain;
    const Transform* bodyChain[kChain];
    int bodyDepth = -1;  // -1: none kept
    uint64_t bodyTopology = 0;

    bool BodyChainIs(const Transform& t) const {
        int k = 0;
        for (const Transform* p = &t; p; p = p->parent(), ++k)
            if (k == bodyDepth || bodyChain[k] != p) return false;
        return k == bodyDepth;
    }
};
std::vector<ChainWatch> g_watch;

// The trigger pairs found touching in a step, before they are put in order.
struct TouchingPair {
    uint64_t key;
    Collider* a;
    Collider* b;
};
std::vector<TouchingPair> g_touching;

bool KeptChainNewer(const SyncWatch& w, const uint64_t* stamps) {
    if (w.syncedStamp == kWalkChain) return true;
    for (int k = 0; k < kChain && w.chain[k] != 0; ++k)
        if (stamps[w.chain[k]] > w.syncedStamp) return true;
    return false;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders may outlive every other static at exit.
    static PhysicsWorld* w = new PhysicsWorld();
    return *w;
}

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    world_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get());
    world_->setForceUpdateAllAabbs(false);
    overlapScratch.reserve(256);
    hitScratch.reserve(256);
    Runtime::Get().AddSystem(this);
}

uint32_t PhysicsWorld::NextSerial() { return ++Get().serial_; }

// ---- registration ----

void PhysicsWorld::Add(Collider& c) {
    ColliderBody& b = *c.body_;
    if (b.registered) return;
    b.registered = true;
    b.index = colliders_.size();
    colliders_.push_back(&c);
    g_watch.emplace_back();
    g_sync.emplace_back();
    if (c.kind() == Collider::Kind::Controller) {
        controllers_.push_back(static_cast<CharacterController*>(&c));
        ++controllerObjects_[c.gameObject()];
        ++bodyTopology_;
    }
    Resync(c);
}

void PhysicsWorld::Remove(Collider& c, bool deliver) {
    ColliderBody& b = *c.body_;
    if (!b.registered) return;
    Collider* last = colliders_.back();
    colliders_[b.index] = last;
    g_watch[b.index] = g_watch.back();
    g_sync[b.index] = g_sync.back();
    last->body_->index = b.index;
    colliders_.pop_back();
    g_watch.pop_back();
    g_sync.pop_back();
    if (c.kind() == Collider::Kind::Controller) {
        std::erase(controllers_, static_cast<CharacterController*>(&c));
        if (--controllerObjects_[c.gameObject()] <= 0) controllerObjects_.erase(c.gameObject());
        ++bodyTopology_;
    }
    PlaceInBullet(c, false);
    b.registered = false;
    DropPairs(c, deliver);
}

void PhysicsWorld::Add(Rigidbody& r) {
    if (std::find(bodies_.begin(), bodies_.end(), &r) != bodies_.end()) return;
    bodies_.push_back(&r);
    bodyByObject_.try_emplace(r.gameObject(), &r);
    ++bodyTopology_;
}

void PhysicsWorld::Remove(Rigidbody& r) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &r);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    auto m = bodyByObject_.find(r.gameObject());
    if (m != bodyByObject_.end() && m->second == &r) {
        bodyByObject_.erase(m);
        for (Rigidbody* other : bodies_)  // a second body on the same object takes over
            if (other->gameObject() == r.gameObject()) {
                bodyByObject_.emplace(other->gameObject(), other);
                break;
            }
    }
    r.colliders_.clear();
    ++bodyTopology_;
}

Rigidbody* PhysicsWorld::FindBody(Collider& c) {
    ColliderBody& b = *c.body_;
    if (b.registered) {
        const ChainWatch& w = g_watch[b.index];
        if (w.bodyDepth >= 0 && w.bodyTopology == bodyTopology_ && w.BodyChainIs(c.transform())) {
            b.bodyTopology = bodyTopology_;
            return b.rigidbody;
        }
    }
    b.rigidbody = nullptr;
    b.withController = false;
    if (!bodyByObject_.empty())
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            auto it = bodyByObject_.find(t->gameObject());
            if (it != bodyByObject_.end()) {
                b.rigidbody = it->second;
                break;
            }
        }
    if (!controllerObjects_.empty())
        for (const Transform* t = &c.transform(); t && !b.withController; t = t->parent())
            b.withController = controllerObjects_.contains(t->gameObject());
    b.bodyTopology = bodyTopology_;
    if (b.registered) {
        ChainWatch& w = g_watch[b.index];
        w.bodyTopology = bodyTopology_;
        w.bodyDepth = 0;
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            if (w.bodyDepth == ChainWatch::kChain) {
                w.bodyDepth = -1;
                break;
            }
            w.bodyChain[w.bodyDepth++] = t;
        }
    }
    return b.rigidbody;
}

bool PhysicsWorld::IsMovingBody(Collider& c) {
    Rigidbody* r = BodyOf(c);
    return r && !r->isKinematic;
}

// ---- keeping Bullet's copies current ----

void PhysicsWorld::Sync(bool shapes) {
    bool checkShapes = shapes || Time::frameCount != shapesFrame_;
    if (!checkShapes && Transform::globalChangeStamp == syncedStamp_) return;
    // Most colliders are passed over after reading their kept stamps, so the lists' start and length
    // are read again only after a copy rather than on every step.
    size_t count = colliders_.size();
    const SyncWatch* watch = g_sync.data();
    const uint64_t* stamps = Transform::watchedStamps();
    for (size_t i = 0; i < count; ++i) {
        const bool candidate = KeptChainNewer(watch[i], stamps);
        if (!candidate && !checkShapes) continue;
        Collider& c = *colliders_[i];
        ColliderBody& b = *c.body_;
        const bool moved = candidate && c.transform().ChangedSince(b.syncedStamp);
        if (moved || (checkShapes && (IsTrigger(c) != b.triggerGroup || ShapeChanged(c, b.scale)))) {
            Resync(c);
            count = colliders_.size();
            watch = g_sync.data();
            stamps = Transform::watchedStamps();
        }
    }
    syncedStamp_ = Transform::globalChangeStamp;
    if (checkShapes) shapesFrame_ = Time::frameCount;
}

void PhysicsWorld::SyncOne(Collider& c) {
    if (c.body_->registered) Resync(c);
}

bool PhysicsWorld::ShapeChanged(Collider& c, const Vector3& scale) const {
    const ColliderBody& b = *c.body_;
    if (!b.built) return true;
    if (c.kind() != Collider::Kind::Terrain && scale != b.scale) return true;
    return !KeyIs(c, b.key);
}

void PhysicsWorld::Resync(Collider& c) {
    ColliderBody& b = *c.body_;
    Transform& t = c.transform();
    // position(), rotation() and lossyScale() in one walk up the ancestors, each with the same
    // operations in the same order, so the same values.
    Vector3 position = t.localPosition();
    Quaternion rotation = t.localRotation();
    Vector3 scale = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        position = p->localPosition() + p->localRotation() * (p->localScale() * position);
        rotation = p->localRotation() * rotation;
        scale *= p->localScale();
    }
    if (ShapeChanged(c, scale)) BuildShape(c, scale);
    b.offset = b.rotateOffset ? rotation * b.localCenter : b.localCenter;
    b.rotation = b.upright ? Quaternion(1, 0, 0, 0) : rotation;
    btTransform wt(ToBt(b.rotation), ToBt(position + b.offset));
    b.object.setWorldTransform(wt);
    b.syncedStamp = Transform::globalChangeStamp;
    if (b.registered) {
        SyncWatch& w = g_sync[b.index];
        w = SyncWatch{};
        int depth = 0;
        bool kept = true;
        for (Transform* p = &t; p; p = p->parent()) {
            if (depth == kChain) {
                kept = false;
                break;
            }
            w.chain[depth++] = p->WatchStamp();
        }
        w.syncedStamp = kept ? b.syncedStamp : kWalkChain;
    }
    b.bodyTopology = 0;  // the object may have a new parent: its body is looked for again when asked
    // A collider just added has an exact box already; a moved one gets Bullet's slightly fattened
    // box, which spares the broadphase rebuilding it on every small move.
    if (!PlaceInBullet(c, b.shape != nullptr) && b.inBullet) world_->updateSingleAabb(&b.object);
}

bool PhysicsWorld::PlaceInBullet(Collider& c, bool wanted) {
    ColliderBody& b = *c.body_;
    bool trigger = IsTrigger(c);
    if (b.inBullet && (!wanted || trigger != b.triggerGroup)) {
        world_->removeCollisionObject(&b.object);
        b.inBullet = false;
    }
    if (wanted && !b.inBullet) {
        b.object.setUserPointer(&c);
        world_->addCollisionObject(&b.object, trigger ? kTriggerGroup : kSolidGroup,
                                   trigger ? (kSolidGroup | kTriggerGroup) : kTriggerGroup);
        b.triggerGroup = trigger;
        b.inBullet = true;
        return true;
    }
    return false;
}

void PhysicsWorld::BuildShape(Collider& c, const Vector3& scale) {
    ColliderBody& b = *c.body_;
    // Out of the world while its shape changes; Resync puts it back when it has one.
    PlaceInBullet(c, false);
    if (b.primitiveLive) {
        b.shape->~btCollisionShape();
        b.primitiveLive = false;
    }
    b.owned.reset();
    b.meshInterface.reset();
    b.shape = nullptr;
    b.key = KeyOf(c);
    b.scale = scale;
    b.built = true;
    b.convex = true;
    b.upright = false;
    b.rotateOffset = true;
    b.localCenter = Vector3(0.f);
    Vector3 as = glm::abs(scale);
    auto primitive = [&b](auto* shape) {
        b.shape = shape;
        b.primitiveLive = true;
    };
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& box = static_cast<BoxCollider&>(c);
            Vector3 he = glm::abs(box.size * scale) * 0.5f;
            auto* s = new (b.primitive) btBoxShape(ToBt(he));
            primitive(s);
            // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
            float smallest = std::min({he.x, he.y, he.z});
            s->setMargin(std::min(0.04f, 0.5f * smallest));
            b.localCenter = box.center * scale;
            break;
        }
        case Collider::Kind::Sphere: {
            auto& sp = static_cast<SphereCollider&>(c);
            primitive(new (b.primitive) btSphereShape(std::fabs(sp.radius) * std::max({as.x, as.y, as.z})));
            b.localCenter = sp.center * scale;
            break;
        }
        case Collider::Kind::Capsule: {
            auto& cp = static_cast<CapsuleCollider&>(c);
            int axis = Mathf::Clamp(cp.direction, 0, 2);
            float axisScale = as[axis];
            float otherScale = axis == 0 ? MaxAbs(as.y, as.z) : axis == 1 ? MaxAbs(as.x, as.z) : MaxAbs(as.x, as.y);
            float r = std::fabs(cp.radius) * otherScale;
            float cyl = std::max(0.f, std::fabs(cp.height) * axisScale - 2.f * r);
            if (axis == 0)
                primitive(new (b.primitive) btCapsuleShapeX(r, cyl));
            else if (axis == 2)
                primitive(new (b.primitive) btCapsuleShapeZ(r, cyl));
            else
                primitive(new (b.primitive) btCapsuleShape(r, cyl));
            b.localCenter = cp.center * scale;
            break;
        }
        case Collider::Kind::Controller: {
            auto& cc = static_cast<CharacterController&>(c);
            float r = std::fabs(cc.radius) * MaxAbs(as.x, as.z);
            float cyl = std::max(0.f, std::fabs(cc.height) * as.y - 2.f * r);
            primitive(new (b.primitive) btCapsuleShape(r, cyl));
            b.localCenter = cc.center * scale;
            b.upright = true;
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            std::vector<Vector3> primVerts;
            std::vector<int> primTris;
            const std::vector<Vector3>* verts = &m.vertices;
            const std::vector<int>* tris = &m.triangles;
            if (m.vertices.empty() && !m.mesh.empty()) {
                if (!primitive_meshes::Build(m.mesh, primVerts, primTris)) {
                    Log::Error("[MeshCollider] Unknown mesh '" + m.mesh + "' on '" + c.gameObject()->name + "'.");
                    break;
                }
                verts = &primVerts;
                tris = &primTris;
            }
            if (verts->empty()) break;
            b.vertices.clear();
            b.vertices.reserve(verts->size() * 3);
            for (const Vector3& v : *verts) {
                Vector3 s = v * scale;
                b.vertices.insert(b.vertices.end(), {s.x, s.y, s.z});
            }
            if (m.convex) {
                auto hull = std::make_unique<btConvexHullShape>(b.vertices.data(), static_cast<int>(verts->size()),
                                                                static_cast<int>(3 * sizeof(btScalar)));
                hull->setMargin(kHullMargin);
                b.owned = std::move(hull);
                b.shape = b.owned.get();
                b.indices = *tris;
                break;
            }
            bool valid = !tris->empty() && tris->size() % 3 == 0;
            for (int i : *tris)
                if (i < 0 || static_cast<size_t>(i) >= verts->size()) valid = false;
            if (!valid) {
                Log::Error("[MeshCollider] The triangles of '" + c.gameObject()->name +
                           "' are not index triples into its vertices.");
                b.vertices.clear();
                break;
            }
            b.indices = *tris;
            b.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(b.indices.size() / 3), b.indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(verts->size()), b.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            b.owned = std::make_unique<btBvhTriangleMeshShape>(b.meshInterface.get(), true, true);
            b.shape = b.owned.get();
            b.convex = false;
            break;
        }
        case Collider::Kind::Terrain: {
            const TerrainData* d = static_cast<TerrainCollider&>(c).data();
            b.convex = false;
            b.upright = true;
            b.rotateOffset = false;
            if (!d) break;
            int res = d->heightmapResolution;
            if (res < 2 || d->heights.size() != static_cast<size_t>(res) * static_cast<size_t>(res)) {
                Log::Error("[TerrainCollider] The height field of '" + c.gameObject()->name + "' has " +
                           std::to_string(d->heights.size()) + " samples for a resolution of " + std::to_string(res) +
                           ".");
                break;
            }
            b.heights.resize(d->heights.size());
            float lo = Mathf::Infinity, hi = -Mathf::Infinity;
            for (size_t i = 0; i < d->heights.size(); ++i) {
                b.heights[i] = Mathf::Clamp01(d->heights[i]) * d->size.y;
                lo = std::min(lo, b.heights[i]);
                hi = std::max(hi, b.heights[i]);
            }
            auto field = std::make_unique<btHeightfieldTerrainShape>(res, res, b.heights.data(), lo, hi, 1, false);
            field->setLocalScaling(
                btVector3(d->size.x / static_cast<float>(res - 1), 1.f, d->size.z / static_cast<float>(res - 1)));
            field->buildAccelerator();
            b.owned = std::move(field);
            b.shape = b.owned.get();
            // Bullet centres the field on its bounding box; our origin is its corner.
            b.localCenter = {d->size.x * 0.5f, (lo + hi) * 0.5f, d->size.z * 0.5f};
            break;
        }
    }
    b.object.setCollisionShape(b.shape);
}

float PhysicsWorld::ReachFrom(const btVector3& origin) const {
    if (colliders_.empty()) return 0.f;
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    // The farthest corner, axis by axis.
    btVector3 far = (origin - lo).absolute();
    far.setMax((hi - origin).absolute());
    return far.length() + 1.f;
}

// ---- movement support ----

bool PhysicsWorld::Passes(Collider& c, const SolidFilter& f) {
    if (!c.alive() || IsTrigger(c)) return false;
    if (f.ignoreSubtree && c.transform().IsChildOf(f.ignoreSubtree)) return false;
    if (f.ignoreBody && BodyOf(c) == f.ignoreBody) return false;
    if (f.skipMovingBodies && IsMovingBody(c)) return false;
    return true;
}

bool PhysicsWorld::Sweep(const btConvexShape& shape, const btTransform& from, const Vector3& direction, float distance,
                         const SolidFilter& filter, SweepHit& hit) {
    struct Callback : btCollisionWorld::ConvexResultCallback {
        PhysicsWorld* world;
        const SolidFilter* filter;
        btVector3 dir;
        SweepHit* out;
        bool found = false;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* c = static_cast<Collider*>(o->getUserPointer());
            return c && world->Passes(*c, *filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A surface we slide along or move away from does not block.
            if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
            if (r.m_hitFraction < m_closestHitFraction || !found) {
                m_closestHitFraction = r.m_hitFraction;
                found = true;
                out->collider = static_cast<Collider*>(r.m_hitCollisionObject->getUserPointer());
                out->distance = r.m_hitFraction;
                out->point = FromBt(r.m_hitPointLocal);
                out->normal = FromBt(n.normalized());
            }
            return m_closestHitFraction;
        }
    } cb;
    if (!(distance > 0.f)) return false;
    cb.world = this;
    cb.filter = &filter;
    cb.dir = ToBt(direction);
    cb.out = &hit;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + cb.dir * distance);
    world_->convexSweepTest(&shape, from, to, cb, 0.f);
    if (!cb.found) return false;
    hit.distance *= distance;
    return true;
}

bool PhysicsWorld::DeepestPenetration(btCollisionObject& probe, const SolidFilter& filter, float tolerance,
                                      Collider*& other, Vector3& pushOut, float& depth, Vector3& point) {
    struct Callback : btCollisionWorld::ContactResultCallback {
        PhysicsWorld* world;
        const SolidFilter* filter;
        btCollisionObject* probe;
        float best;
        Collider* other = nullptr;
        btVector3 push, point;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o == probe) return false;
            auto* c = static_cast<Collider*>(o->getUserPointer());
            return c && world->Passes(*c, *filter);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            float d = cp.getDistance();
            if (d >= best) return 0.f;
            bool probeIsA = w0->getCollisionObject() == probe;
            const btCollisionObject* o = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
            best = d;
            other = static_cast<Collider*>(o->getUserPointer());
            push = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            point = cp.getPositionWorldOnB();
            return 0.f;
        }
    } cb;
    cb.world = this;
    cb.filter = &filter;
    cb.probe = &probe;
    cb.best = -tolerance;
    world_->contactTest(&probe, cb);
    if (!cb.other) return false;
    other = cb.other;
    pushOut = FromBt(cb.push.normalized());
    depth = -cb.best;
    point = FromBt(cb.point);
    return true;
}

void PhysicsWorld::RecordContact(Collider& mover, Collider& other, const Vector3& point, const Vector3& normal,
                                 const Vector3& moverVelocity) {
    Vector3 otherVelocity(0.f);
    if (Rigidbody* r = BodyOf(other); r && !r->isKinematic)
        otherVelocity = r->velocity;
    else if (other.kind() == Collider::Kind::Controller)
        otherVelocity = static_cast<CharacterController&>(other).velocity();
    stepContacts_.push_back({0, &mover, &other, point, normal, moverVelocity - otherVelocity});
}

uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b) {
    uint64_t x = a.serial(), y = b.serial();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// ---- the fixed step ----

void PhysicsWorld::OnFixedStep(float dt) {
    Sync(true);
    stepContacts_.clear();
    if (!bodies_.empty()) {
        for (Rigidbody* r : bodies_) r->colliders_.clear();
        for (Collider* c : colliders_)
            if (Rigidbody* r = BodyOf(*c)) r->colliders_.push_back(c);
        for (Rigidbody* r : bodies_) {
            std::sort(r->colliders_.begin(), r->colliders_.end(),
                      [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
            r->Step(dt, *this);
        }
        Sync();
    }
    events_.clear();
    ComputeTriggers();
    ComputeContacts();
    Deliver();
}

void PhysicsWorld::ComputeTriggers() {
    nextTriggers_.clear();
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    int n = cache->getNumOverlappingPairs();
    btBroadphasePair* pairs = n > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
    struct Touching : btCollisionWorld::ContactResultCallback {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= kTouchTolerance) touching = true;
            return 0.f;
        }
    };
    for (int i = 0; i < n; ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        auto* a = static_cast<Collider*>(o0->getUserPointer());
        auto* b = static_cast<Collider*>(o1->getUserPointer());
        if (!a || !b || !a->alive() || !b->alive()) continue;
        if (!IsTrigger(*a) && !IsTrigger(*b)) continue;
        if (a->gameObject() == b->gameObject()) continue;
        // Two pieces of the still level never report to each other: a trigger hears about what
        // moves (rigid bodies, controllers and what they carry), or what it meets as it moves.
        if (!Moves(*a) && !Moves(*b)) continue;
        Rigidbody* ra = BodyOf(*a);
        if (ra && ra == BodyOf(*b)) continue;
        // Two convex shapes need only whether they touch (GJK), not the contact manifold, whose
        // penetration depth (EPA) is most of the cost; other shapes go the general way.
        const btCollisionShape* s0 = o0->getCollisionShape();
        const btCollisionShape* s1 = o1->getCollisionShape();
        if (s0->isConvex() && s1->isConvex()) {
            if (!ConvexShapesTouch(*static_cast<const btConvexShape*>(s0), o0->getWorldTransform(),
                                   *static_cast<const btConvexShape*>(s1), o1->getWorldTransform()))
                continue;
        } else {
            Touching t;
            world_->contactPairTest(o0, o1, t);
            if (!t.touching) continue;
        }
        if (b->serial() < a->serial()) std::swap(a, b);
        g_touching.push_back({PairKey(*a, *b), a, b});
    }
    // Sorted as the small records they are, then copied out in order: the sort compares the same keys
    // in the same sequence whatever it moves, so the order is the one sorting the pairs would give.
    std::sort(g_touching.begin(), g_touching.end(),
              [](const TouchingPair& x, const TouchingPair& y) { return x.key < y.key; });
    for (const TouchingPair& t : g_touching) nextTriggers_.push_back({t.key, t.a, t.b});
    g_touching.clear();
    Diff(triggers_, nextTriggers_, true, events_);
    triggers_.swap(nextTriggers_);
}

void PhysicsWorld::ComputeContacts() {
    nextContacts_.clear();
    for (Pair& p : stepContacts_) {
        p.key = PairKey(*p.a, *p.b);
        p.order = static_cast<uint32_t>(nextContacts_.size());
        nextContacts_.push_back(p);
    }
    for (CharacterController* cc : controllers_) {
        for (const auto& t : cc->touches_) {
            Vector3 otherVelocity(0.f);
            if (Rigidbody* r = BodyOf(*t.other); r && !r->isKinematic)
                otherVelocity = r->velocity;
            else if (t.other->kind() == Collider::Kind::Controller)
                otherVelocity = static_cast<CharacterController*>(t.other)->velocity();
            nextContacts_.push_back({PairKey(*cc, *t.other), cc, t.other, t.point, t.normal,
                                     cc->velocity() - otherVelocity, static_cast<uint32_t>(nextContacts_.size())});
        }
        cc->movedSinceStep_ = false;
    }
    std::erase_if(nextContacts_, [](const Pair& p) { return !p.a->alive() || !p.b->alive(); });
    // One record per collider pair: the first one made.
    std::sort(nextContacts_.begin(), nextContacts_.end(),
              [](const Pair& x, const Pair& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
    nextContacts_.erase(std::unique(nextContacts_.begin(), nextContacts_.end(),
                                    [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                        nextContacts_.end());
    Diff(contacts_, nextContacts_, false, events_);
    contacts_.swap(nextContacts_);
}

void PhysicsWorld::Diff(const std::vector<Pair>& before, const std::vector<Pair>& after, bool trigger,
                        std::vector<Event>& out) {
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && before[i].key < after[j].key)) {
            out.push_back({Phase::Exit, trigger, before[i++]});
        } else if (i == before.size() || after[j].key < before[i].key) {
            out.push_back({Phase::Enter, trigger, after[j++]});
        } else {
            out.push_back({Phase::Stay, trigger, after[j++]});
            ++i;
        }
    }
}

void PhysicsWorld::Deliver() {
    // Callbacks may add or remove colliders; the list of this step's events stays as it is.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        DeliverEvent(e);
    }
    events_.clear();
}

void PhysicsWorld::DeliverEvent(const Event& e) {
    Collider* a = e.pair.a;
    Collider* b = e.pair.b;
    // A collider that left the world during this step's callbacks had its exits delivered then.
    if (e.phase != Phase::Exit && (!a->body_->registered || !b->body_->registered)) return;
    if (e.trigger) {
        DeliverTrigger(e.phase, *a, *b);
        DeliverTrigger(e.phase, *b, *a);
        return;
    }
    Collision forA{b, b->gameObject(), BodyOf(*b), e.pair.point, e.pair.normal, -e.pair.relativeVelocity};
    Collision forB{a, a->gameObject(), BodyOf(*a), e.pair.point, -e.pair.normal, e.pair.relativeVelocity};
    DeliverCollision(e.phase, *a, forA);
    DeliverCollision(e.phase, *b, forB);
}

void PhysicsWorld::DeliverTrigger(Phase phase, Collider& self, Collider& other) {
    Object* o = self.gameObject();
    Rigidbody* r = BodyOf(self);
    Object* ro = r ? r->gameObject() : nullptr;
    if (phase == Phase::Enter)
        SendToBoth<&Component::OnTriggerEnter>(o, ro, "OnTriggerEnter", other);
    else if (phase == Phase::Stay)
        SendToBoth<&Component::OnTriggerStay>(o, ro, "OnTriggerStay", other, &self.body_->stayListeners,
                                              &self.body_->bodyStayListeners);
    else
        SendToBoth<&Component::OnTriggerExit>(o, ro, "OnTriggerExit", other);
}

void PhysicsWorld::DeliverCollision(Phase phase, Collider& self, const Collision& col) {
    Object* o = self.gameObject();
    Rigidbody* r = BodyOf(self);
    Object* ro = r ? r->gameObject() : nullptr;
    if (phase == Phase::Enter)
        SendToBoth<&Component::OnCollisionEnter>(o, ro, "OnCollisionEnter", col);
    else if (phase == Phase::Stay)
        SendToBoth<&Component::OnCollisionStay>(o, ro, "OnCollisionStay", col);
    else
        SendToBoth<&Component::OnCollisionExit>(o, ro, "OnCollisionExit", col);
}

void PhysicsWorld::DropPairs(Collider& c, bool deliver) {
    std::vector<Event> exits;
    auto take = [&](std::vector<Pair>& list, bool trigger) {
        for (size_t i = 0; i < list.size();) {
            if (list[i].a == &c || list[i].b == &c) {
                exits.push_back({Phase::Exit, trigger, list[i]});
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    };
    take(triggers_, true);
    take(contacts_, false);
    std::erase_if(stepContacts_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    std::erase_if(nextContacts_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    std::erase_if(nextTriggers_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    for (CharacterController* cc : controllers_)
        std::erase_if(cc->touches_, [&](const CharacterController::Touch& t) { return t.other == &c; });
    if (c.kind() == Collider::Kind::Controller) static_cast<CharacterController&>(c).touches_.clear();
    for (Rigidbody* r : bodies_) std::erase(r->colliders_, &c);
    if (deliver)
        for (const Event& e : exits) DeliverEvent(e);
}

void PhysicsWorld::OnReset() {
    // The runtime has destroyed every object by now; drop whatever is left and the settings.
    for (Collider* c : colliders_) {
        PlaceInBullet(*c, false);
        c->body_->registered = false;
    }
    colliders_.clear();
    g_watch.clear();
    g_sync.clear();
    bodies_.clear();
    controllers_.clear();
    bodyByObject_.clear();
    controllerObjects_.clear();
    triggers_.clear();
    nextTriggers_.clear();
    contacts_.clear();
    nextContacts_.clear();
    stepContacts_.clear();
    events_.clear();
    ++bodyTopology_;
    syncedStamp_ = ~0ull;
    shapesFrame_ = -1;
    serial_ = 0;
    Physics::gravity = {0.f, -9.81f, 0.f};
    Physics::queriesHitTriggers = true;
}

}  // namespace engine
