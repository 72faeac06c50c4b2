#pragma once
// A character that walks the navigation mesh. While enabled on an active object it stands on the nearest mesh
// point (placed there when enabled, if one lies within 2 m across and 3 m up or down), follows the path to
// its destination during the frame's navigation phase in scaled time, steers around other agents and
// obstacles, and writes its object's position (and, turning at angularSpeed, its rotation toward its
// velocity). Disabling it, or deactivating its object, takes it off the mesh and forgets its path.
//
// Paths are found when SetDestination is called, and replanned (after the mesh changed under them) within the
// same navigation phase, so pathPending reads false whenever game code looks. Moving the object by other
// means drags the agent along the mesh surface (walls stop it); to teleport, call Warp or disable the agent,
// move the object and enable it again.
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace nav {
class NavData;
class World;
}  // namespace nav

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent)
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.f;  // degrees per second
    float acceleration = 8.f;    // metres per second squared
    float stoppingDistance = 0.f;
    bool autoBraking = true;  // slow down so as to stop at the stopping distance
    float radius = 0.5f;
    float height = 2.f;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    // Kept for content; every agent gives way alike.
    int avoidancePriority = 50;
    int areaMask = NavMesh::AllAreas;
    bool updatePosition = true;
    bool updateRotation = true;
    // Stopped agents keep their path and brake to a halt; clearing the flag resumes.
    bool isStopped = false;
    // Kept for content: the mesh has no links, and a path the mesh invalidates is always replanned.
    bool autoTraverseOffMeshLink = true;
    bool autoRepath = true;

    bool isOnNavMesh() const;
    // Finds a path to the mesh point nearest to target (within 5 m across, 10 m up or down). False, and the
    // path unchanged, when the agent is not on a mesh (logged once until it is placed again) or no mesh point
    // is near the target.
    bool SetDestination(const Vector3& target);
    // The mesh point the last successful SetDestination aimed at.
    Vector3 destination() const;
    void ResetPath();
    // Moves the agent at once to the mesh point nearest to position and clears its path. False, and nothing
    // moved, when no mesh point is near.
    bool Warp(const Vector3& position);

    // Along the path from the agent to its end; 0 without a path, Infinity while unknown (off the mesh, or
    // replanning).
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // A path from the agent's position, as NavMesh::CalculatePath, using its area mask.
    bool CalculatePath(const Vector3& targetPosition, NavMeshPath& path) const;

    Vector3 velocity() const;
    // Overrides the current velocity (zero stops the agent dead); steering goes on from it.
    void SetVelocity(const Vector3& v);
    Vector3 desiredVelocity() const;
    // The simulated position; with updatePosition off the object does not follow it.
    Vector3 nextPosition() const;
    void SetNextPosition(const Vector3& p);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class nav::NavData;
    friend class nav::World;
    nav::NavData* data_ = nullptr;
    int idx_ = -1;
    bool registered_ = false;
    bool hasPath_ = false;
    bool warnedOffMesh_ = false;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    Vector3 destination_{0.f};
    Vector3 lastWritten_{0.f};
    mutable float remaining_ = 0.f;
    mutable bool remainingValid_ = false;
};

}  // namespace engine
