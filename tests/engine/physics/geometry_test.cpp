// The static geometry handed to the navigation mesh builder.
#include <memory>

#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

// Builds scenes of colliders, has Physics::CollectStaticGeometry turn an area of them into a
// vertex list and index triples, and judges the result through Mesh. Mesh derives centroids and
// normals from the triples, and In() uses the centroids to assign triangles to the object whose
// box they fall in. The first test checks which colliders contribute and that their triangles face
// outward. The second checks that terrain cells are cut to the area and share their vertices.
struct Mesh {
    std::vector<Vector3> v;
    std::vector<int> t;
    Vector3 Centroid(size_t tri) const {
        return (v[static_cast<size_t>(t[tri * 3])] + v[static_cast<size_t>(t[tri * 3 + 1])] +
                v[static_cast<size_t>(t[tri * 3 + 2])]) /
               3.f;
    }
    // The direction comes from the winding: a, b, c turn so that cross(b - a, c - a) is the front.
    // Swapping two indices of a triple flips it, which is what the facing checks detect.
    Vector3 Normal(size_t tri) const {
        const Vector3 &a = v[static_cast<size_t>(t[tri * 3])], &b = v[static_cast<size_t>(t[tri * 3 + 1])],
                      &c = v[static_cast<size_t>(t[tri * 3 + 2])];
        return Vec3::Normalized(glm::cross(b - a, c - a));
    }
    size_t Triangles() const { return t.size() / 3; }
    // Triangles whose centroid lies in the box.
    std::vector<size_t> In(const Bounds& b) const {
        std::vector<size_t> out;
        for (size_t i = 0; i < Triangles(); ++i)
            if (b.Contains(Centroid(i))) out.push_back(i);
        return out;
    }
};

// `half` reaches from the centre to each side, so 1.6 gives a box 3.2 wide. Objects 10 apart
// therefore never share a triangle.
Bounds Around(const Vector3& c, float half) { return {c, Vector3(half)}; }

}  // namespace

class GeometryTest : public PhysicsTest {};

