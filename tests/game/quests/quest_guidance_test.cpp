// The quest arrow's screen marker and the path trail: the marker's edge placement, fade and distance
// text; the trail's particles along a path, its reach, its off regions and its ground layers, and its
// heights following a navigation mesh rebuilt under it.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/Layers.h"
#include "engine/render/ParticleSystem.h"
#include "game/QuestSystem/GorevOku.h"
#include "game/QuestSystem/GorevOkuUI.h"
#include "game/QuestSystem/QuestPathTrailEffect.h"
#include "game/shell/GameManager.h"
#include "tests/engine/nav/nav_test_support.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Vector2;
using engine::Vector3;

TEST(QuestArrow, TheMarkerFadesBetweenItsDistances) {
    struct Case {
        float d, alpha;
    };
    for (const Case c : {Case{15.f, 0.5f}, Case{7.5f, 0.f}, Case{3.f, 0.f}, Case{22.5f, 1.f}, Case{40.f, 1.f}})
        EXPECT_FLOAT_EQ(GorevOku::Opacity(c.d, 7.5f, 22.5f), c.alpha) << c.d;
}

TEST(QuestArrow, TheDistanceTextRoundsHalvesToEven) {
    struct Case {
        float d;
        const char* text;
    };
    for (const Case c :
         {Case{12.5f, "12m"}, Case{13.4f, "13m"}, Case{12.4f, "12m"}, Case{12.6f, "13m"}, Case{13.5f, "14m"}})
        EXPECT_EQ(GorevOku::DistanceText(c.d), c.text) << c.d;
}

TEST(QuestArrow, AnOffScreenTargetSitsOnTheEdgeTowardsIt) {
    const Vector2 screen(1920.f, 1080.f), half(50.f, 50.f);
    // Straight to the right, off screen.
    Vector2 p = GorevOku::KeepOnScreen({5000.f, 540.f, 10.f}, screen, half, 20.f, 50.f);
    EXPECT_NEAR(p.x, 1850.f, 0.01f);
    EXPECT_NEAR(p.y, 540.f, 0.01f);
    // On screen it stays.
    p = GorevOku::KeepOnScreen({700.f, 400.f, 10.f}, screen, half, 20.f, 50.f);
    EXPECT_EQ(p, Vector2(700.f, 400.f));
    // Behind the camera, even at the centre's side, it is on the edge and never in the middle.
    for (const Vector3 behind :
         {Vector3(900.f, 500.f, -5.f), Vector3(1500.f, 300.f, -1.f), Vector3(960.f, 900.f, -2.f)}) {
        p = GorevOku::KeepOnScreen(behind, screen, half, 20.f, 50.f);
        const bool onEdge = std::abs(p.x - 70.f) < 0.5f || std::abs(p.x - 1850.f) < 0.5f ||
                            std::abs(p.y - 100.f) < 0.5f || std::abs(p.y - 1010.f) < 0.5f;
        EXPECT_TRUE(onEdge) << behind.x << ", " << behind.y << " -> " << p.x << ", " << p.y;
    }
}

TEST(QuestArrow, ThePointerTurnsByTheUnsignedAngleToTheTarget) {
    struct Case {
        Vector3 a, b;
        float angle;
    };
    for (const Case c : {Case{{0, 0, 1}, {1, 0, 0}, 90.f}, Case{{0, 0, 1}, {0, 0, -3}, 180.f},
                         Case{{0, 0, 1}, {-1, 0, 1}, 45.f}, Case{{0, 0, 0}, {1, 0, 0}, 0.f}})
        EXPECT_NEAR(GorevOkuUI::Angle(c.a, c.b), c.angle, 1e-3f);
}

class Trail : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        hub = Object::Create("GameManager")->AddComponent<GameManager>();
        beacon = Object::Create("HolyShine");
        hub->HolyShine = beacon;
        player = Object::Create("Player");
        player->tag = "Player";
        hub->oyuncu = player;
        trail = Object::Create("Trail")->AddComponent<QuestPathTrailEffect>();
        Step();
    }
    int Particles() { return trail->GetComponent<engine::ParticleSystem>()->particleCount(); }
    GameManager* hub = nullptr;
    Object* beacon = nullptr;
    Object* player = nullptr;
    QuestPathTrailEffect* trail = nullptr;
};

