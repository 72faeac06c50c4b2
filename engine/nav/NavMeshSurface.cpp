/*
 * Turns a component's settings and a set of triangles into a navigation mesh and gives it to the
 * shared navigation world, keyed by the component's address. A build makes the settings usable,
 * works out the area, gathers triangles unless some were set by hand, then calls World::Build and
 * World::SetData. The built_ flag ties the rest together: enabling, disabling, removal and
 * destruction reach the world only while a successful build is on record.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

ENGINE_ENUM_NAMES(engine::CollectObjects, "All", "Volume", "Children");
ENGINE_ENUM_NAMES(engine::NavMeshCollectGeometry, "RenderMeshes", "PhysicsColliders");

namespace engine {

ENGINE_REGISTER(NavMeshSurface) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("agentSlope", &NavMeshSurface::agentSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("tileSize", &NavMeshSurface::tileSize)
        .Field("minRegionArea", &NavMeshSurface::minRegionArea)
        .Field("collectObjects", &NavMeshSurface::collectObjects)
        .Field("center", &NavMeshSurface::center)
        .Field("size", &NavMeshSurface::size)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Field("useGeometry", &NavMeshSurface::useGeometry)
        .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
        .Method("RemoveData", &NavMeshSurface::RemoveData);
}

NavMeshSurface::GeometrySource NavMeshSurface::geometrySource = &Physics::CollectStaticGeometry;

namespace {

// std::clamp lets NaN through, so non-finite values are caught first. With the agentSlope limits,
// 120 becomes 89 and NaN becomes the fallback 45.
float Sane(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

// The world box around the Volume box of the surface's object (turned and scaled with it).
Bounds VolumeBounds(const Transform& t, const Vector3& center, const Vector3& size) {
    Vector3 h = glm::abs(size) * 0.5f;
    // Starts as a box of no size at the transformed centre, so growing it by the corners adds no
    // space that the turned box does not reach.
    Bounds b{t.TransformPoint(center), Vector3(0.f)};
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 5 (binary 101) gives +x, -y, +z.
        Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        b.Encapsulate(t.TransformPoint(center + corner));
    }
    return b;
}

// The box around the colliders on the object and below it (in the collision world now).
bool ChildrenBounds(Object& root, Bounds& out) {
    bool any = false;
    for (Collider* c : root.GetComponentsInChildren<Collider>()) {
        if (!c->inWorld() || c->isTrigger) continue;
        Bounds b = c->bounds();
        // The first box overwrites out because the caller passes in its huge default area;
        // encapsulating into that would leave it huge.
        if (!any) out = b;
        else out.Encapsulate(b);
        any = true;
    }
    return any;
}

}  // namespace

NavMeshSurface::~NavMeshSurface() {
    // The world finds data by this address, so an entry left behind would name an owner that no
    // longer exists.
    if (built_) nav::World::Get().SetData(this, nullptr, false);
}

void NavMeshSurface::SetGeometry(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // The flag decides, not the list sizes: empty lists set here still replace the geometry
    // source.
    ownGeometry_ = true;
}

void NavMeshSurface::ClearGeometry() {
    vertices_.clear();
    indices_.clear();
    ownGeometry_ = false;
}

void NavMeshSurface::BuildNavMesh() {
    auto& w = nav::World::Get();
    nav::BuildSettings s;
    s.agentRadius = Sane(agentRadius, 0.f, 50.f, 0.5f);
    s.agentHeight = Sane(agentHeight, 0.1f, 100.f, 2.f);
    s.agentClimb = Sane(agentClimb, 0.f, 100.f, 0.75f);
    s.agentSlope = Sane(agentSlope, 0.f, 89.f, 45.f);
    s.cellSize = Sane(cellSize, 0.02f, 10.f, 1.f / 6.f);
    s.cellHeight = Sane(cellHeight, 0.01f, 10.f, 0.1f);
    s.tileSize = std::clamp(tileSize, 16, 1024);
    s.minRegionArea = Sane(minRegionArea, 0.f, 1e6f, 2.f);

    // Tells World::Build whether to cut triangles to the area. For All the big box only serves the
    // geometry source, and Build gets no bounds.
    bool clip = false;
    Bounds area{Vec3::zero, Vector3(1e7f)};
    if (collectObjects == CollectObjects::Volume) {
        area = VolumeBounds(transform(), center, size);
        clip = true;
    } else if (collectObjects == CollectObjects::Children) {
        clip = ChildrenBounds(*gameObject(), area);
        if (!clip) area = {};  // nothing below: an empty area gathers nothing
    }
    std::vector<Vector3> gathered;
    std::vector<int> gatheredIndices;
    // Pointers let hand-set triangles be used without copying them.
    const std::vector<Vector3>* verts = &vertices_;
    const std::vector<int>* idx = &indices_;
    if (!ownGeometry_) {
        verts = &gathered;
        idx = &gatheredIndices;
        try {
            if (geometrySource && (collectObjects != CollectObjects::Children || clip))
                geometrySource(area, layerMask, gathered, gatheredIndices);
        } catch (const std::exception& e) {
            Log::Error("[NavMeshSurface] '" + name() + "': reading the geometry failed: " + e.what());
            // The source may have filled part of the lists before it threw. Emptying them keeps
            // half a scene from being built.
            gathered.clear();
            gatheredIndices.clear();
        }
    }
    std::string error;
    auto data = w.Build(s, *verts, *idx, clip ? &area : nullptr, &error);
    if (!data) {
        Log::Warning("[NavMeshSurface] '" + name() + "': " + error + "; no navigation mesh was built.");
        // A failed build also drops the mesh from an earlier build, so the surface does not keep
        // one that no longer matches its settings.
        w.SetData(this, nullptr, false);
        built_ = false;
        return;
    }
    // A disabled surface can build too: its data is stored inactive until OnEnable switches it on.
    w.SetData(this, std::move(data), isActiveAndEnabled());
    built_ = true;
}

void NavMeshSurface::RemoveData() {
    if (built_) nav::World::Get().SetData(this, nullptr, false);
    built_ = false;
}

bool NavMeshSurface::hasData() const { return built_ && nav::World::Get().HasData(this); }

void NavMeshSurface::OnEnable() {
    if (built_) nav::World::Get().SetActive(this, true);
}
void NavMeshSurface::OnDisable() {
    if (built_) nav::World::Get().SetActive(this, false);
}
// RemoveData clears built_, so the destructor that runs later does not go to the world again.
void NavMeshSurface::OnDestroy() { RemoveData(); }

}  // namespace engine
