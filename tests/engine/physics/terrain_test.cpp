// The terrain collider against the height field it comes from.
#include <memory>

#include "engine/core/Random.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

class TerrainTest : public PhysicsTest {
protected:
    // A rolling 33 x 33 field, 64 x 20 x 64, with its corner at `corner`.
    std::shared_ptr<TerrainData> Rolling() {
        auto d = std::make_shared<TerrainData>();
        d->size = {64, 20, 64};
        d->Resize(33);
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) d->SetHeight(x, z, 0.5f + 0.25f * std::sin(x * 0.4f) * std::cos(z * 0.3f));
        return d;
    }
    TerrainCollider* Terrain(const std::shared_ptr<TerrainData>& d) {
        auto* t = Make("Ground", corner)->AddComponent<TerrainCollider>();
        t->terrainData = d;
        return t;
    }
    // The height a ray straight down finds at world (x, z).
    float RayHeight(float x, float z, RaycastHit* out = nullptr) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({x, 100, z}, {0, -1, 0}, hit, 200.f, LayerMask::GetMask("Default")))
            << x << ", " << z;
        if (out) *out = hit;
        return hit.point.y;
    }
    Vector3 corner{10, -3, -5};
};

TEST_F(TerrainTest, ARayDownFindsTheFieldsHeight) {
    auto data = Rolling();
    TerrainCollider* t = Terrain(data);
    const float cell = 64.f / 32.f;
    // At the samples the surface is exactly the field (Bullet's rays miss the far border lines).
    for (int z = 0; z < 32; z += 4)
        for (int x = 0; x < 32; x += 4) {
            float wx = corner.x + x * cell, wz = corner.z + z * cell;
            EXPECT_NEAR(RayHeight(wx, wz), corner.y + data->GetInterpolatedHeight(x / 32.f, z / 32.f), 2e-3f);
        }
    // Between them the collider's two triangles per cell and the field's bilinear blend differ by
    // at most a quarter of the cell's twist (h00 + h11 - h10 - h01).
    Rng rng(7);
    for (int i = 0; i < 200; ++i) {
        float u = rng.Range(0.f, 0.999f), v = rng.Range(0.f, 0.999f);
        int cx = std::min(static_cast<int>(u * 32), 31), cz = std::min(static_cast<int>(v * 32), 31);
        float twist = (data->GetHeight(cx, cz) + data->GetHeight(cx + 1, cz + 1) - data->GetHeight(cx + 1, cz) -
                       data->GetHeight(cx, cz + 1)) *
                      data->size.y;
        RaycastHit hit;
        float h = RayHeight(corner.x + u * 64.f, corner.z + v * 64.f, &hit);
        EXPECT_NEAR(h, corner.y + data->GetInterpolatedHeight(u, v), std::fabs(twist) * 0.25f + 2e-3f)
            << u << ", " << v;
        EXPECT_EQ(hit.collider, t);
        EXPECT_GT(hit.normal.y, 0.5f);
    }
    EXPECT_FALSE(Physics::Raycast({corner.x - 1, 100, corner.z + 5}, {0, -1, 0})) << "off the field";
}

TEST_F(TerrainTest, EditsToTheFieldAreSeenNextFrame) {
    auto data = Rolling();
    Terrain(data);
    Step();
    float before = RayHeight(corner.x + 32, corner.z + 32);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) data->SetHeight(x, z, 0.1f);
    Step();
    EXPECT_NEAR(RayHeight(corner.x + 32, corner.z + 32), corner.y + 2.f, 1e-3f);
    EXPECT_NE(before, corner.y + 2.f);
}

TEST_F(TerrainTest, AuthoredFieldsAndBadData) {
    auto* authored = Make("Authored", {0, 0, 0})->AddComponent<TerrainCollider>();
    authored->heightmapResolution = 2;
    authored->size = {10, 4, 10};
    authored->heights = {0, 0.5f, 0.5f, 1};  // rises toward +x and +z
    Step();
    EXPECT_NEAR(RayHeight(0, 0), 0.f, 1e-3f);
    EXPECT_NEAR(RayHeight(9.99f, 9.99f), 4.f * 0.999f, 1e-2f);

    auto bad = std::make_shared<TerrainData>();
    bad->heightmapResolution = 4;
    bad->heights = {0.f, 0.f};  // too few samples
    auto* broken = Make("Broken", {50, 0, 0})->AddComponent<TerrainCollider>();
    broken->terrainData = bad;
    Step();
    EXPECT_FALSE(broken->inWorld());
    EXPECT_TRUE(Log::Contains("[TerrainCollider]"));
    EXPECT_FALSE(Physics::Raycast({51, 10, 1}, {0, -1, 0}));
}

TEST_F(TerrainTest, AControllerWalksOverTheField) {
    auto data = Rolling();
    Terrain(data);
    auto* cc = Controller("Hero", {corner.x + 8, corner.y + 20, corner.z + 8});
    cc->gameObject()->layer = 1;  // out of the way of the ground rays
    cc->slopeLimit = 60.f;
    Walk(cc, {0, -10, 0}, 1.0);
    ASSERT_TRUE(cc->isGrounded());
    Walk(cc, {3, 0, 3}, 3.0);
    Vector3 p = cc->transform().position();
    EXPECT_GT(p.x, corner.x + 14.f);
    EXPECT_TRUE(cc->isGrounded());
    // Standing on the surface: the capsule's lowest point rests on it (within the skin).
    float ground = RayHeight(p.x, p.z);
    EXPECT_GT(p.y, ground - 0.05f);
    EXPECT_LT(p.y, ground + 0.5f);
}
