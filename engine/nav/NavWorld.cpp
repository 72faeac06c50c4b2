/*
 * Keeps the built navigation meshes, each with its own Detour query and crowd, and moves agents
 * and obstacles over them. Each navigation step turns obstacles into holes or standing crowd
 * members, rebuilds the tiles they touched, passes agent settings to the crowd, updates it and
 * writes the results back to the transforms. Agents and obstacles hold a raw pointer to their
 * NavData plus a crowd index, while the NavData lists them in return; both sides must change
 * together. Growing a crowd renumbers its members, and rebuilding tiles invalidates polygon
 * references, so each is followed by a repair pass.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DetourCommon.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"

namespace engine::nav {

namespace {

// Only the starting size: NavData::Grow doubles it when the crowd is full, from 128 to 256 and so
// on.
constexpr int kInitialCrowd = 128;
constexpr float kMaxAgentRadius = 1.f;
constexpr int kQueryNodes = 8192;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
void F(const Vector3& v, float* p) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}
float Dist(const float* a, const float* b) { return std::sqrt(dtVdistSqr(a, b)); }

// Distance along the crowd's corners: exact when the last one is the end of the path, else a lower bound.
float CornerDistance(const dtCrowdAgent* ag, bool& exact) {
    float d = 0.f;
    const float* prev = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        d += Dist(prev, &ag->cornerVerts[i * 3]);
        prev = &ag->cornerVerts[i * 3];
    }
    // The count is tested first because with no corners the index would be -1. Without the end
    // flag the path goes on beyond the listed corners.
    exact = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    return d;
}

void SetAvoidance(dtCrowd* crowd) {
    // Low, medium, good and high quality: more velocity samples cost more time per agent.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 2}, depth[4] = {1, 2, 2, 3};
    dtObstacleAvoidanceParams p;
    // Starts from the crowd's own settings, so the fields not set below keep the library's values.
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
}

// A box is wrapped in the circle through its corners: half extents of 3 and 4 give a radius of 5,
// whichever way the box is turned.
float BlockerRadius(const CarveShape& s) {
    return s.kind == CarveShape::Kind::Cylinder
               ? s.radius
               : std::sqrt(s.halfExtents.x * s.halfExtents.x + s.halfExtents.z * s.halfExtents.z);
}

Vector3 BlockerFoot(const CarveShape& s) {
    // ShapeOf already puts a cylinder's centre at its base, while a box's centre is in its middle.
    if (s.kind == CarveShape::Kind::Cylinder) return s.center;
    return {s.center.x, s.center.y - s.halfExtents.y, s.center.z};
}

}  // namespace

dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter f;
    // Detour keeps 16 flag bits, so a mask of -1 becomes 0xffff and matches a polygon with any
    // flag set.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

CarveShape ShapeOf(const NavMeshObstacle& o) {
    const Transform& t = o.transform();
    Vector3 scale = glm::abs(t.lossyScale());
    Vector3 fwd = t.rotation() * Vec3::forward;
    CarveShape s;
    if (o.shape == NavMeshObstacleShape::Capsule) {
        s.kind = CarveShape::Kind::Cylinder;
        s.radius = std::max(0.f, o.radius) * std::max(scale.x, scale.z);
        s.height = std::max(0.f, o.height) * scale.y;
        // Moved down by half the height so that center means the base: a capsule centred at y = 3
        // with height 2 is stored at y = 2.
        s.center = t.TransformPoint(o.center) - Vector3(0.f, s.height * 0.5f, 0.f);
    } else {
        s.kind = CarveShape::Kind::Box;
        s.halfExtents = glm::abs(o.size) * scale * 0.5f;
        s.center = t.TransformPoint(o.center);
        // Only the turn about the vertical axis is kept, so a tilted box is treated as upright.
        // Facing +x gives a quarter turn.
        s.yaw = std::atan2(fwd.x, fwd.z);
    }
    return s;
}

dtCrowdAgentParams MakeAgentParams(const NavMeshAgent& a, NavData& d, float maxSpeed) {
    dtCrowdAgentParams p;
    // Fields not assigned below must be zero, since the crowd copies the whole struct.
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.f, a.acceleration);
    p.maxSpeed = std::max(0.f, maxSpeed);
    // Both ranges scale with the agent: a radius of 0.5 looks 6 units out for neighbours and walls
    // and 15 units along the path for shortcuts.
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // A halted agent samples no velocities: there is nothing to choose between.
    if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance && p.maxSpeed > 0.01f)
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    int q = static_cast<int>(a.obstacleAvoidanceType) - 1;
    // Slots 0 to 3 are the ones SetAvoidance fills; the clamp keeps the index within them.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(q, 0, 3));
    // May claim a new filter slot in d's crowd, which is why the parameters have to be made for
    // the mesh the agent will stand on.
    p.queryFilterType = static_cast<unsigned char>(d.FilterIndex(a.areaMask));
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

// ---- NavData ----

NavData::~NavData() {
    // The crowd and the query both point into the mesh, so the mesh is freed last.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

bool NavData::CreateCrowd(int capacity) {
    // Frees the old crowd first, which makes all indices into it meaningless. A caller with agents
    // in it must save them beforehand, as Grow does.
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, kMaxAgentRadius, mesh)) {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        crowdCapacity = 0;
        return false;
    }
    crowdCapacity = capacity;
    SetAvoidance(crowd);
    // Filters live inside the crowd, so a new one needs the registered masks again or the agents'
    // filter indices would select default filters.
    for (int i = 0; i < filterCount_; ++i) {
        dtQueryFilter* f = crowd->getEditableFilter(i);
        f->setIncludeFlags(static_cast<unsigned short>(filterMasks_[i] & 0xffff));
        f->setExcludeFlags(0);
    }
    return true;
}

int NavData::FilterIndex(int areaMask) {
    // Slot 0 is reserved for all areas. Blockers use it directly, and it is also the fallback when
    // no slot is left.
    if (filterCount_ == 0) {
        filterMasks_[0] = NavMesh::AllAreas;
        filterCount_ = 1;
        if (crowd) crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    }
    for (int i = 0; i < filterCount_; ++i)
        if (filterMasks_[i] == areaMask) return i;
    // With the slots used up, or no crowd to hold the filter, the caller gets the all-areas slot.
    if (filterCount_ >= DT_CROWD_MAX_QUERY_FILTER_TYPE || !crowd) return 0;
    int i = filterCount_++;
    filterMasks_[i] = areaMask;
    dtQueryFilter* f = crowd->getEditableFilter(i);
    f->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f->setExcludeFlags(0);
    return i;
}

int NavData::AddCrowdAgent(const float* pos, const dtCrowdAgentParams& params) {
    if (!crowd) return -1;
    int idx = crowd->addAgent(pos, &params);
    if (idx >= 0) return idx;
    // A negative index is taken to mean a full crowd. After growing, the add is tried once more,
    // unless growth failed and left no crowd.
    Grow();
    return crowd ? crowd->addAgent(pos, &params) : -1;
}

void NavData::Grow() {
    // What must outlive the old crowd. Paths are left out because they are planned again from each
    // agent's destination.
    struct Saved {
        float pos[3];
        float vel[3];
        dtCrowdAgentParams params;
    };
    auto save = [&](int idx) {
        Saved s;
        const dtCrowdAgent* ag = crowd->getAgent(idx);
        dtVcopy(s.pos, ag->npos);
        dtVcopy(s.vel, ag->vel);
        s.params = ag->params;
        return s;
    };
    std::vector<Saved> agentState, blockerState;
    for (NavMeshAgent* a : agents) agentState.push_back(save(a->idx_));
    for (NavMeshObstacle* o : blockers) blockerState.push_back(save(o->blockerIdx_));
    if (!CreateCrowd(crowdCapacity * 2)) {
        // CreateCrowd has already freed the old crowd, so the members must forget their indices.
        // The agents stay registered with the World, so a later PlaceUnattached can try them
        // again.
        for (NavMeshAgent* a : agents) a->data_ = nullptr, a->idx_ = -1, a->hasPath_ = false;
        for (NavMeshObstacle* o : blockers) o->blockerData_ = nullptr, o->blockerIdx_ = -1;
        agents.clear();
        blockers.clear();
        Log::Error("[NavMeshAgent] the navigation crowd could not grow; its agents are off the mesh");
        return;
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i];
        // The states were saved in list order, so entry i belongs to agents[i]. The new index may
        // differ from the old one.
        a->idx_ = crowd->addAgent(agentState[i].pos, &agentState[i].params);
        dtVcopy(crowd->getEditableAgent(a->idx_)->vel, agentState[i].vel);
        // A freshly added crowd agent has no target, so an agent that was travelling is planned
        // again from its stored destination.
        if (a->hasPath_) {
            float dest[3], pt[3];
            F(a->destination_, dest);
            dtPolyRef ref = 0;
            const dtQueryFilter* f = crowd->getFilter(agentState[i].params.queryFilterType);
            if (Nearest(dest, kTargetExtents, f, ref, pt))
                PlanTo(*a, pt, ref);
            else
                a->hasPath_ = false;
        }
    }
    for (size_t i = 0; i < blockers.size(); ++i)
        blockers[i]->blockerIdx_ = crowd->addAgent(blockerState[i].pos, &blockerState[i].params);
}

namespace {

// The polygon nearest to a point among those inside a box around it. A polygon the point stands over within
// climbing height counts as no distance away, so an agent keeps to the floor it is on. (The library's own
// search can return polygons outside the box near tile edges.)
class NearestInBox : public dtPolyQuery {
public:
    NearestInBox(const dtNavMeshQuery& q, const float* center, const float* extents) : q_(q) {
        dtVcopy(center_, center);
        dtVcopy(extents_, extents);
    }
    // The query may deliver polygons in several batches; best, ref and point carry over between
    // calls. On equal distance the first polygon found stays.
    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float pt[3];
            bool over = false;
            if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, pt, &over))) continue;
            // The small slack keeps a point exactly on the box's face from being lost to rounding.
            if (std::fabs(pt[0] - center_[0]) > extents_[0] + 1e-3f ||
                std::fabs(pt[1] - center_[1]) > extents_[1] + 1e-3f ||
                std::fabs(pt[2] - center_[2]) > extents_[2] + 1e-3f)
                continue;
            float d;
            if (over) {
                // With a climb of 0.75, a floor 0.5 below counts as distance 0, while one 2 below
                // counts as 1.25 squared, about 1.56.
                float dy = std::fabs(pt[1] - center_[1]) - tile->header->walkableClimb;
                d = dy > 0.f ? dy * dy : 0.f;
            } else {
                d = dtVdistSqr(pt, center_);
            }
            if (d < best) {
                best = d;
                ref = refs[i];
                dtVcopy(point, pt);
            }
        }
    }
    float best = std::numeric_limits<float>::max();
    dtPolyRef ref = 0;
    float point[3] = {};

private:
    const dtNavMeshQuery& q_;
    float center_[3], extents_[3];
};

}  // namespace

bool NavData::Nearest(const float* pos, const float* extents, const dtQueryFilter* filter, dtPolyRef& ref,
                      float* point) const {
    ref = 0;
    if (!query) return false;
    NearestInBox q(*query, pos, extents);
    query->queryPolygons(pos, extents, filter, &q);
    // No polygon found and a failed query look the same here: the result is false, ref is 0 and
    // point is left untouched.
    if (!q.ref) return false;
    ref = q.ref;
    dtVcopy(point, q.point);
    return true;
}

// Plans a whole path at once and installs it in the crowd agent. On failure the move target is
// cleared and the agent has no path; on success its corridor, corners and status are ready before
// the next crowd update.
bool NavData::PlanTo(NavMeshAgent& a, const float* target, dtPolyRef targetRef) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.idx_);
    const dtQueryFilter* f = crowd->getFilter(ag->params.queryFilterType);
    a.remainingValid_ = false;
    dtPolyRef start = ag->corridor.getFirstPoly();
    int n = 0;
    // Starts as a failure so that a missing or outdated start or target polygon, which skips the
    // search, takes the same exit as a failed search.
    dtStatus st = DT_FAILURE;
    if (start && targetRef && query->isValidPolyRef(start, f) && query->isValidPolyRef(targetRef, f))
        st = query->findPath(start, targetRef, ag->npos, target, f, path_, &n, kMaxCorridor);
    if (dtStatusFailed(st) || n == 0) {
        crowd->resetMoveTarget(a.idx_);
        a.hasPath_ = false;
        a.status_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT);
    float end[3];
    // A partial path ends at the point of its last polygon closest to the target, so the agent
    // walks as near as it can get.
    if (partial)
        query->closestPointOnPoly(path_[n - 1], target, end, nullptr);
    else
        dtVcopy(end, target);
    // The crowd would search in slices over the next frames; the path is already known, so it is handed over
    // as the agent's corridor. A path cut short by the corridor's length keeps the real target, and the crowd
    // extends it as the agent nears the end.
    crowd->requestMoveTarget(a.idx_, partial ? path_[n - 1] : targetRef, end);
    ag->corridor.setCorridor(end, path_, n);
    ag->boundary.reset();
    ag->partial = partial;
    // requestMoveTarget has just left the agent waiting for a search. Overwriting the state has to
    // come after that call, or the crowd would plan the path again itself.
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.f;
    // Corners are normally refreshed by the crowd's update. Finding them now lets CornerDistance
    // work on the new path before that.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, query, f);
    a.hasPath_ = true;
    a.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// Only sets flags; RebuildDirty does the work, so several changes to one tile cost one rebuild.
// Tiles are stored row by row: with 4 tiles across, x = 1 and z = 2 is entry 9.
void NavData::MarkDirty(const Vector3& lo, const Vector3& hi) {
    int x0, z0, x1, z1;
    if (!geometry.TilesTouching(lo, hi, x0, z0, x1, z1)) return;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) dirty[static_cast<size_t>(z * geometry.tilesX() + x)] = 1;
    anyDirty = true;
}

int NavData::tileCount() const {
    if (!mesh) return 0;
    int n = 0;
    // Detour's public getTile is the const one, so it has to be called through a const pointer.
    const dtNavMesh* m = mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

// ---- World ----

World& World::Get() {
    // Never destroyed: components freed during static destruction may still call in.
    static World* w = [] {
        auto* p = new World();
        Runtime::Get().AddSystem(p);
        return p;
    }();
    return *w;
}

void World::OnReset() {
    // The pointers and indices are cleared while the objects are still listed, before the data
    // they refer to is freed below. Clearing registered_ lets the same objects register again
    // later.
    for (NavMeshAgent* a : agents_) a->data_ = nullptr, a->idx_ = -1, a->hasPath_ = false, a->registered_ = false;
    for (NavMeshObstacle* o : obstacles_)
        o->blockerData_ = nullptr, o->blockerIdx_ = -1, o->carved_ = false, o->registered_ = false;
    agents_.clear();
    obstacles_.clear();
    carved_.clear();
    carves_.clear();
    carvesDirty_ = false;
    datas_.clear();
    ++changes_;
}

std::unique_ptr<NavData> World::Build(const BuildSettings& s, const std::vector<Vector3>& vertices,
                                      const std::vector<int>& indices, const Bounds* area, std::string* error) {
    auto d = std::make_unique<NavData>();
    if (!d->geometry.Prepare(s, vertices, indices, area, error)) return nullptr;
    // carves_ is a flat copy of the shapes in carved_. Refreshing it here gives a new mesh the
    // holes of obstacles that are already carving.
    if (carvesDirty_) {
        carves_.clear();
        for (auto& c : carved_) carves_.push_back(c.second);
        carvesDirty_ = false;
    }
    d->mesh = BuildNavMesh(d->geometry, carves_, builder_);
    if (!d->mesh) {
        if (error) *error = "the navigation mesh could not be created";
        return nullptr;
    }
    // A mesh can be created without a single tile; it is reported as a failure so that the caller
    // does not store an empty one.
    if (d->tileCount() == 0) {
        if (error) *error = "nothing in the geometry is walkable";
        return nullptr;
    }
    d->query = dtAllocNavMeshQuery();
    if (!d->query || dtStatusFailed(d->query->init(d->mesh, kQueryNodes)) || !d->CreateCrowd(kInitialCrowd)) {
        if (error) *error = "the navigation queries could not be set up";
        return nullptr;
    }
    // Claims slot 0 for all areas before an agent with a narrower mask can ask for a filter.
    d->FilterIndex(NavMesh::AllAreas);
    d->dirty.assign(static_cast<size_t>(d->geometry.tilesX() * d->geometry.tilesZ()), 0);
    return d;
}

// Replaces, adds or, with null data, removes the mesh of one owner. Agents on the old mesh are
// remembered, taken off, and placed again once the new mesh is in the list.
void World::SetData(const void* owner, std::unique_ptr<NavData> data, bool active) {
    struct Moved {
        NavMeshAgent* agent;
        Vector3 pos;
        bool hadPath;
        Vector3 destination;
    };
    std::vector<Moved> moved;
    auto it = std::find_if(datas_.begin(), datas_.end(), [&](auto& d) { return d->owner == owner; });
    if (it != datas_.end()) {
        NavData& old = **it;
        // Loops over a copy because Detach erases from old.agents.
        for (NavMeshAgent* a : std::vector<NavMeshAgent*>(old.agents)) {
            const dtCrowdAgent* ag = old.crowd->getAgent(a->idx_);
            // Read before Detach, which gives up the crowd index and clears hasPath_.
            moved.push_back({a, V(ag->npos), a->hasPath_, a->destination_});
            Detach(*a);
        }
        // The blockers need no removal from the crowd, since it is freed with the data.
        // SyncObstacles finds them a new mesh later.
        for (NavMeshObstacle* o : old.blockers) o->blockerData_ = nullptr, o->blockerIdx_ = -1;
        old.blockers.clear();
        datas_.erase(it);
    }
    if (data) {
        data->owner = owner;
        data->active = active;
        datas_.push_back(std::move(data));
    }
    ++changes_;
    for (auto& m : moved) {
        // An agent may land on the new mesh or on another active one within reach; if none is
        // near, it stays registered without a mesh.
        if (!m.agent->isActiveAndEnabled() || !Place(*m.agent, m.pos)) continue;
        if (m.hadPath) m.agent->SetDestination(m.destination);
    }
    PlaceUnattached();
}

void World::SetActive(const void* owner, bool active) {
    for (auto& d : datas_) {
        if (d->owner != owner || d->active == active) continue;
        // Must be set before agents are placed again, because FindNearest skips inactive meshes
        // and would otherwise choose this one.
        d->active = active;
        ++changes_;
        if (!active) {
            for (NavMeshAgent* a : std::vector<NavMeshAgent*>(d->agents)) {
                Vector3 p = V(d->crowd->getAgent(a->idx_)->npos);
                Detach(*a);
                Place(*a, p);  // onto another mesh, if one is there
            }
            for (NavMeshObstacle* o : std::vector<NavMeshObstacle*>(d->blockers)) ReleaseBlocker(*o);
        }
    }
    if (active) PlaceUnattached();
}

bool World::HasData(const void* owner) const {
    return std::any_of(datas_.begin(), datas_.end(), [&](auto& d) { return d->owner == owner; });
}

void World::AddAgent(NavMeshAgent* a) {
    // Being registered and being on a mesh are separate: an agent that finds no mesh stays in
    // agents_, and PlaceUnattached tries it again when meshes change.
    if (!a->registered_) agents_.push_back(a);
    a->registered_ = true;
    if (!a->data_) Place(*a, a->transform().position());
}

void World::RemoveAgent(NavMeshAgent* a) {
    if (a->data_) Detach(*a);
    if (a->registered_) std::erase(agents_, a);
    a->registered_ = false;
}

// Takes the agent off its mesh but leaves it registered with the World. Without a mesh it does
// nothing, so callers need not check first.
void World::Detach(NavMeshAgent& a) {
    if (!a.data_) return;
    NavData& d = *a.data_;
    if (d.crowd && a.idx_ >= 0) d.crowd->removeAgent(a.idx_);
    std::erase(d.agents, &a);
    a.data_ = nullptr;
    a.idx_ = -1;
    a.hasPath_ = false;
    a.remainingValid_ = false;
}

bool World::Place(NavMeshAgent& a, const Vector3& pos) {
    // One test covers three coordinates: the sum is not finite if any of them is infinite or NaN.
    if (!std::isfinite(pos.x + pos.y + pos.z)) return false;
    dtQueryFilter f = MakeFilter(a.areaMask);
    float p[3], pt[3];
    F(pos, p);
    dtPolyRef ref = 0;
    NavData* d = FindNearest(p, kPlaceExtents, f, ref, pt);
    if (!d) return false;
    // Done only once a mesh is found, so a failed search leaves the agent where it was.
    Detach(a);
    // Adding may grow the crowd and renumber the agents listed in d. This agent joins that list
    // afterwards, with the index it gets here.
    int idx = d->AddCrowdAgent(pt, MakeAgentParams(a, *d, a.speed));
    if (idx < 0) return false;
    a.data_ = d;
    a.idx_ = idx;
    d->agents.push_back(&a);
    a.hasPath_ = false;
    a.status_ = NavMeshPathStatus::PathComplete;
    a.warnedOffMesh_ = false;
    a.remainingValid_ = false;
    if (a.updatePosition && a.gameObject()) a.transform().SetPosition(V(pt));
    // Remembers the position as the transform reports it, so PrepareAgent does not take this
    // placement for a move from outside.
    if (a.gameObject()) a.lastWritten_ = a.transform().position();
    return true;
}

void World::PlaceUnattached() {
    for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_))
        if (!a->data_ && a->isActiveAndEnabled()) Place(*a, a->transform().position());
}

void World::AddObstacle(NavMeshObstacle* o) {
    if (o->registered_) return;
    o->registered_ = true;
    obstacles_.push_back(o);
    // Makes the next sync take the current position as the starting point, so appearing somewhere
    // does not count as movement. Carving and blocking also wait for that sync.
    o->seen_ = false;
    o->stillTime_ = 0.f;
}

void World::RemoveObstacle(NavMeshObstacle* o) {
    if (!o->registered_) return;
    // Queues the tiles under the hole for rebuilding; the ground returns at the next RebuildDirty.
    if (o->carved_) Uncarve(*o);
    ReleaseBlocker(*o);
    std::erase(obstacles_, o);
    o->registered_ = false;
}

NavData* World::FindNearest(const float* pos, const float* extents, const dtQueryFilter& filter, dtPolyRef& ref,
                            float* point) const {
    NavData* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    ref = 0;
    for (auto& d : datas_) {
        if (!d->active) continue;
        dtPolyRef r;
        float pt[3];
        if (!d->Nearest(pos, extents, &filter, r, pt)) continue;
        // Meshes are compared by plain squared distance to the point each one offers; the climbing
        // allowance applies only within a mesh.
        float dd = dtVdistSqr(pos, pt);
        if (dd < bestD) {
            bestD = dd;
            best = d.get();
            ref = r;
            dtVcopy(point, pt);
        }
    }
    return best;
}

bool World::CalculatePath(NavData& d, dtPolyRef startRef, const float* start, const float* target,
                          const dtQueryFilter& filter, NavMeshPath& path) {
    // The outputs are reset first, so each early return leaves an empty, invalid path.
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    float end[3];
    dtPolyRef endRef = 0;
    if (!d.Nearest(target, kPlaceExtents, &filter, endRef, end)) return false;
    int n = 0;
    dtStatus st = d.query->findPath(startRef, endRef, start, end, &filter, polys_, &n, 1024);
    if (dtStatusFailed(st) || n == 0) return false;
    // The search can also stop at another polygon than the wanted one. The path then ends at the
    // closest point on the polygon it reached.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys_[n - 1] != endRef;
    float last[3];
    if (polys_[n - 1] != endRef)
        d.query->closestPointOnPoly(polys_[n - 1], end, last, nullptr);
    else
        dtVcopy(last, end);
    int ns = 0;
    if (dtStatusFailed(d.query->findStraightPath(start, last, polys_, n, straight_, nullptr, nullptr, &ns, 256)) ||
        ns == 0)
        return false;
    for (int i = 0; i < ns; ++i) path.corners.push_back(V(&straight_[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// ---- obstacles ----

void World::Carve(NavMeshObstacle& o, const CarveShape& s) {
    o.carved_ = true;
    // The pose at carving time is kept so that SyncObstacles can tell how far the obstacle has
    // since moved from its hole.
    o.carvedCenter_ = s.center;
    o.carvedYaw_ = s.yaw;
    carved_.push_back({&o, s});
    carvesDirty_ = true;
    // Inactive meshes are marked too, so their holes are up to date when they are switched on.
    for (auto& d : datas_) d->MarkDirty(s.min(), s.max());
}

void World::Uncarve(NavMeshObstacle& o) {
    o.carved_ = false;
    for (size_t i = 0; i < carved_.size(); ++i) {
        if (carved_[i].first != &o) continue;
        // Uses the stored shape, not the current one: the tiles to restore lie where the hole was
        // cut, and the obstacle may have moved away.
        for (auto& d : datas_) d->MarkDirty(carved_[i].second.min(), carved_[i].second.max());
        carved_.erase(carved_.begin() + static_cast<std::ptrdiff_t>(i));
        carvesDirty_ = true;
        return;
    }
}

void World::EnsureBlocker(NavMeshObstacle& o, const CarveShape& s) {
    // An obstacle with no mesh in reach keeps a null blockerData_, so each sync tries again.
    if (o.blockerData_) return;
    dtQueryFilter f = MakeFilter(NavMesh::AllAreas);
    float p[3], pt[3];
    F(BlockerFoot(s), p);
    dtPolyRef ref = 0;
    NavData* d = FindNearest(p, kPlaceExtents, f, ref, pt);
    if (!d) return;
    dtCrowdAgentParams bp;
    // Zero speed, acceleration and update flags make a crowd member that does not steer by itself
    // but that the others still avoid.
    std::memset(&bp, 0, sizeof(bp));
    bp.radius = std::max(0.05f, BlockerRadius(s));
    bp.height = std::max(0.1f, s.kind == CarveShape::Kind::Cylinder ? s.height : s.halfExtents.y * 2.f);
    bp.collisionQueryRange = bp.radius * 2.f;
    bp.pathOptimizationRange = bp.radius;
    int idx = d->AddCrowdAgent(pt, bp);
    if (idx < 0) return;
    o.blockerData_ = d;
    o.blockerIdx_ = idx;
    d->blockers.push_back(&o);
}

void World::ReleaseBlocker(NavMeshObstacle& o) {
    if (!o.blockerData_) return;
    NavData& d = *o.blockerData_;
    if (d.crowd && o.blockerIdx_ >= 0) d.crowd->removeAgent(o.blockerIdx_);
    std::erase(d.blockers, &o);
    o.blockerData_ = nullptr;
    o.blockerIdx_ = -1;
}

// Obstacles stand where their objects are: the crowd's push between neighbours is undone.
void World::HoldBlockers(NavData& d) {
    for (NavMeshObstacle* o : d.blockers) {
        dtCrowdAgent* ag = d.crowd->getEditableAgent(o->blockerIdx_);
        if (!ag || !ag->active) continue;
        float p[3];
        F(BlockerFoot(ShapeOf(*o)), p);
        // Skips moves of up to a thousandth of a unit. Larger ones slide over the mesh from the
        // current polygon, so the blocker stays on walkable ground.
        if (dtVdist2DSqr(p, ag->corridor.getPos()) > 1e-6f)
            ag->corridor.movePosition(p, d.query, d.crowd->getFilter(0));
        dtVcopy(ag->npos, ag->corridor.getPos());
        // With its velocities cleared, neighbours see a standing obstacle and no drift is carried
        // into the next update.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

// Decides for each obstacle whether it cuts a hole or stands in the crowd as a blocker. It only
// queues tile changes, so RebuildDirty has to follow.
void World::SyncObstacles(float dt) {
    for (NavMeshObstacle* o : obstacles_) {
        if (!o->alive()) continue;
        CarveShape s = ShapeOf(*o);
        if (!o->seen_) {
            o->seen_ = true;
            o->lastCenter_ = s.center;
            o->stillTime_ = 0.f;
        }
        bool movingNow = Vec3::SqrMagnitude(s.center - o->lastCenter_) > 1e-8f;
        o->lastCenter_ = s.center;
        // Any move of more than about 0.0001 units since the last sync restarts the stationary
        // time.
        o->stillTime_ = movingNow ? 0.f : o->stillTime_ + dt;
        // Measured from where the hole was cut, so slow creeping adds up until it passes the
        // threshold. The remainder wraps angles: turning from 3.14 to -3.14 counts as about 0.003,
        // not 6.28.
        bool movedFromCarve = o->carved_ && (Vec3::Distance(s.center, o->carvedCenter_) > o->carvingMoveThreshold ||
                                             std::fabs(std::remainder(s.yaw - o->carvedYaw_, 2.f * Mathf::PI)) > 0.02f);
        bool want = false;
        if (o->carving) {
            if (!o->carveOnlyStationary)
                want = true;
            else
                want = o->stillTime_ >= o->carvingTimeToStationary || (o->carved_ && !movedFromCarve);
        }
        // Removal comes before carving, so an obstacle that moved and still wants a hole gets it
        // at the new place in the same sync.
        if (o->carved_ && (!want || movedFromCarve)) Uncarve(*o);
        if (want && !o->carved_) Carve(*o, s);
        // A carved obstacle needs no blocker, as paths already go round its hole; an uncarved one
        // is avoided through the crowd.
        if (o->carved_)
            ReleaseBlocker(*o);
        else
            EnsureBlocker(*o, s);
    }
}

void World::RebuildDirty() {
    // Has to come before the tile loop, because RebuildTile cuts the holes from carves_.
    if (carvesDirty_) {
        carves_.clear();
        for (auto& c : carved_) carves_.push_back(c.second);
        carvesDirty_ = false;
    }
    for (auto& dp : datas_) {
        NavData& d = *dp;
        if (!d.anyDirty) continue;
        for (int z = 0; z < d.geometry.tilesZ(); ++z)
            for (int x = 0; x < d.geometry.tilesX(); ++x) {
                unsigned char& flag = d.dirty[static_cast<size_t>(z * d.geometry.tilesX() + x)];
                if (!flag) continue;
                flag = 0;
                RebuildTile(d.mesh, d.geometry, x, z, carves_, builder_);
                ++changes_;
            }
        d.anyDirty = false;
        // Runs after the last dirty tile of this mesh, so that agents and paths are not repaired
        // against tiles about to be replaced.
        RepairAfterRebuild(d);
    }
}

// Rebuilt tiles get new polygon references: agents standing on them are put back on the mesh and paths
// through them are planned again.
void World::RepairAfterRebuild(NavData& d) {
    auto replace = [&](dtCrowdAgent* ag, const dtQueryFilter* f) {
        // The corridor's first polygon is the one the agent stands on. If it still exists and
        // passes the filter, nothing needs replacing.
        if (d.query->isValidPolyRef(ag->corridor.getFirstPoly(), f)) return true;
        dtPolyRef ref;
        float pt[3];
        if (!d.Nearest(ag->npos, kPlaceExtents, f, ref, pt)) {
            // An agent with no ground near it stays in the crowd but is not moved. A later rebuild
            // that brings the ground back sets it walking again.
            ag->state = DT_CROWDAGENT_STATE_INVALID;
            return false;
        }
        ag->corridor.reset(ref, pt);
        dtVcopy(ag->npos, pt);
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        return true;
    };
    for (NavMeshAgent* a : d.agents) {
        dtCrowdAgent* ag = d.crowd->getEditableAgent(a->idx_);
        const dtQueryFilter* f = d.crowd->getFilter(ag->params.queryFilterType);
        // The boundary caches nearby wall segments, which may come from tiles that were just
        // replaced.
        ag->boundary.reset();
        a->remainingValid_ = false;
        if (!replace(ag, f)) {
            a->hasPath_ = false;
            continue;
        }
        if (!a->hasPath_) continue;
        // A partial path may reach now (a door opened); a complete one only needs its polygons.
        if (a->status_ == NavMeshPathStatus::PathComplete && ag->corridor.isValid(kMaxCorridor, d.query, f) &&
            d.query->isValidPolyRef(ag->targetRef, f))
            continue;
        // Plans from the agent's own destination, not from the crowd's target, which for a partial
        // path is only the point it could reach.
        float dest[3], pt[3];
        F(a->destination_, dest);
        dtPolyRef ref;
        if (d.Nearest(dest, kTargetExtents, f, ref, pt))
            d.PlanTo(*a, pt, ref);
        else {
            d.crowd->resetMoveTarget(a->idx_);
            a->hasPath_ = false;
        }
    }
    for (NavMeshObstacle* o : d.blockers) {
        dtCrowdAgent* ag = d.crowd->getEditableAgent(o->blockerIdx_);
        ag->boundary.reset();
        replace(ag, d.crowd->getFilter(0));
    }
}

void World::Flush() {
    if (obstacles_.empty() && !carvesDirty_) return;
    // Zero time applies obstacle changes at once without adding to the time an obstacle has stood
    // still.
    SyncObstacles(0.f);
    RebuildDirty();
}

// ---- the navigation phase ----

float World::GovernedSpeed(NavMeshAgent& a, dtCrowdAgent* ag) {
    if (a.isStopped) return 0.f;
    float v = std::max(0.f, a.speed);
    const float stop = a.stoppingDistance;
    if (!a.hasPath_ || v <= 0.f || stop <= 0.f || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return v;
    const float acc = std::max(0.01f, a.acceleration);
    // The distance needed to stop from full speed: v = 4 and acc = 8 give 16 / 16 = 1 unit.
    const float brake = a.autoBraking ? v * v / (2.f * acc) : 0.f;
    bool exact = false;
    float rem = CornerDistance(ag, exact);
    // An inexact sum is too short at worst, so a large one already proves the stop is far off. The
    // full distance is asked for only when the agent may be close enough to brake.
    if (!exact && rem <= stop + brake + 0.1f) rem = a.remainingDistance();
    if (rem <= stop) return 0.f;
    // The highest speed from which the agent can still stop in time: with acc = 8 and 0.25 units
    // left, the root of 4, which is 2.
    if (a.autoBraking) v = std::min(v, std::sqrt(2.f * acc * (rem - stop)));
    return v;
}

void World::PrepareAgent(NavData& d, NavMeshAgent& a) {
    dtCrowdAgent* ag = d.crowd->getEditableAgent(a.idx_);
    if (!ag || !ag->active) return;
    if (a.updatePosition && a.alive() && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        Vector3 p = a.transform().position();
        if (Vec3::SqrMagnitude(p - a.lastWritten_) > 1e-6f) {
            // Moved by someone else: follow over the mesh surface.
            float fp[3];
            F(p, fp);
            if (ag->corridor.movePosition(fp, d.query, d.crowd->getFilter(ag->params.queryFilterType)))
                dtVcopy(ag->npos, ag->corridor.getPos());
            // Stored even if the crowd could not follow, so the same displacement is not handled
            // again in the next step.
            a.lastWritten_ = p;
            a.remainingValid_ = false;
        }
    }
    // Rebuilt every step, so changes to the agent's public fields reach the crowd without setters.
    dtCrowdAgentParams p = MakeAgentParams(a, d, GovernedSpeed(a, ag));
    d.crowd->updateAgentParameters(a.idx_, &p);
}

void World::FinishAgent(NavData& d, NavMeshAgent& a, float dt) {
    dtCrowdAgent* ag = d.crowd->getEditableAgent(a.idx_);
    if (!ag || !ag->active) return;
    // The crowd replans in slices when the mesh under a path changed; finish the plan now.
    if (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        float target[3];
        // Copied because PlanTo overwrites the agent's targetPos while it still reads its own
        // target argument.
        dtVcopy(target, ag->targetPos);
        d.PlanTo(a, target, ag->targetRef);
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
        a.hasPath_ = false;
    }
    a.remainingValid_ = false;
    // Acts below 0.1 units per second, so an agent passing its stop at speed is left to brake
    // first.
    if (a.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVlenSqr(ag->vel) < 0.01f) {
        // Arrived: the crowd would creep on ever more slowly; an agent at its stop stands still.
        bool exact = false;
        float rem = CornerDistance(ag, exact);
        if (exact && rem <= std::max(a.stoppingDistance, 0.02f)) {
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
        }
    }
    if (!a.alive() || !a.gameObject() || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    Transform& t = a.transform();
    if (a.updatePosition) {
        t.SetPosition(V(ag->npos));
        // Read back from the transform, so that PrepareAgent compares like with like and sees only
        // moves made by others.
        a.lastWritten_ = t.position();
    }
    if (a.updateRotation && dt > 0.f) {
        Vector3 v{ag->vel[0], 0.f, ag->vel[2]};
        // Below 0.1 units per second the direction is mostly noise, so the agent keeps its present
        // facing.
        if (Vec3::SqrMagnitude(v) > 0.01f)
            t.SetRotation(Quat::RotateTowards(t.rotation(), Quat::LookRotation(v), a.angularSpeed * dt));
    }
}

void World::OnNavigation(float dt) {
    SyncObstacles(dt);
    // Runs before any agent is prepared, so the crowd moves over the mesh as the obstacles now
    // stand, inactive meshes included.
    RebuildDirty();
    for (auto& dp : datas_) {
        NavData& d = *dp;
        if (!d.active || !d.crowd) continue;
        for (NavMeshAgent* a : d.agents) PrepareAgent(d, *a);
        // Held before the update so that neighbours avoid the obstacle where it is now, and again
        // after it to undo any push the update gave.
        HoldBlockers(d);
        // With no time passed the crowd is not advanced, but settings and outside moves are still
        // taken over.
        if (dt > 0.f) d.crowd->update(dt, nullptr);
        HoldBlockers(d);
        for (NavMeshAgent* a : d.agents) FinishAgent(d, *a, dt);
    }
}

}  // namespace engine::nav
