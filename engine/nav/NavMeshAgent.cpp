/*
 * Ties a component to a slot in a Detour crowd and turns its calls into crowd operations. data_
 * and idx_ name the crowd and the slot; they are set outside these methods, so code that needs the
 * slot checks them or isOnNavMesh first. SetDestination snaps the target to the mesh and has the
 * data plan a path, after which the path getters read the agent's own flags, the crowd's target
 * state, or both. SetDestination, Warp and CalculatePath flush the world first, because pending
 * work may change the mesh they search.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "DetourCommon.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"

ENGINE_ENUM_NAMES(engine::ObstacleAvoidanceType, "NoObstacleAvoidance", "LowQualityObstacleAvoidance",
                  "MedQualityObstacleAvoidance", "GoodQualityObstacleAvoidance", "HighQualityObstacleAvoidance");

namespace engine {

ENGINE_REGISTER(NavMeshAgent) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
        .Field("autoRepath", &NavMeshAgent::autoRepath)
        .Method("ResetPath", &NavMeshAgent::ResetPath);
}

namespace {
constexpr int kCornerBudget = 64;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent destroyed while still attached, so that the world is not left with a
    // dangling pointer.
    if (data_ || registered_) nav::World::Get().RemoveAgent(this);
}

void NavMeshAgent::OnEnable() { nav::World::Get().AddAgent(this); }
void NavMeshAgent::OnDisable() { nav::World::Get().RemoveAgent(this); }
void NavMeshAgent::OnDestroy() { nav::World::Get().RemoveAgent(this); }

bool NavMeshAgent::isOnNavMesh() const {
    if (!data_ || idx_ < 0) return false;
    const dtCrowdAgent* ag = data_->crowd->getAgent(idx_);
    // Holding a slot is not enough: Detour marks an agent invalid when it has no polygon to stand
    // on.
    return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    nav::World::Get().Flush();
    if (!isActiveAndEnabled() || !isOnNavMesh()) {
        if (!warnedOffMesh_) {
            // Callers may retry every frame, so this flag silences the warning after the first
            // time.
            warnedOffMesh_ = true;
            Log::Warning("[NavMeshAgent] '" + (gameObject() ? name() : std::string("?")) +
                         "' is not on a navigation mesh; its destination is ignored.");
        }
        return false;
    }
    if (!Finite(target)) return false;
    dtCrowdAgent* ag = data_->crowd->getEditableAgent(idx_);
    const dtQueryFilter* f = data_->crowd->getFilter(ag->params.queryFilterType);
    float p[3] = {target.x, target.y, target.z}, pt[3];
    dtPolyRef ref = 0;
    if (!data_->Nearest(p, nav::kTargetExtents, f, ref, pt)) return false;
    Vector3 dest{pt[0], pt[1], pt[2]};
    // The limit is squared, so 1e-8 means 0.1 mm. A target that snaps 0.05 mm from the current one
    // gives 2.5e-9 and keeps its path, so repeating a call each frame does not replan; 1 mm gives
    // 1e-6 and plans anew.
    if (hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && Vec3::SqrMagnitude(dest - destination_) < 1e-8f)
        return true;
    destination_ = dest;
    return data_->PlanTo(*this, pt, ref);
}

Vector3 NavMeshAgent::destination() const { return destination_; }

void NavMeshAgent::ResetPath() {
    // Only the path goes: destination_ keeps its value and the agent its place on the mesh, where
    // remainingDistance now reads 0.
    if (data_ && idx_ >= 0) data_->crowd->resetMoveTarget(idx_);
    hasPath_ = false;
    status_ = NavMeshPathStatus::PathComplete;
    remainingValid_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    auto& w = nav::World::Get();
    w.Flush();
    if (!isActiveAndEnabled() || !Finite(position)) return false;
    return w.Place(*this, position);
}

float NavMeshAgent::remainingDistance() const {
    if (!isOnNavMesh()) return Mathf::Infinity;
    dtCrowdAgent* ag = data_->crowd->getEditableAgent(idx_);
    // Infinity rather than 0 while planning, so a test against stoppingDistance does not report an
    // arrival before there is a path.
    if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        return Mathf::Infinity;
    if (!hasPath_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.f;
    // The sum over the corners is kept until this flag is cleared, so code that changes the
    // position or the path has to clear it, as ResetPath and SetNextPosition do.
    if (remainingValid_) return remaining_;
    float verts[kCornerBudget * 3];
    unsigned char flags[kCornerBudget];
    dtPolyRef polys[kCornerBudget];
    const dtQueryFilter* f = data_->crowd->getFilter(ag->params.queryFilterType);
    int n = ag->corridor.findCorners(verts, flags, polys, kCornerBudget, data_->query, f);
    float d = 0.f;
    // Adds up the legs from the simulated position: at (0,0,0) with corners (3,0,0) and (3,0,4)
    // the result is 3 + 4 = 7. Without corners prev stays at the agent.
    const float* prev = ag->npos;
    for (int i = 0; i < n; ++i) {
        d += std::sqrt(dtVdistSqr(prev, &verts[i * 3]));
        prev = &verts[i * 3];
    }
    // Past the corners in view (a very long path): at least the straight line to the end.
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += std::sqrt(dtVdistSqr(prev, ag->corridor.getTarget()));
    remaining_ = d;
    remainingValid_ = true;
    return d;
}

bool NavMeshAgent::pathPending() const {
    if (!isOnNavMesh()) return false;
    const dtCrowdAgent* ag = data_->crowd->getAgent(idx_);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    if (!hasPath_ || !isOnNavMesh()) return false;
    return data_->crowd->getAgent(idx_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const { return status_; }

bool NavMeshAgent::CalculatePath(const Vector3& targetPosition, NavMeshPath& path) const {
    path.ClearCorners();
    auto& w = nav::World::Get();
    w.Flush();
    if (!isOnNavMesh() || !Finite(targetPosition)) return false;
    const dtCrowdAgent* ag = data_->crowd->getAgent(idx_);
    dtQueryFilter f = nav::MakeFilter(areaMask);
    float target[3] = {targetPosition.x, targetPosition.y, targetPosition.z};
    // Starting from the corridor's first polygon and npos saves a lookup of the start. The filter
    // comes from the present areaMask, not from the crowd.
    return w.CalculatePath(*data_, ag->corridor.getFirstPoly(), ag->npos, target, f, path);
}

Vector3 NavMeshAgent::velocity() const {
    if (!isOnNavMesh()) return Vec3::zero;
    const float* v = data_->crowd->getAgent(idx_)->vel;
    return {v[0], v[1], v[2]};
}

void NavMeshAgent::SetVelocity(const Vector3& v) {
    if (!isOnNavMesh() || !Finite(v)) return;
    dtCrowdAgent* ag = data_->crowd->getEditableAgent(idx_);
    float f[3] = {v.x, v.y, v.z};
    // Steering moves vel toward nvel, which is worked out from dvel, so an old value left in
    // either could pull the agent back to its former velocity. It also makes desiredVelocity
    // return v at once.
    dtVcopy(ag->vel, f);
    dtVcopy(ag->nvel, f);
    dtVcopy(ag->dvel, f);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (!isOnNavMesh()) return Vec3::zero;
    // nvel is the velocity after avoidance; dvel is the one before it.
    const float* v = data_->crowd->getAgent(idx_)->nvel;
    return {v[0], v[1], v[2]};
}

Vector3 NavMeshAgent::nextPosition() const {
    if (!isOnNavMesh()) return gameObject() ? transform().position() : Vec3::zero;
    const float* p = data_->crowd->getAgent(idx_)->npos;
    return {p[0], p[1], p[2]};
}

void NavMeshAgent::SetNextPosition(const Vector3& p) {
    if (!isOnNavMesh() || !Finite(p)) return;
    dtCrowdAgent* ag = data_->crowd->getEditableAgent(idx_);
    float f[3] = {p.x, p.y, p.z};
    // The corridor slides along the surface and stops at walls, so npos may end short of p. If the
    // move fails npos is unchanged, and the object is still written back to it below.
    if (ag->corridor.movePosition(f, data_->query, data_->crowd->getFilter(ag->params.queryFilterType)))
        dtVcopy(ag->npos, ag->corridor.getPos());
    remainingValid_ = false;
    if (updatePosition && gameObject()) {
        transform().SetPosition({ag->npos[0], ag->npos[1], ag->npos[2]});
        // Read back instead of copied from npos, so it equals what position() returns, with any
        // rounding in the transform.
        lastWritten_ = transform().position();
    }
}

}  // namespace engine
