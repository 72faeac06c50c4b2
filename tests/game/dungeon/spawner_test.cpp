// Dungeon spawners: their object-state ids, enemies that stay dead on re-entry and come back for
// a kill quest, the quest gate, a single enemy without points, and the overrides they apply.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/combat/EnemyOptimization.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/shell/DungeonStateManager.h"
#include "tests/game/dungeon/DungeonWorld.h"

using namespace engine;
using dungeon_testing::T;

namespace {

// Spawners are built by hand in an otherwise empty dungeon scene, given a few frames to start, and
// judged by the enemies they hold. SetUp starts the state manager and enters the dungeon; Make
// configures a spawner, and a test may still change its fields until the first frame runs. The id
// of a spawn point ties the parts together: the spawner hands it to the enemy, the enemy's death
// is stored under it in DungeonStateManager, and a later spawner at the same place finds it there.
// ActiveEnemies keeps one slot for each point, empty where nothing stands.
class Spawners : public dungeon_testing::DungeonWorld {
protected:
    void SetUp() override {
        DungeonWorld::SetUp();
        SceneManager::SetSource(nullptr);  // empty scenes by name: only the dungeon flag matters here
        SceneManager::SetBuildList({"Loading", "MainMenu", "Realm1", "Dungeon1"});
        // Has to come before Enter, which reads the instance and expects it to follow the scene
        // change.
        DungeonStateManager::Initialize();
        Enter("Dungeon1");
    }
    void Enter(const std::string& scene) {
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        // The step lets the scene change take effect before the flag is read.
        Step();
        // Compares both ways: the flag must be set in Dungeon1 and cleared in any other scene.
        ASSERT_TRUE(DungeonStateManager::Instance->IsInDungeon == (scene == "Dungeon1"));
    }
    DungeonSpawner* Make(int points, const Vector3& at = {12.34f, 1.f, -7.26f}) {
        Object* o = Object::Create("Room3Spawner");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<DungeonSpawner>();
        // Each spawner gets the same designer id, so only its position tells two of them apart.
        s->_uniqueId = "Room3";
        s->prefabToSpawn = T("Enemy");
        s->mobTipi = "Skeleton";
        s->spawnOnStart = true;
        for (int i = 0; i < points; ++i) {
            Object* p = Object::Create("P" + std::to_string(i), &o->transform());
            // Points are children of the spawner, two units apart along its x axis.
            p->transform().SetLocalPosition({2.f * static_cast<float>(i), 0.f, 0.f});
            s->spawnPoints.emplace_back(p);
        }
        return s;
    }
    static int Alive(const DungeonSpawner& s) {
        int n = 0;
        // Counts the slots whose enemy still exists; a destroyed enemy leaves its handle empty, so
        // the size of the list would be too high.
        for (const auto& e : s.ActiveEnemies()) n += e ? 1 : 0;
        return n;
    }
};

TEST_F(Spawners, IdsFollowThePositionInTenthsRoundedHalfToEven) {
    DungeonSpawner* s = Make(3);
    // 12.34, 1 and -7.26 become 123.4, 10 and -72.6 tenths, which round to 123, 10 and -73.
    EXPECT_EQ(s->GetRuntimeId(), "Room3_123_10_-73");
    EXPECT_EQ(s->PointStateId(2), "Room3_123_10_-73_2");
    struct Case {
        float x;
        // Exact halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
        const char* id;
    } cases[] = {{0.25f, "Room3_2_0_0"}, {0.35f, "Room3_4_0_0"}, {-0.25f, "Room3_-2_0_0"}};
    for (const Case& c : cases) {
        // The id follows the spawner when it moves, so one spawner can serve all the cases.
        s->transform().SetPosition({c.x, 0.f, 0.f});
        EXPECT_EQ(s->GetRuntimeId(), c.id) << c.x;
    }
    DungeonSpawner* other = Make(1, {20.f, 0.f, 0.f});
    EXPECT_NE(other->GetRuntimeId(), s->GetRuntimeId());  // same designer id, another place
}

TEST_F(Spawners, AKilledEnemyStaysDeadOnReEntryAndReturnsForAKillQuest) {
    DungeonSpawner* s = Make(3);
    Frames(2);
    ASSERT_EQ(Alive(*s), 3);
    HasarVer* victim = s->ActiveEnemies()[1]->GetComponent<HasarVer>();
    EXPECT_EQ(victim->uniqueId, "Room3_123_10_-73_1");
    EXPECT_EQ(victim->dungeonSpawner.Get(), s);
    EXPECT_NE(victim->GetComponent<EnemyOptimization>(), nullptr);
    // Setting the health is enough; the enemy notices it in the following frames and its death is
    // stored.
    victim->Can = 0.f;
    Frames(3);
    EXPECT_EQ(DungeonStateManager::Instance->GetObjectState("Room3_123_10_-73_1"), "DEAD");

    // Back in the dungeon within its reset window: the room spawns the two others only.
    Enter("Realm1");
    Enter("Dungeon1");
    // The default position gives the same id as before the scene changes, which is how the stored
    // death is found.
    DungeonSpawner* again = Make(3);
    Frames(2);
    EXPECT_EQ(Alive(*again), 2);
    // The dead enemy's slot stays in place and empty, so the index still matches its spawn point.
    EXPECT_FALSE(again->ActiveEnemies()[1]);

    // A quest to kill the spawner's kind clears the states and fills the empty point.
    QuestDefinition other, matching;
    other.Objectives.push_back({});
    // Differs from the spawner's mobTipi, so this quest must leave the dead enemy dead.
    other.Objectives.back().TargetID = "Wolf";
    QuestEvents::OnQuestAccepted.Invoke(other);
    EXPECT_EQ(Alive(*again), 2);
    matching.Objectives.push_back({});
    matching.Objectives.back().TargetID = "Skeleton";
    QuestEvents::OnQuestAccepted.Invoke(matching);
    // No frame runs in between: the point is refilled while the event is being handled.
    EXPECT_EQ(Alive(*again), 3);
    EXPECT_FALSE(DungeonStateManager::Instance->IsObjectStateSaved("Room3_123_10_-73_1"));
}

TEST_F(Spawners, OnlyAPositiveQuestGateCanRemoveTheSpawner) {
    DungeonSpawner* none = Make(1);
    none->requiredDefeatQuestID = -1;
    DungeonSpawner* zero = Make(1, {5, 0, 0});
    zero->requiredDefeatQuestID = 0;
    DungeonSpawner* gated = Make(1, {9, 0, 0});
    gated->requiredDefeatQuestID = 5;  // quest 5 is not an in-progress defeat quest
    // The references turn empty when their object is destroyed, so they can be tested after the
    // frames where a raw pointer could not.
    Ref<DungeonSpawner> keepA(none), keepB(zero), gone(gated);
    Frames(2);
    EXPECT_TRUE(keepA && keepA->isReady);
    EXPECT_TRUE(keepB && keepB->isReady);
    EXPECT_FALSE(gone);
}

TEST_F(Spawners, WithoutPointsOneEnemyStandsAtTheSpawnerAndASecondCallChangesNothing) {
    DungeonSpawner* s = Make(0);
    // Together with clearing hasSpawned below, this rules out both once-only conditions, leaving
    // the enemy that still stands there as what stops the second call.
    s->spawnOnlyOnce = false;
    Frames(2);
    ASSERT_EQ(Alive(*s), 1);
    Object* first = s->ActiveEnemies()[0].Get();
    EXPECT_EQ(first->transform().position(), s->transform().position());
    s->hasSpawned = false;
    s->Spawn();
    // Still false, so the call ended before it marked the spawner as done.
    EXPECT_FALSE(s->hasSpawned);
    EXPECT_EQ(s->ActiveEnemies()[0].Get(), first);

    // A spawner with nothing to spawn warns and counts as spawned.
    DungeonSpawner* empty = Make(2, {40, 0, 0});
    empty->prefabToSpawn = T("");
    Frames(2);
    EXPECT_TRUE(empty->hasSpawned);
    EXPECT_TRUE(
        Log::Contains("[DungeonSpawner] 'Room3Spawner' objesinde 'prefabToSpawn' ve 'prefabsToSpawnPerPoint' "
                      "boş bırakılmış!"));
}

TEST_F(Spawners, OverridesOrTheRunsMultipliersShapeTheEnemies) {
    DungeonSpawner* s = Make(1);
    s->overrideHealth = 250.f;
    s->overrideDamage = 12.f;
    s->overrideScaleMultiplier = 2.f;
    s->isMiniBoss = true;
    Frames(2);
    Object* e = s->ActiveEnemies()[0].Get();
    EXPECT_FLOAT_EQ(e->GetComponent<HasarVer>()->azamiCan, 250.f);
    // The mini boss setting of the spawner arrives at the enemy as isBoss.
    EXPECT_TRUE(e->GetComponent<HasarVer>()->isBoss);
    EXPECT_FLOAT_EQ(e->GetComponent<OyuncuHasarAl>()->dusmanHasari, 12.f);
    EXPECT_FLOAT_EQ(e->transform().localScale().x, 2.f);

    // During a run on floor 4 an enemy without overrides takes 1.45 x health and 1.15 x damage.
    auto* run = Object::Create("EndlessDungeonManager")->AddComponent<EndlessDungeonManager>();
    // The run's fields are set directly, which gives the multipliers their floor without loading
    // the endless scene.
    run->isEndlessRunActive = true;
    run->currentFloor = 4;
    // A new spawner is needed, since the enemy above was shaped when it spawned, before the run
    // existed.
    DungeonSpawner* plain = Make(1, {30, 0, 0});
    Frames(2);
    Object* p = plain->ActiveEnemies()[0].Get();
    // 100 x 1.45; the damage below is 20 x 1.15 = 23.
    EXPECT_NEAR(p->GetComponent<HasarVer>()->azamiCan, 145.f, 1e-3f);
    EXPECT_NEAR(p->GetComponent<OyuncuHasarAl>()->dusmanHasari, 23.f, 1e-3f);
    EXPECT_FLOAT_EQ(p->transform().localScale().x, 1.f);
    run->currentFloor = 5;
    // Floor 5 is a boss floor. Continuing the steps of 0.15 and 0.05 a floor would give 1.6 and
    // 1.2; the values here are 1.5 and 1.15 times that.
    EXPECT_NEAR(run->GetHealthMultiplier(), 2.4f, 1e-5f);
    EXPECT_NEAR(run->GetDamageMultiplier(), 1.38f, 1e-5f);
}

}  // namespace
