#pragma once
// The scene's one spawner manager: every 0.5 s it switches the registered spawners by the player's
// distance. Near (within R, the spawner's activation distance) they spawn; up to 1.25 R present
// enemies stay; up to 3 R they stay only while fighting; beyond that, or not fighting, they go.
// Distances are compared as squares.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Spawner;

class SpawnerManager : public engine::Component {
    ENGINE_COMPONENT(SpawnerManager)
public:
    static inline engine::Ref<SpawnerManager> Instance;

    float globalDistanceCheckInterval = 0.5f;
    float despawnMultiplier = 1.25f;
    float hardDespawnMultiplier = 3.f;
    bool debugMode = false;
    std::vector<engine::Ref<Spawner>> registeredSpawners;
    engine::Ref<engine::Object> playerTransform;
    float checkTimer = 0.f;
    int totalChecksPerformed = 0;
    int activeSpawnerCount = 0;

    void RegisterSpawner(Spawner* spawner);
    void UnregisterSpawner(Spawner* spawner);
    void ResetSpawnersForQuest(int questID);
    int GetRegisteredSpawnerCount() const { return static_cast<int>(registeredSpawners.size()); }
    int GetActiveSpawnerCount() const { return activeSpawnerCount; }
    void DebugManagerStatus();
    void CheckAllSpawners();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindPlayer();
    bool KeepsFighting(Spawner& s) const;
};