TEST_F(Trail, AStraightTenMetresGivesThirtyEightFadedParticles) {
    player->transform().SetPosition({0.f, 0.f, 0.f});
    beacon->transform().SetPosition({10.f, 0.f, 0.f});
    Step();
    ASSERT_EQ(Particles(), 38);
    const auto& ps = trail->GetComponent<engine::ParticleSystem>()->particles();
    float nearest = 1e9f, farthest = -1e9f;
    for (const engine::Particle& p : ps) {
        nearest = std::min(nearest, p.position.x);
        farthest = std::max(farthest, p.position.x);
        EXPECT_GT(p.startColor.a, 0.f);
        EXPECT_NEAR(p.remainingLifetime, 1000.f, 0.1f);
    }
    EXPECT_NEAR(nearest, 0.5f, 0.01f);
    EXPECT_NEAR(farthest, 9.75f, 0.01f);
}

TEST_F(Trail, ItStopsAtItsLengthAndWhereItIsOff) {
    struct Case {
        Vector3 player, target;
        bool drawn;
        const char* what;
    };
    const Case cases[] = {{{0, 0, 0}, {2.5f, 0, 0}, false, "2.5 m from the target"},
                          {{0, 0, 0}, {2.6f, 0, 0}, true, "2.6 m from the target"},
                          {{0, 0, 0}, {0.4f, 0, 0}, false, "a path of 0.4 m"},
                          {{2600, 0, 0}, {2650, 0, 0}, false, "the portal-keeper room's region"},
                          {{0, 0, 0}, {0, -1000, 0}, false, "the parked beacon"}};
    for (const Case& c : cases) {
        player->transform().SetPosition(c.player);
        beacon->transform().SetPosition(c.target);
        Step();
        EXPECT_EQ(Particles() > 0, c.drawn) << c.what;
    }
    // 600 particles would cover 150 m: the 65 m limit comes first (steps 0.5 m to 64.75 m from the
    // player; the step at 65 m is faded out).
    player->transform().SetPosition({0.f, 0.f, 0.f});
    beacon->transform().SetPosition({200.f, 0.f, 0.f});
    Step();
    EXPECT_EQ(Particles(), 258);
    for (const engine::Particle& p : trail->GetComponent<engine::ParticleSystem>()->particles())
        EXPECT_LE(p.position.x, 65.01f);
}

// The same points are asked for frame after frame: what the mesh gave is kept only while the mesh
// stays as it was.
TEST_F(Trail, ItsParticlesStandOnTheMeshAsItIsNow) {
    nav_test::Geometry flat;
    flat.Floor(-32, -32, 32, 32);
    engine::NavMeshSurface* surface = nav_test::BuildSurface(flat);
    player->transform().SetPosition({-16.f, 0.f, 0.f});
    beacon->transform().SetPosition({16.f, 0.f, 0.f});
    Step();
    const std::vector<engine::Particle> first = trail->GetComponent<engine::ParticleSystem>()->particles();
    ASSERT_GT(first.size(), 100u);
    Step();
    const auto& again = trail->GetComponent<engine::ParticleSystem>()->particles();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].position, first[i].position) << i;

    // A step of 0.5 m in the middle, rebuilt under a trail whose path stays the same straight line
    // (the tiles at its ends come out as they were, so the very same points are asked for).
    nav_test::Geometry stepped = flat;
    stepped.Box({-2.f, 0.f, -6.f}, {2.f, 0.5f, 6.f});
    surface->SetGeometry(stepped.vertices, stepped.indices);
    surface->BuildNavMesh();
    Step();
    const auto& now = trail->GetComponent<engine::ParticleSystem>()->particles();
    ASSERT_EQ(now.size(), first.size());
    int raised = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(now[i].position.x, first[i].position.x) << i;
        ASSERT_EQ(now[i].position.z, first[i].position.z) << i;
        const float lift = now[i].position.y - first[i].position.y;
        if (std::abs(first[i].position.x) < 1.5f) {
            EXPECT_NEAR(lift, 0.5f, 0.1f) << i;
            ++raised;
        } else if (std::abs(first[i].position.x) > 11.f) {
            EXPECT_EQ(lift, 0.f) << i;  // tiles of their own, built as before
        }
    }
    EXPECT_GT(raised, 10);
}

TEST_F(Trail, WithoutItsGroundLayersTheMaskIsEveryLayerButThePlayers) {
    engine::LayerMask::SetNames({"Default", "", "", "", "", "", "", "", "Oyuncu", "Zemin"});
    int mask = QuestPathTrailEffect::GroundMask();
    EXPECT_NE(mask & 1, 0);
    EXPECT_NE(mask & (1 << 9), 0);
    EXPECT_EQ(mask & (1 << 8), 0);
    engine::LayerMask::SetNames({"", "", "", "", "Water", "", "", "", "Oyuncu"});
    mask = QuestPathTrailEffect::GroundMask();
    EXPECT_EQ(mask, ~(1 << 8));
    engine::LayerMask::ResetNames();
}

}  // namespace
