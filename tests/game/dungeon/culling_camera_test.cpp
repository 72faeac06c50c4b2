// Distance culling of dungeon objects and the dungeon map camera's fit, zoom and panning bounds.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "game/Dungeon/DungeonCullingManager.h"
#include "game/Dungeon/DungeonObjectCuller.h"
#include "game/Dungeon/MinimapCamera.h"
#include "tests/game/dungeon/DungeonWorld.h"

using namespace engine;

namespace {

class CullingAndMap : public dungeon_testing::DungeonWorld {
protected:
    MinimapCamera* MapCamera(float size = 20.f) {
        auto& rt = Runtime::Get();
        rt.BeginConstruction();
        Object* o = Object::Create("MapCamera");
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = size;
        cam->SetAspect(16.f / 9.f);
        auto* m = o->AddComponent<MinimapCamera>();
        rt.EndConstruction();
        return m;
    }
    // A floor of four-door rooms filling a grid of 10 m cells but its edge (a door may not lead out).
    DungeonGenerator* Floor(int cellsX, int cellsZ) {
        DungeonGenerator* g = Grid(cellsX, cellsZ, 200);
        g->startPieces = {{dungeon_testing::T("grid/Cross"), 1}};
        g->normalPieces = {{dungeon_testing::T("grid/Cross"), 1}};
        g->deadEndPieces.clear();
        g->GenerateDungeon();
        return g;
    }
};

TEST_F(CullingAndMap, ObjectsFartherThanFortyMetresSleepAtTheNextCheck) {
    Object* player = Object::Create("Player");
    auto* manager = Object::Create("Culling")->AddComponent<DungeonCullingManager>();
    manager->playerTransform = player;
    auto culler = [](float x) {
        Object* o = Object::Create("Thing");
        o->transform().SetPosition({x, 0.f, 0.f});
        return o->AddComponent<DungeonObjectCuller>();
    };
    DungeonObjectCuller* at40 = culler(40.f);
    DungeonObjectCuller* beyond = culler(40.01f);
    RunFor(0.3);  // registered after 0.1 s
    EXPECT_EQ(manager->cullables.size(), 2u);
    EXPECT_FALSE(beyond->isSleeping);
    RunFor(0.3);  // the 0.5 s check
    EXPECT_FALSE(at40->isSleeping);
    EXPECT_TRUE(beyond->isSleeping);
    EXPECT_FALSE(beyond->gameObject()->activeSelf());

    player->transform().SetPosition({5.f, 0.f, 0.f});
    RunFor(0.5);
    EXPECT_FALSE(beyond->isSleeping);
    EXPECT_TRUE(beyond->gameObject()->activeSelf());
    EXPECT_EQ(manager->cullables.size(), 2u);  // woken, never registered twice

    Destroy(at40->gameObject());
    RunFor(0.5);
    EXPECT_EQ(manager->cullables.size(), 1u);
}

TEST_F(CullingAndMap, TheMapFitsAHundredBySixtyFloorAtSizeThirtyFourAndAHalf) {
    MinimapCamera* m = MapCamera();
    DungeonGenerator* g = Floor(12, 8);  // edge cells take no piece: 10 x 6 rooms
    Bounds b = g->GetDungeonBounds();
    ASSERT_NEAR(b.size().x, 100.f, 1e-3f);
    ASSERT_NEAR(b.size().z, 60.f, 1e-3f);
    m->FitCameraToDungeonBounds();
    EXPECT_NEAR(m->camera()->orthographicSize, 34.5f, 1e-3f);
    EXPECT_TRUE(m->isPanning);
    EXPECT_NEAR(m->transform().position().x, b.center.x, 1e-3f);
    EXPECT_NEAR(m->transform().position().y, 50.f, 1e-3f);

    m->ZoomIn();
    EXPECT_NEAR(m->camera()->orthographicSize, 24.5f, 1e-3f);
    m->AdjustZoom(-100.f);
    EXPECT_NEAR(m->camera()->orthographicSize, 10.f, 1e-3f);  // minZoom
    m->ResetZoom();
    EXPECT_NEAR(m->camera()->orthographicSize, 20.f, 1e-3f);
}

TEST_F(CullingAndMap, PanningStaysInsideTheFloor) {
    MinimapCamera* m = MapCamera(20.f);
    DungeonGenerator* g = Floor(12, 8);  // 100 x 60 m: wider than the view (71 x 40 m), and deeper
    Bounds b = g->GetDungeonBounds();
    float w = 20.f * 16.f / 9.f;
    Vector3 far = m->ClampPositionToBounds({1000.f, 7.f, 1000.f});
    EXPECT_NEAR(far.x, b.max().x - w, 1e-3f);  // the view's edge reaches the floor's edge
    EXPECT_NEAR(far.z, b.max().z - 20.f, 1e-3f);
    EXPECT_FLOAT_EQ(far.y, 7.f);

    // A floor smaller than the view: the camera stays within 0.35 of the half view of its centre.
    Destroy(g->gameObject());
    DungeonGenerator* small = Floor(2, 2);
    Bounds sb = small->GetDungeonBounds();
    Vector3 c = m->ClampPositionToBounds({-1000.f, 0.f, 1000.f});
    EXPECT_NEAR(c.x, sb.center.x - 0.35f * w, 1e-3f);
    EXPECT_NEAR(c.z, sb.center.z + 0.35f * 20.f, 1e-3f);

    // A drag moves the camera by the view's world units per pixel and stops following.
    m->ResetPan();
    Vector3 before = m->transform().position();
    m->Pan({10.f, 0.f});
    EXPECT_TRUE(m->isPanning);
    float perPixel = 2.f * 20.f / static_cast<float>(Application::screenHeight);
    Vector3 expected = m->ClampPositionToBounds(before + Vector3(10.f * perPixel, 0.f, 0.f));
    EXPECT_NEAR(m->transform().position().x, expected.x, 1e-3f);
}

TEST_F(CullingAndMap, TheMapCameraFollowsThePlayerUntilPanned) {
    MinimapCamera* m = MapCamera();
    Object* player = Object::Create("Player");
    player->tag = "Player";
    player->transform().SetPosition({12.f, 3.f, -4.f});
    Step();
    EXPECT_EQ(m->transform().position(), Vector3(12.f, 50.f, -4.f));
    EXPECT_NEAR(Vec3::Dot(m->transform().forward(), Vector3(0, -1, 0)), 1.f, 1e-4f);
    m->isPanning = true;
    player->transform().SetPosition({30.f, 0.f, 0.f});
    Step();
    EXPECT_EQ(m->transform().position().x, 12.f);
    m->ResetPan();
    Step();
    EXPECT_EQ(m->transform().position().x, 30.f);

    // A second map camera gives way to the first (its object goes at once).
    auto& rt = Runtime::Get();
    rt.BeginConstruction();
    Object* o = Object::Create("SecondMapCamera");
    o->AddComponent<Camera>();
    Ref<MinimapCamera> second(o->AddComponent<MinimapCamera>());
    rt.EndConstruction();
    EXPECT_FALSE(second);
    EXPECT_EQ(MinimapCamera::Instance.Get(), m);
}

}  // namespace
