#pragma once
// Builds the whole generated world when its scene starts: terrain, navigation, settlements,
// villagers and quest chains, then reloads the saved quest progress so that it finds the quests
// it refers to. One world seed, kept in the plain store as "WorldSeed", makes every start build
// the same world; each stage after the terrain reseeds the global generator with its own offset
// of it. A missing reference skips its stage.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class TerrainGenerator;
class POIManager;
class NPCManager;
class QuestGenerator;

class WorldGeneratorManager : public engine::Component {
    ENGINE_COMPONENT(WorldGeneratorManager)
public:
    static constexpr const char* kSeedKey = "WorldSeed";

    engine::Ref<TerrainGenerator> terrainGenerator;
    engine::Ref<POIManager> poiManager;
    engine::Ref<NPCManager> npcManager;
    engine::Ref<QuestGenerator> questGenerator;
    bool forceNewSeed = false;
    float stepDelay = 0.5f;  // seconds of scaled time after each stage that ran

    void DeleteWorldSave();
    engine::Routine GenerateWorldPipeline();

    void Start() override;
};
