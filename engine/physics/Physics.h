#pragma once
// Queries against the collision world. Every query first brings the world up to date with moves
// made by code, so it sees a transform changed earlier in the same frame. Ray and sphere casts
// skip the "Ignore Raycast" layer unless asked (DefaultRaycastLayers); overlaps test every layer.
// Results come in a fixed order: casts by distance, overlaps by the colliders' creation order, so
// a run repeats exactly. The NonAlloc forms write into the caller's buffer and never allocate; when
// it is too small they keep the first results in that order.
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's transform
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static inline Vector3 gravity{0.f, -9.81f, 0.f};
    // What UseGlobal means: whether queries see trigger colliders.
    static inline bool queriesHitTriggers = true;

    // Rays: the first hit along `direction` (need not be unit length) within maxDistance. A ray
    // that starts inside a convex collider does not see that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray meets (its nearest hit on each), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A ray from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Sphere casts: a sphere of `radius` moved from `origin` along `direction`; `distance` is how
    // far it moved before touching, `point` where it touched. Colliders that the sphere overlaps
    // where it starts are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Mathf::Infinity,
                                                 int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Overlaps: colliders touching or inside the volume.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders OverlapSphere gives that `only` accepts, in the same order; `only` is asked
    // before the touch test (and must not change the world), so a query that wants a few kinds
    // among many colliders tests only those.
    static std::vector<Collider*> OverlapSphereWhere(const Vector3& center, float radius,
                                                     const std::function<bool(const Collider&)>& only,
                                                     int layerMask = AllLayers,
                                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                  const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings the collision world up to date now (queries and the fixed step do it themselves;
    // this also picks up shape fields, such as a radius, changed since the frame began).
    static void SyncTransforms();

    // Triangles of the level's static geometry inside `area`, for the navigation mesh: every enabled
    // solid collider on a layer of `layerMask` that does not move with a non-kinematic rigid body
    // (boxes, meshes and terrain as they are; spheres and capsules approximated; character
    // controllers left out). Appends to the lists; each triangle is three indices into `vertices`
    // and faces outward (for the ground: upward) by the rule cross(b - a, c - a).
    static void CollectStaticGeometry(const Bounds& area, int layerMask, std::vector<Vector3>& vertices,
                                      std::vector<int>& indices);
};

}  // namespace engine
