#pragma once
// The collision world behind Physics, colliders, rigid bodies and character controllers (internal
// to engine/physics). It keeps a Bullet copy of every collider in the world, brings moved ones up
// to date before each query and fixed step, runs the rigid-body step and turns overlaps and
// contacts into the trigger and collision callbacks.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine {

class CharacterController;
class Rigidbody;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// What a shape was built from; a different key means rebuild.
struct ShapeKey {
    float v[8] = {};
    const void* data = nullptr;
    uint64_t version = 0;
    bool operator==(const ShapeKey&) const = default;
};

// Where in an object's component list the components that override one callback are, noted with
// the list's stamp (Object::componentsStamp) when it was read: while the stamp is the same the list
// holds the same components in the same places, so a send reaches them without reading the others.
struct ListenerPlaces {
    static constexpr int kMax = 7;
    uint64_t stamp = 0;  // 0: nothing noted (no object has that stamp)
    uint8_t count = 0;
    uint8_t place[kMax] = {};
};

struct alignas(64) ColliderBody {
    ColliderBody();
    ~ColliderBody();
    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;

    // What the once-a-frame pass over every collider compares (has its shape or trigger flag
    // changed), first and together: one cache line of each collider's copy rather than three.
    ShapeKey key;
    Vector3 scale{1.f};
    bool built = false;         // `key` and `scale` describe the current shape
    bool triggerGroup = false;  // broadphase group it was added with

    btCollisionObject object;
    btCollisionShape* shape = nullptr;  // points into `primitive` or at `owned`
    alignas(16) unsigned char primitive[160];
    bool primitiveLive = false;
    std::unique_ptr<btCollisionShape> owned;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertices;  // mesh vertices, scaled (x, y, z per vertex)
    std::vector<int> indices;
    std::vector<float> heights;  // terrain heights, world units
    Vector3 localCenter{0.f};         // shape origin from the object's position, before rotation
    Vector3 offset{0.f};              // shape origin minus object position, world space
    Quaternion rotation{1, 0, 0, 0};  // shape orientation in the world
    bool convex = false;              // a convex shape (sweeps and closest points work on it)
    bool upright = false;             // ignores the object's rotation (controllers, terrain)
    bool rotateOffset = true;         // localCenter turns with the object

    // The listeners of the object of the collider's body, when that is another (trigger stays).
    ListenerPlaces bodyStayListeners;

    // What the sync of a moved collider, the look for its body and a trigger stay's delivery to
    // the collider's object read, on one line of their own.
    alignas(64) bool registered = false;  // in PhysicsWorld::colliders_
    bool inBullet = false;        // in the Bullet world (has a usable shape)
    bool withController = false;  // on a character controller's object or below it
    int scratchIndex = 0;
    size_t index = 0;           // position in PhysicsWorld::colliders_
    uint64_t syncedStamp = 0;   // Transform::globalChangeStamp when last copied
    uint64_t bodyTopology = 0;  // PhysicsWorld::bodyTopology_ when `rigidbody` was found
    Rigidbody* rigidbody = nullptr;
    uint64_t mark = 0;  // query de-duplication
    ListenerPlaces stayListeners;  // of the collider's object, for its trigger stays
};

// Which colliders a movement sweep or contact test may meet.
struct SolidFilter {
    const Transform* ignoreSubtree = nullptr;  // colliders on this transform or below it
    const Rigidbody* ignoreBody = nullptr;     // colliders moving with this body
    bool skipMovingBodies = false;             // colliders of non-kinematic rigid bodies
};

struct SweepHit {
    Collider* collider = nullptr;
    float distance = 0.f;
    Vector3 point{0.f};
    Vector3 normal{0.f};
};

// Whether two convex shapes touch: the distance between their cores, less their margins (a sphere's or
// capsule's radius, a box's rounding), within the touch tolerance. Spheres and capsules are measured
// directly as points and segments, other shapes by GJK.
bool ConvexShapesTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb);

class PhysicsWorld final : public System {
public:
    static PhysicsWorld& Get();

    btCollisionWorld& bullet() { return *world_; }

