/*
 * Builds the vertex and index lists of the primitive shapes in plain memory. MakeShape and
 * MakeBoxFaces each start from an empty Shape and pass it to the builders, which append to it. The
 * builders add vertices first and name them by the index Add returns, since Tri reads the
 * positions back to settle a triangle's winding. Faces that meet at a hard edge get vertices of
 * their own there, because a vertex holds a single normal.
 */
#include "app/frontend/Shapes.h"

#include <cmath>

namespace ashgrove::frontend {

using engine::Vector3;

namespace {

// Segments around the axis and rings from pole to pole.
struct Detail {
    // Both counts of rings in use, 8 and 16, are even: Sphere splits a capsule at row rings / 2,
    // which is the equator only for an even count.
    int segments, rings;
};

uint32_t Add(Shape& s, const Vector3& p, const Vector3& n) {
    s.vertices.push_back({p, n});
    return static_cast<uint32_t>(s.vertices.size() - 1);
}

// Adds the triangle with its winding turned, when needed, so that its face looks along `out`.
void Tri(Shape& s, uint32_t a, uint32_t b, uint32_t c, const Vector3& out) {
    // The reference stays valid because nothing is added to the vertices here. If the cross
    // product points against `out`, swapping b and c reverses it, so callers may give the corners
    // in either order.
    const Vector3& pa = s.vertices[a].position;
    Vector3 n = glm::cross(s.vertices[b].position - pa, s.vertices[c].position - pa);
    if (glm::dot(n, out) < 0.f) std::swap(b, c);
    s.indices.insert(s.indices.end(), {a, b, c});
}

void Box(Shape& s, unsigned faces) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.f, -1.f}) {
            // Bit a * 2 is the positive side of axis a and the next bit the negative one: a = 1
            // with sign -1 tests bit 3, the face looking down.
            if (!((faces >> (a * 2 + (sign < 0.f ? 1 : 0))) & 1u)) continue;
            Vector3 n = axes[a] * sign;
            // The other two axes, taken cyclically, span the face. Its corners i0 to i3 go round
            // the edge, so i0-i2 is a diagonal and the two triangles cover the square without
            // overlap.
            Vector3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            Vector3 c = n * 0.5f;
            uint32_t i0 = Add(s, c - u * 0.5f - v * 0.5f, n), i1 = Add(s, c + u * 0.5f - v * 0.5f, n);
            uint32_t i2 = Add(s, c + u * 0.5f + v * 0.5f, n), i3 = Add(s, c - u * 0.5f + v * 0.5f, n);
            Tri(s, i0, i1, i2, n);
            Tri(s, i0, i2, i3, n);
        }
}

// A ring band of a surface of revolution about Y: `rings` + 1 rows of (radius, y, normal) profile
// points.
template <class Profile>
void Revolve(Shape& s, const Detail& d, int rows, Profile profile) {
    // Each row has segments + 1 vertices: the last repeats the first at a full turn, so the quads
    // can use k + 1 without wrapping. With 24 segments the stride is 25, and the vertex below
    // number 3 is number 28.
    const int kSegments = d.segments;
    uint32_t base = static_cast<uint32_t>(s.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        float radius = 0, y = 0, ny = 0, nr = 0;
        profile(r, radius, y, nr, ny);
        for (int k = 0; k <= kSegments; ++k) {
            float a = static_cast<float>(k) / kSegments * 2.f * engine::Mathf::PI;
            float cx = std::cos(a), cz = std::sin(a);
            Add(s, {radius * cx, y, radius * cz}, glm::normalize(Vector3(nr * cx, ny, nr * cz)));
        }
    }
    const uint32_t stride = kSegments + 1;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < kSegments; ++k) {
            uint32_t i0 = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(k);
            uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            Vector3 out = s.vertices[i0].normal + s.vertices[i3].normal;
            // A row of radius exactly 0, as at the north pole, is a single point, so the triangle
            // with an edge on that row has no area and is left out.
            if (s.vertices[i0].position != s.vertices[i1].position) Tri(s, i0, i1, i3, out);
            if (s.vertices[i2].position != s.vertices[i3].position) Tri(s, i0, i3, i2, out);
        }
}

