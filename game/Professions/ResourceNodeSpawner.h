#pragma once
// Keeps up to `maxActiveNodes` gatherable nodes of one resource type on the ground around itself:
// a first batch `initialSpawnDelay` seconds after it starts, then a top-up every
// `respawnCheckInterval` seconds while the player is within twice `spawnRadius`. A candidate must
// be `minDistanceBetweenNodes` from every live node and stand on a collider tagged "Terrain" or
// "Ground". Nodes are its children and are never removed by it; destroyed ones are forgotten.
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Inventory/ItemInfo.h"

class ResourceNode;

class ResourceNodeSpawner : public engine::Component {
    ENGINE_COMPONENT(ResourceNodeSpawner)
public:
    ResourceType resourceType = ResourceType::IronOre;
    std::vector<engine::Template> nodePrefabs;
    std::vector<engine::Ref<engine::Object>> spawnPoints;
    int maxActiveNodes = 5;
    float spawnRadius = 100.f;
    float minDistanceBetweenNodes = 10.f;
    float initialSpawnDelay = 2.f;
    float respawnCheckInterval = 30.f;

    const std::vector<engine::Ref<engine::Object>>& activeNodes() const { return activeNodes_; }

    void InitialSpawn();
    void SpawnInitialNodes() { InitialSpawn(); }
    void CheckAndSpawnNodes();
    bool TrySpawnNode();
    engine::Vector3 GetValidSpawnPosition();
    bool IsValidSpawnPosition(const engine::Vector3& position) const;
    static float GetGroundHeight(const engine::Vector3& position);
    const engine::Template* GetRandomNodePrefab() const;
    static engine::Quaternion GetRandomRotation();
    void ConfigureResourceNode(ResourceNode* node) const;

    void Start() override;

private:
    std::vector<engine::Ref<engine::Object>> activeNodes_;
    engine::Ref<engine::Object> player_;
};