    void Add(Collider& c);
    // Takes the collider out of the world; its trigger and contact pairs end with Exit callbacks
    // (none when `deliver` is false: the collider is being freed).
    void Remove(Collider& c, bool deliver = true);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);

    // Copies moved colliders to Bullet. Cheap when no transform changed since the last call; shape
    // fields are compared once per frame (or when `shapes` is set).
    void Sync(bool shapes = false);
    // Copies one collider now (a controller that just moved).
    void SyncOne(Collider& c);

    const std::vector<Collider*>& colliders() const { return colliders_; }
    // The kept answer while no body or controller came or went since it was found (asked for every
    // pair and every callback, so that case needs no call).
    Rigidbody* BodyOf(Collider& c) {
        const ColliderBody& b = *c.body_;
        return b.bodyTopology == bodyTopology_ ? b.rigidbody : FindBody(c);
    }
    bool IsMovingBody(Collider& c);
    // Attached to a rigid body (of any kind), or a controller or carried by one.
    bool Moves(Collider& c) {
        Rigidbody* r = BodyOf(c);
        return r || c.body_->withController;
    }
    // (Here, so the loops over every collider and every pair that ask it need no call.)
    static bool IsTrigger(const Collider& c) { return c.isTrigger && c.kind() != Collider::Kind::Controller; }
    static ColliderBody& Body(const Collider& c) { return *c.body_; }
    static uint32_t NextSerial();
    static uint64_t PairKey(const Collider& a, const Collider& b);
    uint64_t NextMark() { return ++mark_; }
    bool Passes(Collider& c, const SolidFilter& filter);
    // Far corner distance of everything in the world from a point (to bound endless rays).
    float ReachFrom(const btVector3& origin) const;

    // Movement support for rigid bodies and controllers.
    bool Sweep(const btConvexShape& shape, const btTransform& from, const Vector3& direction, float distance,
               const SolidFilter& filter, SweepHit& hit);
    // The deepest penetration of `probe` into a solid collider: false when it touches nothing
    // deeper than `tolerance`. `pushOut` is the unit direction that frees the probe, `depth` > 0.
    bool DeepestPenetration(btCollisionObject& probe, const SolidFilter& filter, float tolerance, Collider*& other,
                            Vector3& pushOut, float& depth, Vector3& point);
    void RecordContact(Collider& mover, Collider& other, const Vector3& point, const Vector3& normal,
                       const Vector3& moverVelocity);

    void OnFixedStep(float dt) override;
    void OnReset() override;

    // Scratch for queries (reused, so steady-state queries do not allocate).
    std::vector<Collider*> overlapScratch;
    struct HitScratch {
        Collider* collider;
        float fraction;
        btVector3 point;
        btVector3 normal;
    };
    std::vector<HitScratch> hitScratch;
    std::vector<CharacterController*>& controllers() { return controllers_; }

private:
    PhysicsWorld();
    Rigidbody* FindBody(Collider& c);
    void Resync(Collider& c);
    bool ShapeChanged(Collider& c, const Vector3& scale) const;
    void BuildShape(Collider& c, const Vector3& scale);
    bool PlaceInBullet(Collider& c, bool wanted);  // true when it was just added
    void DropPairs(Collider& c, bool deliver);
    void ComputeTriggers();
    void ComputeContacts();
    void Deliver();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterController*> controllers_;
    std::unordered_map<const Object*, Rigidbody*> bodyByObject_;
    std::unordered_map<const Object*, int> controllerObjects_;
    uint64_t bodyTopology_ = 1;
    uint64_t syncedStamp_ = ~0ull;
    int64_t shapesFrame_ = -1;
    uint64_t mark_ = 0;
    uint32_t serial_ = 0;

    struct Pair {
        uint64_t key;
        Collider* a;  // trigger pairs: the lower serial; contacts: the moving side
        Collider* b;
        Vector3 point{0.f};
        Vector3 normal{0.f};            // contacts: toward `a`
        Vector3 relativeVelocity{0.f};  // contacts: a's velocity minus b's
        uint32_t order = 0;             // contacts: when it was recorded in the step
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        bool trigger;
        Pair pair;
    };
    std::vector<Pair> triggers_, nextTriggers_, contacts_, nextContacts_, stepContacts_;
    std::vector<Event> events_;
    bool delivering_ = false;

    void DeliverTrigger(Phase phase, Collider& self, Collider& other);
    void DeliverCollision(Phase phase, Collider& self, const Collision& c);
    void DeliverEvent(const Event& e);
    static void Diff(const std::vector<Pair>& before, const std::vector<Pair>& after, bool trigger,
                     std::vector<Event>& out);
};

}  // namespace engine
