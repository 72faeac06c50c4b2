#pragma once
// Small geometry for navigation tests: floors and boxes as triangles facing outward.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace nav_test {

struct Geometry {
    std::vector<engine::Vector3> vertices;
    std::vector<int> indices;

    // Quad a, b, c, d, wound so that cross(b - a, c - a) points out of the side it faces.
    void Quad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d) {
        int i = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    Geometry& Floor(float x0, float z0, float x1, float z1, float y = 0.f) {
        Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
        return *this;
    }
    Geometry& Box(engine::Vector3 lo, engine::Vector3 hi) {
        using engine::Vector3;
        Vector3 p[8];
        for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Quad(p[2], p[6], p[7], p[3]);  // top
        Quad(p[0], p[1], p[5], p[4]);  // bottom
        Quad(p[0], p[2], p[3], p[1]);  // -z
        Quad(p[4], p[5], p[7], p[6]);  // +z
        Quad(p[0], p[4], p[6], p[2]);  // -x
        Quad(p[1], p[3], p[7], p[5]);  // +x
        return *this;
    }
};

inline engine::NavMeshSurface* BuildSurface(const Geometry& g, const char* name = "Surface") {
    auto* o = engine::Object::Create(name);
    auto* s = o->AddComponent<engine::NavMeshSurface>();
    s->SetGeometry(g.vertices, g.indices);
    s->BuildNavMesh();
    return s;
}

inline engine::NavMeshAgent* MakeAgent(engine::Vector3 at, const char* name = "Agent") {
    auto* o = engine::Object::Create(name);
    o->transform().SetPosition(at);
    return o->AddComponent<engine::NavMeshAgent>();
}

inline float PathLength(const std::vector<engine::Vector3>& corners) {
    float d = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) d += engine::Vec3::Distance(corners[i - 1], corners[i]);
    return d;
}

}  // namespace nav_test
