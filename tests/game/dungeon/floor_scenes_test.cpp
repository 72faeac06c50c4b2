// The game's own dungeon scenes with their shipped rooms: a floor built when the scene starts
// during an endless run, the player received at its entrance with the dungeon's world map, the
// hand-placed halls kept out of the run, the map camera fitted to the floor, and a door opened
// through the HUD.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/Dungeon/DungeonDoor.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonPortal.h"
#include "game/Dungeon/MinimapCamera.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/Professions/MiningVein.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/combat/Spawner.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/HaritaKontrol.h"
#include "game/world/MapMarker2.h"
#include "tests/game/shell/ShellFlowWorld.h"

using namespace engine;

namespace {

class FloorScenes : public shell_flow::ShellFlowWorld {
protected:
    void TearDown() override {
        SceneManager::SetSource(nullptr);
        ShellFlowWorld::TearDown();
    }
    static int ErrorsLogged() {
        int n = 0;
        for (const auto& e : Log::Entries())
            if (e.level == LogLevel::Error) ++n;
        return n;
    }
    EndlessDungeonManager* StartRun() {
        Object* o = Object::Create("EndlessDungeonManager");
        auto* run = o->AddComponent<EndlessDungeonManager>();
        o->KeepAcrossScenes();
        run->isEndlessRunActive = true;
        run->currentFloor = 2;  // an even floor: the grid generator builds it
        return run;
    }
    void Enter(const std::string& scene, const std::string& spawn) {
        Log::Clear();
        GameManager::Instance->ChangeScene(scene, spawn);
        ASSERT_TRUE(
            RunUntil([&] { return Log::Contains("[GameManager] Async Transition to " + scene + " complete."); }, 6));
        Frames(2);
    }
    static DungeonGenerator* Built() {
        for (DungeonGenerator* g : Runtime::Get().FindObjectsOfType<DungeonGenerator>())
            if (g->transform().childCount() > 0) return g;
        return nullptr;
    }
};

TEST_F(FloorScenes, ARunsFloorIsBuiltAndThePlayerStandsAtItsEntrance) {
    EnterRealm();
    EndlessDungeonManager* run = StartRun();
    Enter("EndlessDungeon", "EndlessDungeon_Entrance");
    EXPECT_EQ(ErrorsLogged(), 0);
    DungeonGenerator* g = Built();
    ASSERT_NE(g, nullptr);
    EXPECT_GE(g->PlacedGridPieces().size(), 10u);
    Vector3 position;
    Quaternion rotation;
    bool turned = false;
    g->GetEntrancePose(position, rotation, turned);
    Object* player = GameManager::Instance->oyuncu.Get();
    Vector3 at = player->transform().position();
    EXPECT_LT(Vec3::Distance({at.x, 0.f, at.z}, {position.x, 0.f, position.z}), 0.3f);
    EXPECT_NEAR(at.y, position.y - 0.5f, 0.3f);  // half a metre up, then onto the floor
    EXPECT_TRUE(Log::Contains("Loading ekranı kalkmadan hemen önce %100 kesin kat düşman sayısı kaydedildi"));
    EXPECT_EQ(run->totalFloorEnemies, g->CalculateTotalFloorEnemies());
    EXPECT_GT(run->totalFloorEnemies, 1);
    // The world map is the dungeon's from the entrance on: the realm's picture is put away.
    HaritaKontrol* map = HaritaKontrol::Instance.Get();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->dungeonMapObject && map->realm1MapObject);
    EXPECT_TRUE(map->dungeonMapObject->activeSelf());
    EXPECT_FALSE(map->realm1MapObject->activeSelf());
    // Its ore veins are the professions' mineable veins, each with a saved state of its own.
    std::set<std::string> ids;
    size_t veins = 0;
    for (MiningVein* v : Runtime::Get().FindObjectsOfType<MiningVein>(true))  // far ones sleep
        if (v->transform().IsChildOf(&g->transform())) {
            ++veins;
            ids.insert(v->GetRuntimeId());
            EXPECT_FALSE(v->isDepleted) << v->GetRuntimeId();
        }
    EXPECT_GE(veins, 1u);
    EXPECT_EQ(ids.size(), veins);

    // The map fits the whole floor, and the player still stands on it after a few seconds.
    ASSERT_TRUE(MinimapCamera::Instance);
    MinimapCamera::Instance->FitCameraToDungeonBounds();
    Bounds b = g->GetDungeonBounds();
    float aspect = MinimapCamera::Instance->camera()->aspect();
    EXPECT_NEAR(MinimapCamera::Instance->camera()->orthographicSize,
                std::clamp(std::max(b.extents.z, b.extents.x / aspect) * 1.15f, 10.f, 300.f), 1e-3f);
    RunFor(3);
    EXPECT_GT(player->transform().position().y, -1.f);
}

