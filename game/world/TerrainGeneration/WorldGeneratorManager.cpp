/*
 * Builds the world in a fixed order from one stored seed: terrain, navigation mesh, settlements,
 * characters, quests, then saved quest progress. Start launches the coroutine, which loads or
 * creates the seed and passes it on to the stages. A stage whose object is not there is skipped
 * and the rest still run. The order matters because navigation is built on the finished terrain,
 * and progress is loaded after the quests are generated.
 */
#include "game/world/TerrainGeneration/WorldGeneratorManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/world/TerrainGeneration/NPCManager.h"
#include "game/world/TerrainGeneration/POIManager.h"
#include "game/world/TerrainGeneration/QuestGenerator.h"
#include "game/world/TerrainGeneration/TerrainGenerator.h"

ENGINE_REGISTER(WorldGeneratorManager) {
    t.Field("terrainGenerator", &WorldGeneratorManager::terrainGenerator)
        .Field("poiManager", &WorldGeneratorManager::poiManager)
        .Field("npcManager", &WorldGeneratorManager::npcManager)
        .Field("questGenerator", &WorldGeneratorManager::questGenerator)
        .Field("forceNewSeed", &WorldGeneratorManager::forceNewSeed)
        .Field("stepDelay", &WorldGeneratorManager::stepDelay)
        .Method("DeleteWorldSave", &WorldGeneratorManager::DeleteWorldSave);
}

namespace {
const char* kTag = "<color=cyan>[WorldGeneratorManager]</color> ";
void Say(const std::string& text) { engine::Log::Info(kTag + text); }
}  // namespace

void WorldGeneratorManager::Start() { StartCoroutine(GenerateWorldPipeline()); }

// Affects only the stored seed; the world already standing stays until the pipeline runs again.
void WorldGeneratorManager::DeleteWorldSave() {
    engine::PlainStore::DeleteKey(kSeedKey);
    engine::PlainStore::Save();
    Say("World Save (Seed) deleted. Next run will generate a new world.");
}

engine::Routine WorldGeneratorManager::GenerateWorldPipeline() {
    Say("Starting World Generation Pipeline...");
    int seed = 0;
    // The key's presence is tested, not its value. With forceNewSeed set, each run overwrites the
    // stored seed.
    if (forceNewSeed || !engine::PlainStore::HasKey(kSeedKey)) {
        seed = engine::Random::Range(100000, 999999);
        engine::PlainStore::SetInt(kSeedKey, seed);
        // Saved before any stage starts, so a run cut short later still comes back with the same
        // seed.
        engine::PlainStore::Save();
        Say(fmt::format("Yeni Dünya Seed'i oluşturuldu ve kaydedildi: {}", seed));
    } else {
        seed = engine::PlainStore::GetInt(kSeedKey);
        Say(fmt::format("Kayıtlı Dünya Seed'i yüklendi: {}", seed));
    }

    if (TerrainGenerator* terrain = terrainGenerator.Get()) {
        Say("Adım 1: Arazi Üretiliyor...");
        // Without this GenerateTerrain would draw its own seed and the terrain would no longer
        // match the stored one.
        terrain->autoRandomizeSeed = false;
        terrain->seed = seed;
        terrain->GenerateTerrain();
        // The wait spreads the stages over time. Each stage fetches its pointer just before use
        // and does not touch it after the wait, during which objects may go away.
        co_await engine::WaitForSeconds(stepDelay);
    }

    // Found by searching the scene, not through a field. It runs after the terrain so that the
    // mesh follows the new shape.
    if (engine::NavMeshSurface* surface = engine::Runtime::Get().FindObjectOfType<engine::NavMeshSurface>()) {
        Say("Adım 1.5: NavMesh (Yapay Zeka Yolu) Bake Ediliyor...");
        surface->BuildNavMesh();
        co_await engine::WaitForSeconds(stepDelay);
    } else {
        engine::Log::Warning(
            "<color=yellow>[WorldGeneratorManager]</color> Sahnede NavMeshSurface bulunamadı! Düşmanlar hareket "
            "edemeyebilir.");
    }

    if (POIManager* pois = poiManager.Get()) {
        Say("Adım 2: Yerleşim Yerleri (POI) Üretiliyor...");
        // Each stage reseeds the global generator with its own offset, so a change in how many
        // numbers one stage draws does not disturb the next. Seed 123456 gives 123457 here, then
        // 123458 and 123459.
        engine::Random::InitState(static_cast<uint64_t>(seed + 1));
        pois->GeneratePOIs();
        co_await engine::WaitForSeconds(stepDelay);
    }

    if (NPCManager* npcs = npcManager.Get()) {
        Say("Adım 3: NPC'ler Üretiliyor...");
        engine::Random::InitState(static_cast<uint64_t>(seed + 2));
        npcs->PopulatePOIs();
        co_await engine::WaitForSeconds(stepDelay);
    }

    if (QuestGenerator* quests = questGenerator.Get()) {
        Say("Adım 4: Dinamik Görevler Üretiliyor...");
        engine::Random::InitState(static_cast<uint64_t>(seed + 3));
        quests->GenerateWorldQuests();
        co_await engine::WaitForSeconds(stepDelay);
    }

    if (NewQuestManager* manager = NewQuestManager::Instance.Get()) {
        Say("Adım 5: Oyuncu Kayıtları (Görev İlerlemeleri) Yükleniyor...");
        manager->LoadData();
        co_await engine::WaitForSeconds(stepDelay);
    }

    Say("<color=green>Tüm Dünya Başarıyla Üretildi ve Kayıtlar Yüklendi!</color>");
}
