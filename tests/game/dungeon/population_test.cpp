// What a room gets when it is placed (chest, ores, props, traps, configured spawners), the boss,
// the lighting, the floor's enemy count, the exit portal and the navigation bake.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/Dungeon/DungeonObjectCuller.h"
#include "game/Dungeon/DungeonPortal.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/EndlessDungeon/EndlessPortal.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/Traps/FireStatueTrap.h"
#include "tests/game/dungeon/DungeonWorld.h"

using namespace engine;
using dungeon_testing::T;

namespace {

// Fills rooms with chests, ores, props, traps, spawners, a boss or an exit portal and checks what
// ends up in the scene. Several tests call the generator's spawning methods on bare pieces from
// Piece(), with templates from Populator(), so that no layout gets in the way; others generate
// small floors first. Placed chests, ores and props are read back as children of the piece and
// told apart by name, so the names of points and templates matter.
class Population : public dungeon_testing::DungeonWorld {
protected:
    // A bare piece with `points` prop points and one trap point.
    DungeonPiece* Piece(int points, const Vector3& at = Vector3(0.f)) {
        Object* o = Object::Create("Piece");
        o->transform().SetPosition(at);
        auto* p = o->AddComponent<DungeonPiece>();
        for (int i = 0; i < points; ++i) {
            Object* pt = Object::Create("Prop" + std::to_string(i), &o->transform());
            pt->transform().SetLocalPosition({static_cast<float>(i), 0.f, 0.f});
            pt->transform().SetLocalEulerAngles({0.f, 30.f, 0.f});
            p->propSpawnPoints.emplace_back(pt);
        }
        // The trap point is there even with no prop points, which is why Piece(0) is enough for
        // the trap test.
        p->trapSpawnPoints.emplace_back(Object::Create("Trap0", &o->transform()));
        return p;
    }
    DungeonGenerator* Populator() {
        auto* g = Object::Create("Generator")->AddComponent<DungeonGenerator>();
        g->chestPrefabs = {T("Chest")};
        g->orePrefabs = {{T("Ore"), 10}};
        g->propPrefabs = {T("Prop")};
        g->trapPrefabs = {T("FireTrap")};
        return g;
    }
    // Counts direct children whose name starts with the prefix. Callers ask for "Prop(" because
    // the points Prop0, Prop1 and so on are children too and would match plain "Prop".
    static int Children(DungeonPiece* p, const std::string& prefix) {
        int n = 0;
        for (Transform* c : p->transform().children())
            if (c->gameObject()->name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(Population, ChestsOresAndPropsFollowTheirChancesAndShareThePoints) {
    DungeonGenerator* g = Populator();
    // At 2000 rooms the standard error of a 0.25 share is about 0.0097, so the tolerance of 0.03
    // is roughly three of them; the other two shares are held about as tightly.
    const int n = 2000;
    int chests = 0, ores = 0, props = 0;
    for (int i = 0; i < n; ++i) {
        DungeonPiece* p = Piece(3);
        g->SpawnInteractablesAndPropsInPiece(p);
        int c = Children(p, "Chest"), o = Children(p, "Ore"), s = Children(p, "Prop(");
        chests += c > 0;
        ores += o > 0;
        props += s > 0;
        EXPECT_LE(c + o + s, 3);
        for (Transform* t : p->transform().children())
            if (t->gameObject()->name.find("(Clone)") != std::string::npos) {
                EXPECT_NE(t->gameObject()->GetComponent<DungeonObjectCuller>(), nullptr);
                if (t->gameObject()->name.rfind("Prop", 0) == 0) {
                    float s = t->localScale().x;
                    EXPECT_GE(s, 1.5f - 1e-4f);
                    EXPECT_LE(s, 2.5f + 1e-4f);
                }
                if (t->gameObject()->name.rfind("Ore", 0) == 0) {
                    EXPECT_NEAR(t->eulerAngles().x, 10.f, 1e-3f);  // the template's pitch stays
                }
            }
        Destroy(p->gameObject());
    }
    EXPECT_NEAR(chests / double(n), 0.15, 0.025);
    EXPECT_NEAR(ores / double(n), 0.25, 0.03);
    EXPECT_NEAR(props / double(n), 0.70, 0.03);

    // One point taken by the chest leaves nothing for ores and props.
    g->chestSpawnChancePerPiece = 1.f;
    // With every chance at 1 only a lack of free points can keep ores and props out, which shows
    // that the chest takes its point first.
    g->oreSpawnChancePerPiece = g->propSpawnChancePerPiece = 1.f;
    DungeonPiece* one = Piece(1);
    g->SpawnInteractablesAndPropsInPiece(one);
    EXPECT_EQ(Children(one, "Chest"), 1);
    EXPECT_EQ(Children(one, "Ore") + Children(one, "Prop("), 0);
}

TEST_F(Population, TrapsGetTheirFireTimingsBeforeTheyWake) {
    DungeonGenerator* g = Populator();
    g->trapSpawnChancePerPiece = 1.f;
    // One trap could meet the ranges by luck, so fifty are sampled; the first delay may be 0, the
    // two durations may not.
    for (int i = 0; i < 50; ++i) {
        DungeonPiece* p = Piece(0);
        g->SpawnTrapsInPiece(p);
        auto traps = p->GetComponentsInChildren<FireStatueTrap>();
        ASSERT_EQ(traps.size(), 1u);  // one trap point: never a second trap
        FireStatueTrap* t = traps[0];
        EXPECT_GE(t->initialDelay, 0.f);
        EXPECT_LE(t->initialDelay, 2.f);
        EXPECT_GE(t->activeDuration, 1.5f);
        EXPECT_LE(t->activeDuration, 3.f);
        EXPECT_GE(t->inactiveDuration, 2.f);
        EXPECT_LE(t->inactiveDuration, 4.f);
        EXPECT_NE(t->GetComponent<DungeonObjectCuller>(), nullptr);
        Destroy(p->gameObject());
    }
}

TEST_F(Population, BossComesFromTheLastExistingEnemyWhenThereIsNoBossPool) {
    DungeonGenerator* g = Populator();
    // The last entry names no usable template, so the pick steps back to Enemy, the last one that
    // exists.
    g->enemyPool = {T("Enemy"), T("")};
    DungeonPiece* p = Piece(0, {30.f, 0.f, 0.f});
    g->SpawnBossInPiece(p);
    // The message rounds the damage: the enemy itself carries 37.5, as checked below, and the text
    // says 38.
    EXPECT_TRUE(
        Log::Contains("[DungeonGenerator] 👑 Boss Spawner oluşturuldu (Piece). Prefab: Enemy, Can: 300, Hasar: "
                      "38, Scale: x1.5"));
    // The spawner gets a few frames to bring out its enemy before the list of active enemies is
    // read.
    Frames(3);
    Object* spawnerObject = p->transform().Find("[BossSpawner]")->gameObject();
    auto* s = spawnerObject->GetComponent<DungeonSpawner>();
    EXPECT_EQ(spawnerObject->transform().position(), Vector3(30.f, 0.5f, 0.f));
    ASSERT_TRUE(s->ActiveEnemies().at(0));
    Object* boss = s->ActiveEnemies()[0].Get();
    auto* health = boss->GetComponent<HasarVer>();
    EXPECT_TRUE(health->isBoss);
    EXPECT_FLOAT_EQ(health->azamiCan, 300.f);
    EXPECT_FLOAT_EQ(boss->GetComponent<OyuncuHasarAl>()->dusmanHasari, 37.5f);
    EXPECT_NEAR(boss->transform().localScale().x, 1.5f, 1e-5f);

    // With the enemy pool empty too, the call ends in a warning.
    g->enemyPool.clear();
    g->SpawnBossInPiece(Piece(0));
    EXPECT_TRUE(Log::Contains("⚠️ [DungeonGenerator] Boss katı için hiçbir düşman prefabı bulunamadı!"));
}

TEST_F(Population, TheStartRoomKeepsNoSpawnersByTypeOrAsTheSocketStart) {
    auto spawnersBelow = [](DungeonPiece* p) {
        int n = 0;
        for (DungeonSpawner* s : p->GetComponentsInChildren<DungeonSpawner>(true)) n += s->alive();
        return n;
    };
    for (const char* start : {"grid/Start", "grid/StartNormal"}) {
        DungeonGenerator* g = Grid();
        g->startPieces = {{T(start), 1}};
        // At a chance of 1 no spawner goes missing by luck, so a count of 0 comes from the start
        // room's rule.
        g->spawnerActivationChance = 1.f;
        g->GenerateDungeon();
        // The grid build clears the start room by its type: grid/Start ends with 0 spawners,
        // grid/StartNormal keeps its 1.
        EXPECT_EQ(spawnersBelow(g->StartPiece()), std::string(start) == "grid/Start" ? 0 : 1) << start;
    }
    DungeonGenerator* s = Socket();
    s->socketStartPieces = {{T("socket/StartNormal"), 1}};
    s->spawnerActivationChance = 1.f;
    s->GenerateDungeon();
    // The socket build goes by the room's place, so a template of the normal kind loses its
    // spawners as well.
    EXPECT_EQ(spawnersBelow(s->StartPiece()), 0);
}

TEST_F(Population, TheFloorsEnemyCountTakesSpawnerPointsAndFreeEnemies) {
    DungeonGenerator* g = Populator();
    EXPECT_EQ(g->CalculateTotalFloorEnemies(), 1);  // nothing counts 1

    auto spawner = [&](int points) {
        Object* o = Object::Create("S");
        auto* s = o->AddComponent<DungeonSpawner>();
        s->prefabToSpawn = T("Enemy");
        for (int i = 0; i < points; ++i) s->spawnPoints.emplace_back(Object::Create("p", &o->transform()));
        return s;
    };
    spawner(3);
    spawner(0);
    Object::Create("Wolf")->AddComponent<HasarVer>();
    Object* dead = Object::Create("Dead");
    dead->AddComponent<HasarVer>()->olduMu = true;
    Object* off = spawner(2)->gameObject();
    off->SetActive(false);
    // The sum, traced: a spawner with 3 points gives 3, one without points gives 1, the living
    // Wolf gives 1, and the dead enemy and the inactive spawner give nothing, so 3 + 1 + 1 = 5.
    EXPECT_EQ(g->CalculateTotalFloorEnemies(), 5);
    EXPECT_TRUE(Log::Contains("DungeonSpawner: 4, Spawner: 0, Bağımsız Düşman: 1 => GENEL TOPLAM: 5"));
}

TEST_F(Population, TheExitPortalStandsOnTheFarthestRoomsFirstPropPointAsAWayOut) {
    DungeonGenerator* g = Grid(5, 1, 10);
    g->startPieces = {{T("grid/Tee"), 1}};
    g->normalPieces = {{T("grid/Straight"), 1}};
    g->deadEndPieces.clear();
    // Props, ores and chests are off, so nothing else competes for the room's first prop point.
    g->spawnProps = g->spawnOres = g->spawnChests = false;
    g->GenerateDungeon();
    EXPECT_EQ(g->SpawnEndlessPortal(), nullptr);  // no portal template yet
    EXPECT_TRUE(Log::Contains("⚠️ [DungeonGenerator] Portal prefab referansı bulunamadı!"));
    g->safeExitPortalPrefab = T("Portal");
    Object* portal = g->SpawnEndlessPortal();
    ASSERT_NE(portal, nullptr);
    // The start sits at cell 2 with corridors at 1 and 3; both are one step away and the eastern
    // one, placed first, wins.
    DungeonPiece* far = g->PieceAt({3, 0});
    EXPECT_EQ(portal->transform().parent(), &far->transform());
    EXPECT_LT(Vec3::Distance(portal->transform().position(), far->propSpawnPoints[0]->transform().position()), 1e-4f);
    // Without a collider of its own it gets a 3 m trigger box standing on its origin.
    auto* box = portal->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vector3(3.f));
    EXPECT_EQ(box->center, Vector3(0.f, 1.5f, 0.f));
    auto* endless = portal->GetComponent<EndlessPortal>();
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->portalType, EndlessPortalType::SafeExit);
    EXPECT_TRUE(endless->enabled());

    // A template that is an entry portal with a solid box of its own becomes a listed way out.
    Destroy(portal);
    g->safeExitPortalPrefab = T("ExitPortal");
    portal = g->SpawnEndlessPortal();
    ASSERT_NE(portal, nullptr);
    auto* way = portal->GetComponent<DungeonPortal>();
    ASSERT_NE(way, nullptr);
    EXPECT_TRUE(way->isExit);
    EXPECT_TRUE(way->enabled());
    // Listed exactly once: neither left out nor added a second time when it is turned into an
    // exit.
    EXPECT_EQ(std::count(DungeonPortal::AllPortals.begin(), DungeonPortal::AllPortals.end(), way), 1);
    ASSERT_EQ(portal->GetComponents<Collider>().size(), 1u);  // its own box, now a trigger
    EXPECT_TRUE(portal->GetComponent<BoxCollider>()->isTrigger);
    // The 2 m size shows that the template's box was kept and not replaced by the 3 m one.
    EXPECT_EQ(portal->GetComponent<BoxCollider>()->size, Vector3(2.f));
    ASSERT_NE(portal->GetComponent<EndlessPortal>(), nullptr);
    EXPECT_EQ(portal->GetComponent<EndlessPortal>()->portalType, EndlessPortalType::SafeExit);
}

TEST_F(Population, LightingTakesASeedColourOrLeavesTheLightsAlone) {
    Object* sunObject = Object::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sun->type = LightType::Directional;
    DungeonGenerator* g = Populator();
    // With a single colour in the list the seed cannot change the result, so exact values can be
    // checked.
    g->dungeonLightColors = {{0.5f, 0.2f, 0.1f, 1.f}};
    g->ApplySeedBasedLighting();
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.007f);
    EXPECT_EQ(sun->color, Color(0.5f, 0.2f, 0.1f, 1.f));
    // The ambient red of 0.35 is 0.7 of the light's 0.5; the fog's alpha of 0.35 comes down from
    // the colour's 1, so alpha is not left at full.
    EXPECT_NEAR(RenderSettings::ambientLight.r, 0.35f, 1e-6f);
    EXPECT_NEAR(RenderSettings::fogColor.a, 0.35f, 1e-6f);

    g->randomizeLightingWithSeed = false;
    // The sun is reset to white first, so a write to its colour by the next call would show; the
    // fog still turns plain grey.
    sun->color = Colors::white;
    g->ApplySeedBasedLighting();
    EXPECT_EQ(RenderSettings::fogColor, Color(0.5f, 0.5f, 0.5f, 1.f));
    EXPECT_EQ(sun->color, Colors::white);
}

TEST_F(Population, TheBakedFloorIsWalkableFromTheStartToItsFarthestRoom) {
    DungeonGenerator* g = Grid();
    g->seed = 4;
    g->bakeNavMeshOnGenerate = true;
    g->GenerateDungeon();
    ASSERT_TRUE(g->navMeshSurface);
    EXPECT_TRUE(g->navMeshSurface->hasData());
    EXPECT_EQ(g->navMeshSurface->gameObject()->name, "GeneratedDungeon");
    Vector3 from = g->StartPiece()->transform().position();
    // Distance is measured from {4, 4}, the middle cell of the 9 x 9 grid, where the start stands.
    Vector3 to = g->GetFarthestPiece({4, 4})->transform().position();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

}  // namespace