TEST_F(FloorScenes, AClearedFloorsExitIsTheWayTheQuestGuidanceShows) {
    EnterRealm();
    StartRun();
    Enter("EndlessDungeon", "EndlessDungeon_Entrance");
    DungeonGenerator* g = Built();
    ASSERT_NE(g, nullptr);
    Object* player = GameManager::Instance->oyuncu.Get();
    auto* quests = player->GetComponent<OyuncuGorevKontrol>();
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(quests->GetClosestExitPortal(), nullptr);  // no way out before the floor is cleared

    Object* exit = g->SpawnEndlessPortal();
    ASSERT_NE(exit, nullptr);
    Frames(1);
    DungeonPortal* way = quests->GetClosestExitPortal();
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(way->gameObject(), exit);
    // A quest of the realm's table, tracked down here, points at it.
    DTOGorev row;
    row.GorevID = 2;
    row.GorevTipi = "goto";
    row.GorevParametresi1 = "-790|16|830";
    quests->SyncObjectiveMarkerPosition(row);
    EXPECT_EQ(quests->DynamicTargetTransform.Get(), exit);
    const Vector3 at = exit->transform().position();
    EXPECT_EQ(GameManager::Instance->HolyShine->transform().position(), at + Vector3(0.f, 3.f, 0.f));
}

TEST_F(FloorScenes, TheFirstDungeonsHallsTakeNoPartInARun) {
    EnterRealm();
    Enter("Dungeon1", "Dungeon1_Entrance");
    int halls = 0;
    for (const auto& r : Spawner::ActiveSpawners) halls += r ? 1 : 0;
    EXPECT_EQ(halls, 4);  // outside a run the halls are peopled as before, and no floor is built
    EXPECT_EQ(Built(), nullptr);

    StartRun();
    Enter("Realm1", "Realm1_Village");
    Enter("Dungeon1", "Dungeon1_Entrance");
    halls = 0;
    for (const auto& r : Spawner::ActiveSpawners) halls += r ? 1 : 0;
    EXPECT_EQ(halls, 0);
    ASSERT_NE(Built(), nullptr);
    EXPECT_TRUE(Log::Contains("Spawner: 0, "));
}

TEST_F(FloorScenes, ThePortalsIntoAndOutOfTheFirstDungeonShowOnTheRadar) {
    EnterRealm();
    auto radarShows = [](const char* portal) {
        Object* o = Runtime::Get().Find(std::string(portal) + "/PortalMarker");
        auto* marker = o ? o->GetComponent<MapMarker2>() : nullptr;
        return marker && marker->isVisible();
    };
    Object* entry = Runtime::Get().Find("PortalToDungeon1");
    ASSERT_NE(entry, nullptr);
    GameManager::Instance->TeleportPlayerToPosition(entry->transform().position() + Vector3(0.f, 0.f, 12.f),
                                                    Quat::identity);
    Frames(3);
    EXPECT_TRUE(radarShows("PortalToDungeon1"));
    Enter("Dungeon1", "Dungeon1_Entrance");  // the dungeon's view shows only flagged markers
    EXPECT_TRUE(radarShows("PortalToRealm1"));
}

TEST_F(FloorScenes, ADoorOfASocketFloorOpensFromTheHudsInteractButton) {
    EnterRealm();
    Enter("EndlessDungeon", "EndlessDungeon_Entrance");
    DungeonGenerator* g = nullptr;
    for (DungeonGenerator* c : Runtime::Get().FindObjectsOfType<DungeonGenerator>())
        if (c->generationMode == DungeonGenerationMode::SocketBased) g = c;
    ASSERT_NE(g, nullptr);
    g->useRandomSeed = false;
    g->interactiveDoorSpawnChance = 1.f;
    g->interactiveDoorLockedChance = 0.f;
    g->seed = 3;
    g->GenerateDungeon();
    EXPECT_GE(g->PlacedSocketPieces().size(), 10u);
    DungeonDoor* door = nullptr;
    for (DungeonDoor* d : Runtime::Get().FindObjectsOfType<DungeonDoor>()) door = door ? door : d;
    ASSERT_NE(door, nullptr);
    Frames(2);

    Object* player = GameManager::Instance->oyuncu.Get();
    GameManager::Instance->TeleportPlayerToPosition(door->transform().position() - door->transform().forward() * 1.f,
                                                    Quat::identity);
    Frames(3);
    ASSERT_TRUE(door->playerInRange());
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    EXPECT_EQ(hud->currentInteractionTextKey(), "keyOpen");
    hud->OnInteractButtonClick();
    EXPECT_TRUE(door->isOpen());
    RunFor(1.2);
    EXPECT_EQ(hud->currentInteractionTextKey(), "keyClose");
    (void)player;
}

}  // namespace