TEST_F(GeometryTest, SolidStaticCollidersAreCollectedFacingOutward) {
    // "Hidden" is the ninth name, so it is layer 8, the number passed for the "Masked" box below.
    LayerMask::SetNames({"Default", "", "", "", "", "", "", "", "Hidden"});
    Box("Solid", {0, 1, 0}, {2, 2, 2});
    Box("Turned", {10, 1, 0}, {2, 2, 2})->transform().SetEulerAngles({0, 30, 0});
    Sphere("Ball", {20, 1, 0}, 1.f);
    Make("Pillar", {30, 1, 0})->AddComponent<CapsuleCollider>();
    auto* mesh = Make("Ramp", {40, 0, 0})->AddComponent<MeshCollider>();
    // An open sheet rising towards +Z. Its first triangle has edges (0, 1, 2) and (2, 1, 2), whose
    // cross product (0, 4, -2) points up.
    mesh->SetMesh({{-1, 0, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
    auto* hull = Make("Hull", {50, 1, 0})->AddComponent<MeshCollider>();
    hull->mesh = "Cube";
    hull->convex = true;
    auto* kinematic = Box("Door", {60, 1, 0}, {2, 2, 2});
    // A kinematic body still counts as static geometry here, while the "Crate" body, left
    // non-kinematic, does not.
    kinematic->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    // Left out:
    Box("Zone", {70, 1, 0}, {2, 2, 2}, true);
    Box("Crate", {80, 1, 0}, {2, 2, 2})->gameObject()->AddComponent<Rigidbody>();
    Controller("Hero", {90, 0, 0});
    Box("Off", {100, 1, 0}, {2, 2, 2})->SetEnabled(false);
    Box("Masked", {110, 1, 0}, {2, 2, 2}, false, 8);
    Box("Outside", {0, 1, 50}, {2, 2, 2});

    Mesh m;
    Physics::CollectStaticGeometry(Bounds::FromMinMax({-5, -5, -5}, {120, 5, 5}), ~LayerMask::GetMask("Hidden"), m.v,
                                   m.t);
    // Checked before the indices are used, because Centroid and Normal look them up without a
    // range check.
    for (int i : m.t) ASSERT_TRUE(i >= 0 && static_cast<size_t>(i) < m.v.size());
    struct Case {
        const char* name;
        Vector3 center;
        bool included;
        size_t exactTriangles;  // 0: an approximation, any number
    };
    // Twelve is six cube faces of two triangles. The ramp's centre lies below its surface, so that
    // "outward" means upward for a sheet without an inside.
    const Case cases[] = {
        {"Solid", {0, 1, 0}, true, 12},  {"Turned", {10, 1, 0}, true, 12},  {"Ball", {20, 1, 0}, true, 0},
        {"Pillar", {30, 1, 0}, true, 0}, {"Ramp", {40, -0.5f, 0}, true, 2}, {"Hull", {50, 1, 0}, true, 12},
        {"Door", {60, 1, 0}, true, 12},  {"Zone", {70, 1, 0}, false, 0},    {"Crate", {80, 1, 0}, false, 0},
        {"Hero", {90, 1, 0}, false, 0},  {"Off", {100, 1, 0}, false, 0},    {"Masked", {110, 1, 0}, false, 0},
    };
    size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tris = m.In(Around(c.center, 1.6f));
        total += tris.size();
        if (!c.included) {
            EXPECT_TRUE(tris.empty());
            continue;
        }
        if (c.exactTriangles)
            EXPECT_EQ(tris.size(), c.exactTriangles);
        else
            EXPECT_GE(tris.size(), 20u);
        for (size_t i : tris) {
            Vector3 out = m.Centroid(i) - c.center;
            EXPECT_GT(glm::dot(m.Normal(i), out), 0.f) << "triangle " << i << " faces inward";
        }
    }
    // The per-object counts must add up to the whole mesh. A triangle from "Outside", at z = 50,
    // would be in no case's box and show up only here.
    EXPECT_EQ(total, m.Triangles()) << "nothing from outside the area";
    LayerMask::ResetNames();
}

TEST_F(GeometryTest, TerrainGivesSharedVerticesFacingUp) {
    auto d = std::make_shared<TerrainData>();
    d->size = {16, 4, 16};
    d->Resize(9);  // 8 x 8 cells of 2 x 2
    // Neighbouring samples differ, for example 0 at (0, 0) and 0.2 at (1, 0), so a vertex taken
    // from the wrong sample gets a wrong height.
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x) d->SetHeight(x, z, 0.1f * static_cast<float>((x * 7 + z * 3) % 5));
    auto* t = Make("Ground", {-8, 0, -8})->AddComponent<TerrainCollider>();
    t->terrainData = d;
    Mesh m;
    // Cells with x in [-4, 4] and z in [0, 4]: 4 x 2 cells, with the touching ones around them.
    Physics::CollectStaticGeometry(Bounds::FromMinMax({-3.9f, -10, 0.1f}, {3.9f, 10, 3.9f}), Physics::AllLayers, m.v,
                                   m.t);
    EXPECT_EQ(m.Triangles(), 4u * 2u * 2u);
    // Without sharing, 16 triangles would bring 48 vertices instead of 15.
    EXPECT_EQ(m.v.size(), 5u * 3u) << "each sample once";
    for (size_t i = 0; i < m.Triangles(); ++i) EXPECT_GT(m.Normal(i).y, 0.f);
    // Every vertex is a sample of the field.
    for (const Vector3& p : m.v) {
        // Undoes the object's offset of -8 and the size of 16: x = -4 becomes 0.25, which is
        // sample 2 of the 8 steps.
        float nx = (p.x + 8.f) / 16.f, nz = (p.z + 8.f) / 16.f;
        EXPECT_NEAR(p.y, d->GetInterpolatedHeight(nx, nz), 1e-4f);
    }
}
