// The world generation pipeline across restarts: the first start stores a world seed, later starts
// rebuild the same terrain, settlements, villagers and quests from it, saved progress of a generated
// quest comes back, and a forced or deleted seed gives a new world.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Object.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Terrain.h"
#include "engine/store/Stores.h"
#include "engine/ui/RectTransform.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/world/MapCanvasController2.h"
#include "game/world/MarkerGroup.h"
#include "game/world/TerrainGeneration/NPCController.h"
#include "game/world/TerrainGeneration/NPCManager.h"
#include "game/world/TerrainGeneration/POIManager.h"
#include "game/world/TerrainGeneration/QuestGenerator.h"
#include "game/world/TerrainGeneration/TerrainGenerator.h"
#include "game/world/TerrainGeneration/WorldGeneratorManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;

// What one start produced, reduced to values that outlive the scene. Equality covers every field,
// the order of the lists included.
struct World {
    int seed = 0;
    uint64_t heights = 0;
    std::vector<engine::Vector3> settlements;
    std::vector<std::string> villagers;
    std::vector<std::string> quests;
    bool operator==(const World&) const = default;
};

// Plays the game's start several times within one test. The scene is rebuilt each time while the
// stored values remain, which is how a restart is imitated.
class WorldGeneration : public testing_support::TestWorld {
protected:
    // One start of the generated world's scene: build it, let the pipeline run to its end.
    World Start(bool forceNewSeed = false) {
        // Clears the scene but not PlainStore; the seed kept there is what links one start to the
        // next.
        rt().Reset();
        // The log checks after a start must see that start's messages alone, not leftovers of the
        // one before.
        engine::Log::Clear();
        Object::Create("NewQuestManager")->AddComponent<NewQuestManager>();
        // The radar the villagers' markers sit on (without one a marker takes its object away).
        Object* radar = Object::Create("Radar");
        radar->AddComponent<engine::RectTransform>();
        radar->AddComponent<MapCanvasController2>();
        Object* land = Object::Create("Terrain");
        land->AddComponent<engine::Terrain>();
        land->AddComponent<engine::TerrainCollider>();
        auto* terrain = land->AddComponent<TerrainGenerator>();
        terrain->heightmapResolution = 33;
        terrain->ResetBiomesToDefault();
        auto* pois = land->AddComponent<POIManager>();
        POIConfig village;
        village.prefab = engine::Template{"world/generated/Settlement"};
        village.count = 3;
        // Lets settlements stand on ground of any height from zero up, so the requested three
        // aren't lost to low terrain.
        village.minHeight = 0.f;
        pois->poiConfigs = {village};
        auto* npcs = land->AddComponent<NPCManager>();
        npcs->defaultNPCPrefab = engine::Template{"world/generated/Villager"};
        auto* quests = Object::Create("QuestGenerator")->AddComponent<QuestGenerator>();
        manager = Object::Create("WorldGeneratorManager")->AddComponent<WorldGeneratorManager>();
        manager->terrainGenerator = engine::Ref<TerrainGenerator>(terrain);
        manager->poiManager = engine::Ref<POIManager>(pois);
        manager->npcManager = engine::Ref<NPCManager>(npcs);
        manager->questGenerator = engine::Ref<QuestGenerator>(quests);
        // The pipeline runs during RunFor below, so this flag, the delay and the references must
        // all be set before it.
        manager->forceNewSeed = forceNewSeed;
        // Kept short so that the waits between the stages fit into the one simulated second.
        manager->stepDelay = 0.1f;
        RunFor(1.0);
        // Confirms that the pipeline reached its end before anything is read. EXPECT rather than
        // ASSERT, because ASSERT returns without a value and cannot be used in a function that
        // returns a World.
        EXPECT_TRUE(engine::Log::Contains(
            "<color=cyan>[WorldGeneratorManager]</color> <color=green>Tüm Dünya Başarıyla Üretildi ve Kayıtlar "
            "Yüklendi!</color>"));

        World w;
        // The fallback of -1 lies outside the range of real seeds, so a seed that was never stored
        // fails the range check in the first test.
        w.seed = engine::PlainStore::GetInt("WorldSeed", -1);
        w.heights = 1469598103934665603ull;
        // Hashes the bits of each height in order, so two starts match only if their terrains are
        // identical to the last bit.
        for (float h : land->GetComponent<engine::Terrain>()->data()->heights) {
            uint32_t bits;
            std::memcpy(&bits, &h, sizeof bits);
            w.heights = (w.heights ^ bits) * 1099511628211ull;
        }
        w.settlements = pois->spawnedPOIPositions;
        for (NPCController* npc : rt().FindObjectsOfType<NPCController>())
            w.villagers.push_back(npc->gameObject()->name);
        for (const QuestDefinitionPtr& q : Quests().questDatabaseOrder) w.quests.push_back(q->QuestID);
        return w;
    }
    // Looked up on each call, because every Start replaces the manager; a reference kept across a
    // restart would point to the old one.
    NewQuestManager& Quests() { return *NewQuestManager::Instance.Get(); }

    // Belongs to the latest Start; an earlier value must not be used once the scene has been
    // reset.
    WorldGeneratorManager* manager = nullptr;
};

