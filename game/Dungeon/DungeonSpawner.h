#pragma once
// A dungeon room's enemy spawner. It names every enemy it makes with the object-state id of its
// spawn point (designer id, world position in tenths, point index), so an enemy killed in a dungeon
// stays dead until the dungeon's states reset: a point whose id has any stored state is skipped.
// The id follows the spawner's position, so the same room placed elsewhere by another seed is a
// new room. It applies the generator's health, damage and scale overrides (or the endless run's
// multipliers), may be gated on a legacy defeat quest, and spawns again when a newer quest with a
// kill objective on its enemies is accepted.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/LootManager.h"

struct QuestDefinition;

class DungeonSpawner : public engine::Component {
    ENGINE_COMPONENT(DungeonSpawner)
public:
    // Every enabled spawner, in enabling order.
    static inline std::vector<engine::Ref<DungeonSpawner>> AllSpawners;

    std::string _uniqueId;
    engine::Template prefabToSpawn;
    bool spawnOnStart = false;
    bool spawnOnTrigger = true;
    bool spawnOnlyOnce = true;
    std::vector<LootManager::DroppableItem> droppableItems;
    bool isMiniBoss = false;
    std::string mobTipi;
    int requiredDefeatQuestID = -1;
    float overrideHealth = -1.f;
    float overrideDamage = -1.f;
    float overrideScaleMultiplier = 1.f;
    std::vector<engine::Ref<engine::Object>> spawnPoints;
    std::vector<engine::Template> prefabsToSpawnPerPoint;
    bool hasSpawned = false;
    bool isReady = false;

    const std::vector<engine::Ref<engine::Object>>& ActiveEnemies() const { return activeEnemies; }

    // "{_uniqueId}_{x}_{y}_{z}", the world position in tenths rounded half to even.
    std::string GetRuntimeId() const;
    // The object-state id of spawn point `index`.
    std::string PointStateId(int index) const;
    // The enemies this spawner can still bring out: one per set point (one without points),
    // less those whose death the dungeon's memory still holds.
    int CountSpawnableEnemies() const;
    void Spawn();
    void ApplyOverrides(engine::Object* enemy, int index);
    bool IsQuestActive(int questID) const;
    void HandleQuestAccepted(const QuestDefinition& questDef);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    std::vector<engine::Ref<engine::Object>> activeEnemies;
    engine::Routine StartRoutine();
    bool SlotFree(size_t i) const { return i >= activeEnemies.size() || !activeEnemies[i]; }
    int PointCount() const { return spawnPoints.empty() ? 1 : static_cast<int>(spawnPoints.size()); }
    engine::Object* Make(const engine::Template& t, engine::Transform& at, int index);
};
