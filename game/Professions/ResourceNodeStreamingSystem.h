#pragma once
// Shows and hides gatherable nodes placed ahead of play by the player's distance. Every pool (one
// per resource type) starts hidden; every `updateInterval` seconds of game time one pass shows
// hidden nodes within `activationDistance` (nodes in front of the player first) and hides shown
// nodes beyond `deactivationDistance`, at most `maxActivationsPerFrame` shows and
// `maxDeactivationsPerFrame` hide attempts per pass over all pools. A node being gathered is never
// hidden. Nothing is created or destroyed while playing, so a pass costs the same however fast the
// player moves.
#include <map>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "game/Inventory/ItemInfo.h"

class ResourceNode;

class ResourceNodeStreamingSystem : public engine::Component {
    ENGINE_COMPONENT(ResourceNodeStreamingSystem)
public:
    struct NodePoolConfig {
        std::string poolName = "Resource Pool";
        ResourceType resourceType = ResourceType::IronOre;
        engine::Template nodePrefab;
        float activationDistance = 50.f;
        float deactivationDistance = 70.f;
        int nodeCount = 50;
        engine::Vector3 spawnAreaCenter{0.f};
        engine::Vector3 spawnAreaSize{200.f, 0.f, 200.f};
        float minDistanceBetweenNodes = 15.f;
        int maxActiveNodes = 20;
        engine::LayerMask groundLayer;
        float groundCheckHeight = 100.f;
        float groundOffset = 0.5f;
        std::vector<engine::Vector3> spawnPositions;
        engine::Ref<engine::Object> poolParent;
        std::vector<engine::Ref<engine::Object>> generatedNodes;
    };

    struct PooledResourceNode {
        engine::Ref<engine::Object> gameObject;
        engine::Ref<ResourceNode> resourceNode;
        engine::Vector3 worldPosition{0.f};  // as registered; never refreshed
        bool isActive = false;
        float distanceToPlayer = 0.f;
    };

    struct ResourceNodePool {
        NodePoolConfig config;
        std::vector<PooledResourceNode*> allNodes;
        std::vector<PooledResourceNode*> activeNodes;
        std::vector<PooledResourceNode*> inactiveNodes;
        engine::Ref<engine::Object> poolParent;
        std::vector<std::unique_ptr<PooledResourceNode>> storage;
    };

    std::vector<NodePoolConfig> poolConfigs;
    float updateInterval = 0.5f;
    int maxActivationsPerFrame = 5;
    int maxDeactivationsPerFrame = 10;
    bool usePriorityActivation = true;
    float viewDirectionWeight = 2.f;
    bool showDebugGizmos = true;
    bool showDebugLogs = false;

    void InitializePools();
    void RegisterPool(const NodePoolConfig& config);
    void UpdateNodeActivation();
    void ActivateNode(ResourceNodePool& pool, PooledResourceNode* node);
    void DeactivateNode(ResourceNodePool& pool, PooledResourceNode* node);
    float CalculateActivationPriority(const PooledResourceNode& node, const engine::Vector3& playerPos,
                                      const engine::Vector3& playerForward) const;
    void ForceRefresh();
    void GetPoolStats(ResourceType type, int& total, int& active, int& inactive) const;
    int GetTotalNodeCount() const;
    // Ahead-of-play generation of a pool's positions (not called while playing).
    std::vector<engine::Vector3> GenerateSpawnPositions(const NodePoolConfig& config, int desiredCount) const;
    static std::string LayerMaskToString(engine::LayerMask mask);

    bool isInitialized() const { return isInitialized_; }
    const std::vector<ResourceType>& poolOrder() const { return poolOrder_; }
    const ResourceNodePool* pool(ResourceType type) const;

    void Start() override;
    void Update() override;

private:
    std::map<ResourceType, ResourceNodePool> nodePools_;
    std::vector<ResourceType> poolOrder_;  // registration order
    engine::Ref<engine::Object> playerTransform_;
    double nextUpdateTime_ = 0.0;
    bool isInitialized_ = false;
};

template <>
struct engine::FieldCodec<ResourceNodeStreamingSystem::NodePoolConfig> {
    static void Read(const Json& j, ResourceNodeStreamingSystem::NodePoolConfig& v, LoadContext& ctx);
    static Json Write(const ResourceNodeStreamingSystem::NodePoolConfig& v);
};