TEST_F(WorldGeneration, TheFirstStartStoresASeedAndTheNextBuildsTheSameWorldFromIt) {
    World first = Start();
    // Both ends are inclusive, so an accepted seed always has six digits.
    EXPECT_GE(first.seed, 100000);
    EXPECT_LE(first.seed, 999998);
    EXPECT_TRUE(
        engine::Log::Contains("<color=cyan>[WorldGeneratorManager]</color> Yeni Dünya Seed'i oluşturuldu ve "
                              "kaydedildi: " +
                              std::to_string(first.seed)));
    EXPECT_EQ(first.settlements.size(), 3u);
    // Nine villagers for three settlements, an average of three each.
    EXPECT_EQ(first.villagers.size(), 9u);
    EXPECT_GE(first.quests.size(), 200u);
    // The stages ran in their order; no navigation surface was there to build.
    const char* stages[] = {"Starting World Generation Pipeline...",
                            "Adım 1: Arazi Üretiliyor...",
                            "Sahnede NavMeshSurface bulunamadı!",
                            "Adım 2: Yerleşim Yerleri (POI) Üretiliyor...",
                            "Adım 3: NPC'ler Üretiliyor...",
                            "Adım 4: Dinamik Görevler Üretiliyor...",
                            "Adım 5: Oyuncu Kayıtları (Görev İlerlemeleri) Yükleniyor...",
                            "Tüm Dünya Başarıyla"};
    // Carries over from stage to stage and never moves back, so a message logged before its
    // predecessor is not found. After one miss it stays at the end of the log and the later stages
    // fail as well.
    size_t at = 0;
    const auto& log = engine::Log::Entries();
    for (const char* stage : stages) {
        while (at < log.size() && log[at].text.find(stage) == std::string::npos) ++at;
        EXPECT_LT(at, log.size()) << stage;
    }

    World second = Start();
    EXPECT_TRUE(engine::Log::Contains("<color=cyan>[WorldGeneratorManager]</color> Kayıtlı Dünya Seed'i yüklendi: " +
                                      std::to_string(first.seed)));
    // Nothing but the stored seed tells the second start what to build, so equality here means
    // that terrain, settlements, villagers and quests all follow from it.
    EXPECT_EQ(second, first);
}

TEST_F(WorldGeneration, SavedProgressOfAGeneratedQuestSurvivesARestart) {
    World first = Start();
    const std::string id = first.quests.front();
    QuestDefinitionPtr quest = Quests().GetQuestByID(id);
    ASSERT_NE(quest, nullptr);
    Quests().AcceptQuest(id);
    ASSERT_TRUE(Quests().IsQuestActive(id));
    const QuestObjective& goal = quest->Objectives[0];
    // Reports one unit towards the quest's first objective, using that objective's own type and
    // target so that it is sure to match.
    Quests().ProcessObjectiveProgress(goal.Type, goal.TargetID, 1);
    // Copied as text before the restart, since the manager it comes from is replaced.
    const std::string progress = Quests().GetQuestProgressString(id);

    // The quest itself is generated again from the seed; its active state and progress come from
    // the player's save, loaded in the last stage once the quests exist.
    Start();
    EXPECT_TRUE(Quests().IsQuestActive(id));
    EXPECT_EQ(Quests().GetQuestProgressString(id), progress);
    ASSERT_NE(Quests().GetQuestByID(id), nullptr);  // the same seed made it again
}

TEST_F(WorldGeneration, AForcedOrDeletedSeedGivesANewWorld) {
    World first = Start();
    World forced = Start(true);
    EXPECT_NE(forced.seed, first.seed);
    EXPECT_NE(forced.heights, first.heights);
    EXPECT_TRUE(engine::Log::Contains("Yeni Dünya Seed'i oluşturuldu ve kaydedildi: " + std::to_string(forced.seed)));
    // A start without the flag loads the forced seed, so forcing replaces the stored seed for good
    // and not for a single run.
    EXPECT_EQ(Start().seed, forced.seed);

    // Called on the manager of the start just above. It removes the stored key, which makes the
    // next start behave like the first.
    manager->DeleteWorldSave();
    EXPECT_FALSE(engine::PlainStore::HasKey("WorldSeed"));
    EXPECT_TRUE(
        engine::Log::Contains("<color=cyan>[WorldGeneratorManager]</color> World Save (Seed) deleted. Next run "
                              "will generate a new world."));
    World fresh = Start();
    EXPECT_NE(fresh.seed, forced.seed);
    EXPECT_TRUE(engine::Log::Contains("Yeni Dünya Seed'i oluşturuldu ve kaydedildi: " + std::to_string(fresh.seed)));
}

TEST_F(WorldGeneration, StagesWithoutAGeneratorAreSkipped) {
    rt().Reset();
    engine::Log::Clear();
    auto* alone = Object::Create("WorldGeneratorManager")->AddComponent<WorldGeneratorManager>();
    // Far longer than the two frames run below: if a stage without a generator still waited, the
    // closing message could not appear in time.
    alone->stepDelay = 5.f;
    // Nothing but the seed and the missing navigation surface: no stage waits.
    Frames(2);
    EXPECT_TRUE(engine::Log::Contains("Tüm Dünya Başarıyla Üretildi"));
    EXPECT_FALSE(engine::Log::Contains("Adım 1: Arazi"));
    // The seed is stored even when there is nothing to generate from it.
    EXPECT_TRUE(engine::PlainStore::HasKey("WorldSeed"));
}

}  // namespace