// A disc of radius 0.5 as a fan round a centre vertex. Its rim vertices are separate from the
// side's, as their normals point along the axis.
void Cap(Shape& s, const Detail& d, float y, float sign) {
    const int kSegments = d.segments;
    Vector3 n(0, sign, 0);
    uint32_t c = Add(s, {0, y, 0}, n);
    uint32_t first = static_cast<uint32_t>(s.vertices.size());
    for (int k = 0; k <= kSegments; ++k) {
        float a = static_cast<float>(k) / kSegments * 2.f * engine::Mathf::PI;
        Add(s, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n);
    }
    for (int k = 0; k < kSegments; ++k)
        Tri(s, c, first + static_cast<uint32_t>(k), first + static_cast<uint32_t>(k) + 1, n);
}

void Sphere(Shape& s, const Detail& d, float radius, float yOffsetTop, float yOffsetBottom) {
    const int rows = d.rings;
    // From the north pole to the south pole; the upper half is raised by yOffsetTop, the lower
    // lowered by yOffsetBottom (a capsule's hemispheres), with a duplicate equator row between.
    const float pi = engine::Mathf::PI;
    // With 16 rings a capsule takes 18 rows: 0 to 8 are raised, 9 repeats ring 8 lowered, and the
    // rest follow one behind. The band between rows 8 and 9 becomes the straight side.
    bool split = yOffsetTop != 0.f || yOffsetBottom != 0.f;
    int half = rows / 2;
    Revolve(s, d, split ? rows + 1 : rows, [&](int r, float& rad, float& y, float& nr, float& ny) {
        int rr = r;
        float off = 0.f;
        if (split) {
            if (r <= half)
                off = yOffsetTop;
            else {
                rr = r - 1;
                off = -yOffsetBottom;
            }
        }
        float phi = static_cast<float>(rr) / rows * pi;  // 0 at the north pole
        nr = std::sin(phi);
        ny = std::cos(phi);
        rad = radius * nr;
        y = radius * ny + off;
        // Done after the radius is computed: it clears the rounding left by sin(pi), so a pole's
        // normals point straight along Y.
        if (rr == 0 || rr == rows) nr = 0.f;
    });
}

}  // namespace

Shape MakeBoxFaces(unsigned faces) {
    Shape s;
    Box(s, faces);
    return s;
}

Shape MakeShape(engine::PrimitiveType type, bool coarse) {
    const Detail d = coarse ? Detail{12, 8} : Detail{24, 16};
    Shape s;
    switch (type) {
        case engine::PrimitiveType::Box:
            Box(s, 0x3Fu);
            break;
        case engine::PrimitiveType::Sphere:
            Sphere(s, d, 0.5f, 0.f, 0.f);
            break;
        case engine::PrimitiveType::Capsule:
            Sphere(s, d, 0.5f, 0.5f, 0.5f);
            break;
        case engine::PrimitiveType::Cylinder:
            // The side is one band between y = 1 and y = -1 with level normals; the caps close it.
            Revolve(s, d, 1, [](int r, float& rad, float& y, float& nr, float& ny) {
                rad = 0.5f;
                y = r == 0 ? 1.f : -1.f;
                nr = 1.f;
                ny = 0.f;
            });
            Cap(s, d, 1.f, 1.f);
            Cap(s, d, -1.f, -1.f);
            break;
        case engine::PrimitiveType::Plane: {
            // The fine plane has 11 x 11 vertices one unit apart. The indices below count from 0,
            // which holds because the shape is still empty here.
            const int n = coarse ? 1 : 10;
            Vector3 up(0, 1, 0);
            for (int z = 0; z <= n; ++z)
                for (int x = 0; x <= n; ++x)
                    Add(s, {-5.f + 10.f * static_cast<float>(x) / n, 0.f, -5.f + 10.f * static_cast<float>(z) / n}, up);
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x) {
                    uint32_t i0 = static_cast<uint32_t>(z * (n + 1) + x), i1 = i0 + 1, i2 = i0 + n + 1, i3 = i2 + 1;
                    Tri(s, i0, i1, i3, up);
                    Tri(s, i0, i3, i2, up);
                }
            break;
        }
        case engine::PrimitiveType::Quad: {
            Vector3 n(0, 0, -1);
            uint32_t i0 = Add(s, {-0.5f, -0.5f, 0}, n), i1 = Add(s, {0.5f, -0.5f, 0}, n);
            uint32_t i2 = Add(s, {0.5f, 0.5f, 0}, n), i3 = Add(s, {-0.5f, 0.5f, 0}, n);
            Tri(s, i0, i1, i2, n);
            Tri(s, i0, i2, i3, n);
            break;
        }
        case engine::PrimitiveType::None:
            break;
    }
    return s;
}

}  // namespace ashgrove::frontend
