/*
 * Answers point, path, ray and edge queries against the loaded navigation meshes. Each query first
 * flushes the world, so pending changes are applied before anything is read, and then rejects
 * non-finite input, which would spread through the distance arithmetic. SamplePosition compares
 * the active meshes itself through NearestInSphere; the other three let the world find the mesh
 * nearest to the start and go on from that snapped point and its polygon. Results are reset before
 * the first early return, so a failed call does not show an older answer.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DetourCommon.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Nearest point by straight-line distance over every polygon the search box touches.
class NearestInSphere : public dtPolyQuery {
public:
    NearestInSphere(const dtNavMeshQuery& q, const float* center) : q_(q) { dtVcopy(center_, center); }
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            // The closest point lies over the polygon's outline, so the distance across the ground to
            // the outline's box bounds it from below: a polygon whose box is already farther than the
            // best point found skips the costly search over its detail triangles. The slack keeps
            // rounding from skipping a polygon that would have won.
            if (tile && BoxFartherThanBest(*tile, *polys[i])) continue;
            float pt[3];
            if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, pt, nullptr))) continue;
            float d = dtVdistSqr(pt, center_);
            // Strictly closer wins, so of two polygons at the same distance the one processed
            // first is kept.
            if (d < bestDistSqr) {
                bestDistSqr = d;
                best = refs[i];
                area = polys[i]->getArea();
                dtVcopy(point, pt);
            }
        }
    }
    float bestDistSqr = std::numeric_limits<float>::max();
    dtPolyRef best = 0;
    unsigned char area = 0;
    float point[3] = {};

private:
    bool BoxFartherThanBest(const dtMeshTile& tile, const dtPoly& poly) const {
        // Without a best point there is nothing to beat yet, so the vertex loop is skipped.
        if (bestDistSqr == std::numeric_limits<float>::max()) return false;
        float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
        for (int v = 0; v < poly.vertCount; ++v) {
            const float* p = &tile.verts[poly.verts[v] * 3];
            minX = std::min(minX, p[0]);
            maxX = std::max(maxX, p[0]);
            minZ = std::min(minZ, p[2]);
            maxZ = std::max(maxZ, p[2]);
        }
        // Each gap is zero while the centre lies between the box's sides. With a centre at x = 5
        // and a box from 7 to 9, dx is max(2, -4, 0) = 2; with dz = 0 the squared distance is 4,
        // so the polygon is skipped if the best so far is 1.
        const float dx = std::max({minX - center_[0], center_[0] - maxX, 0.f});
        const float dz = std::max({minZ - center_[2], center_[2] - maxZ, 0.f});
        return dx * dx + dz * dz > bestDistSqr * 1.001f + 1e-4f;
    }

    const dtNavMeshQuery& q_;
    float center_[3];
};

void Miss(NavMeshHit& hit) { hit = NavMeshHit{}; }

}  // namespace

uint64_t NavMesh::Version() {
    auto& w = nav::World::Get();
    w.Flush();
    return w.changes();
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    Miss(hit);
    auto& w = nav::World::Get();
    w.Flush();
    // The negated comparison makes a NaN distance fail along with negative ones.
    if (!Finite(sourcePosition) || !(maxDistance >= 0.f)) return false;
    // An infinite distance is allowed; the cap keeps the box extents and r * r finite.
    float r = std::min(maxDistance, 1e6f);
    float c[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z}, ext[3] = {r, r, r};
    dtQueryFilter f = nav::MakeFilter(areaMask);
    float bestD = std::numeric_limits<float>::max();
    for (auto& d : w.datas()) {
        if (!d->active) continue;
        NearestInSphere q(*d->query, c);
        d->query->queryPolygons(c, ext, &f, &q);
        // queryPolygons searches a box, whose corners reach beyond the sphere. With r = 2, a point
        // 1.5 off on each axis is inside the box, but its squared distance 6.75 exceeds 4 and is
        // refused.
        if (q.best && q.bestDistSqr <= r * r && q.bestDistSqr < bestD) {
            bestD = q.bestDistSqr;
            hit.position = {q.point[0], q.point[1], q.point[2]};
            hit.normal = Vec3::up;
            hit.distance = std::sqrt(q.bestDistSqr);
            hit.mask = 1 << q.area;
            hit.hit = true;
        }
    }
    return hit.hit;
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
    path.ClearCorners();
    auto& w = nav::World::Get();
    w.Flush();
    if (!Finite(sourcePosition) || !Finite(targetPosition)) return false;
    dtQueryFilter f = nav::MakeFilter(areaMask);
    float s[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z}, pt[3];
    float t[3] = {targetPosition.x, targetPosition.y, targetPosition.z};
    dtPolyRef ref = 0;
    // The start is replaced by its nearest mesh point pt; the target is handed on as given.
    nav::NavData* d = w.FindNearest(s, nav::kPlaceExtents, f, ref, pt);
    if (!d) return false;
    return w.CalculatePath(*d, ref, pt, t, f, path);
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask) {
    Miss(hit);
    auto& w = nav::World::Get();
    w.Flush();
    if (!Finite(sourcePosition) || !Finite(targetPosition)) return false;
    dtQueryFilter f = nav::MakeFilter(areaMask);
    float s[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z}, start[3];
    float e[3] = {targetPosition.x, targetPosition.y, targetPosition.z};
    dtPolyRef ref = 0;
    nav::NavData* d = w.FindNearest(s, nav::kPlaceExtents, f, ref, start);
    if (!d) {
        hit.position = sourcePosition;
        hit.distance = 0.f;
        hit.hit = true;
        return true;
    }
    float tHit = 0.f, normal[3] = {0, 0, 0};
    dtPolyRef visited[256];
    int nVisited = 0;
    if (dtStatusFailed(d->query->raycast(ref, start, e, &f, &tHit, normal, visited, &nVisited, 256)) || nVisited == 0)
        return false;
    const dtPolyRef last = visited[nVisited - 1];
    float p[3];
    // Detour sets tHit to the largest float when the ray reaches its end, and otherwise to the
    // fraction travelled: from x = 0 to x = 10, tHit = 0.3 puts p at x = 3.
    bool blocked = tHit <= 1.f;
    if (blocked)
        dtVlerp(p, start, e, tHit);
    else
        dtVcopy(p, e);
    // The ray runs across the ground plane, so p[1] is only a guess from the end points and is
    // replaced by the surface height of the last polygon. If that lookup fails, the polygon's
    // closest point is used, which may also shift p sideways.
    float h = p[1];
    if (dtStatusSucceed(d->query->getPolyHeight(last, p, &h)))
        p[1] = h;
    else
        d->query->closestPointOnPoly(last, p, p, nullptr);
    hit.position = {p[0], p[1], p[2]};
    hit.normal = {normal[0], normal[1], normal[2]};
    // Measured from the snapped start, not from sourcePosition.
    hit.distance = std::sqrt(dtVdistSqr(start, p));
    unsigned char area = 0;
    d->mesh->getPolyArea(last, &area);
    hit.mask = 1 << area;
    hit.hit = blocked;
    return blocked;
}

bool NavMesh::FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask) {
    Miss(hit);
    auto& w = nav::World::Get();
    w.Flush();
    if (!Finite(sourcePosition)) return false;
    dtQueryFilter f = nav::MakeFilter(areaMask);
    float s[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z}, start[3];
    dtPolyRef ref = 0;
    nav::NavData* d = w.FindNearest(s, nav::kPlaceExtents, f, ref, start);
    if (!d) return false;
    float dist = 0.f, pos[3], normal[3];
    if (dtStatusFailed(d->query->findDistanceToWall(ref, start, 100.f, &f, &dist, pos, normal))) return false;
    // With no wall inside the radius Detour reports the radius itself, and pos holds no edge
    // point.
    if (dist >= 100.f) return false;
    hit.position = {pos[0], pos[1], pos[2]};
    hit.normal = {normal[0], normal[1], normal[2]};
    hit.distance = dist;
    unsigned char area = 0;
    d->mesh->getPolyArea(ref, &area);
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

}  // namespace engine
