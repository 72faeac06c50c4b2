/*
 * Builds indexed triangle meshes for a set of named primitives, and capsules and boxes of free
 * size. Round shapes start as a radius and height profile, which is spun around Y into rings and
 * joined by triangles; boxes are assembled from corner and face tables. Both kinds are then wound
 * outward by comparing each triangle with an inner point. The shape functions append to the
 * caller's arrays and index from the current vertex count, so several shapes can share one mesh,
 * while the lookup by name empties the arrays first.
 */
#include "engine/physics/PrimitiveMeshes.h"

namespace engine::primitive_meshes {
namespace {

// Makes every triangle appended since `first` face away from `inside` (all our primitives are
// convex, so the direction from an inner point decides).
void FaceOutward(const std::vector<Vector3>& v, std::vector<int>& t, size_t first, const Vector3& inside) {
    for (size_t i = first; i + 2 < t.size(); i += 3) {
        const Vector3 &a = v[static_cast<size_t>(t[i])], &b = v[static_cast<size_t>(t[i + 1])],
                      &c = v[static_cast<size_t>(t[i + 2])];
        Vector3 n = glm::cross(b - a, c - a);
        // With `inside` at the origin, a triangle centred at (0, 1, 0) whose normal is (0, -2, 0)
        // gives -2, so two corners swap and the normal turns to (0, 2, 0).
        if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) std::swap(t[i + 1], t[i + 2]);
    }
}

// A surface of revolution around Y from a profile of (radius, height) points, top to bottom; a
// radius of 0 makes a single pole vertex.
void Lathe(const std::vector<Vector2>& profile, int segments, std::vector<Vector3>& v, std::vector<int>& t) {
    size_t firstTri = t.size();
    // Index of each profile point's first vertex, since poles add one vertex and rings add
    // `segments`.
    std::vector<int> ringStart(profile.size());
    std::vector<bool> pole(profile.size());
    for (size_t r = 0; r < profile.size(); ++r) {
        ringStart[r] = static_cast<int>(v.size());
        pole[r] = profile[r].x <= 0.f;
        if (pole[r]) {
            v.push_back({0.f, profile[r].y, 0.f});
            continue;
        }
        for (int s = 0; s < segments; ++s) {
            float a = 2.f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            v.push_back({profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)});
        }
    }
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        int a0 = ringStart[r], b0 = ringStart[r + 1];
        for (int s = 0; s < segments; ++s) {
            // The last segment wraps to the first vertex: with 16 segments, s = 15 joins 15 to 0,
            // so no seam vertices are duplicated.
            int s1 = (s + 1) % segments;
            // Two neighbouring poles span only a line, which has no area to cover.
            if (pole[r] && pole[r + 1]) continue;
            if (pole[r]) {
                t.insert(t.end(), {a0, b0 + s, b0 + s1});
            } else if (pole[r + 1]) {
                t.insert(t.end(), {a0 + s, b0, a0 + s1});
            } else {
                t.insert(t.end(), {a0 + s, b0 + s, b0 + s1});
                t.insert(t.end(), {a0 + s, b0 + s1, a0 + s1});
            }
        }
    }
    // The origin must lie inside the profile for this test to hold, so shapes are built centred
    // and turned afterwards.
    FaceOutward(v, t, firstTri, {0.f, 0.f, 0.f});
}

}  // namespace

void Capsule(float radius, float halfLength, int axis, int segments, int ringsPerEnd, std::vector<Vector3>& vertices,
             std::vector<int>& triangles) {
    std::vector<Vector2> profile;
    // At least one ring step per end, because the count divides the latitude below.
    ringsPerEnd = std::max(ringsPerEnd, 1);
    for (int i = 0; i <= ringsPerEnd; ++i) {  // top end: pole down to the equator
        float lat = 0.5f * Mathf::PI * (1.f - static_cast<float>(i) / static_cast<float>(ringsPerEnd));
        profile.push_back({radius * std::cos(lat), halfLength + radius * std::sin(lat)});
    }
    // With halfLength 0 both equators coincide, so the second is skipped to avoid zero-height
    // triangles. Six rings then give 7 + 6 = 13 profile points, and 16 segments make 11 * 16 + 2 =
    // 178 vertices.
    for (int i = halfLength > 0.f ? 0 : 1; i <= ringsPerEnd; ++i) {  // bottom end
        float lat = -0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(ringsPerEnd);
        profile.push_back({radius * std::cos(lat), -halfLength + radius * std::sin(lat)});
    }
    // The cosine of a rounded quarter turn need not be exactly 0; setting it makes Lathe close
    // both ends with one vertex.
    profile.front().x = 0.f;
    profile.back().x = 0.f;
    size_t first = vertices.size();
    Lathe(profile, segments, vertices, triangles);
    if (axis == 0 || axis == 2)
        for (size_t i = first; i < vertices.size(); ++i) {
            Vector3 p = vertices[i];
            // Y becomes the axis; the permutation keeps the handedness, so the winding holds.
            vertices[i] = axis == 0 ? Vector3(p.y, p.z, p.x) : Vector3(p.z, p.x, p.y);
        }
}

void Box(const Vector3& c, const Vector3& hx, const Vector3& hy, const Vector3& hz, std::vector<Vector3>& v,
         std::vector<int>& t) {
    int base = static_cast<int>(v.size());
    // Bits 0, 1 and 2 of i pick the sign along hx, hy and hz: corner 5 is c + hx - hy + hz.
    for (int i = 0; i < 8; ++i) v.push_back(c + ((i & 1) ? hx : -hx) + ((i & 2) ? hy : -hy) + ((i & 4) ? hz : -hz));
    // Corners run around each face's edge, so the two triangles made from 0-1-2 and 0-2-3 cover it
    // without overlap. Their direction may vary, as FaceOutward settles it.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    size_t first = t.size();
    for (auto& f : faces) {
        t.insert(t.end(), {base + f[0], base + f[1], base + f[2]});
        t.insert(t.end(), {base + f[0], base + f[2], base + f[3]});
    }
    FaceOutward(v, t, first, c);
}

bool Build(std::string_view name, std::vector<Vector3>& v, std::vector<int>& t) {
    // Cleared before the name is checked, so an unknown name returns false with both arrays empty.
    v.clear();
    t.clear();
    if (name == "Cube") {
        Box({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, v, t);
    } else if (name == "Sphere") {
        Capsule(0.5f, 0.f, 1, 16, 6, v, t);
    } else if (name == "Capsule") {
        Capsule(0.5f, 0.5f, 1, 16, 4, v, t);
    } else if (name == "Cylinder") {
        Lathe({{0.f, 1.f}, {0.5f, 1.f}, {0.5f, -1.f}, {0.f, -1.f}}, 16, v, t);
    } else if (name == "Plane") {
        // The flat shapes have no inside, so their index order alone sets the facing. Here the
        // first triangle's cross product is (0, 100, 0), which points up.
        v = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
        t = {0, 1, 2, 0, 2, 3};
    } else if (name == "Quad") {
        v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        t = {0, 2, 1, 0, 3, 2};
    } else {
        return false;
    }
    return true;
}

}  // namespace engine::primitive_meshes
