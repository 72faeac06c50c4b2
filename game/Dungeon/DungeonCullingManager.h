#pragma once
// Puts dungeon objects to sleep while the player is more than `cullingDistance` away and wakes
// them when he comes near, testing twice a second over a flat list. Cullers register themselves;
// the manager never searches the scene for them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class DungeonObjectCuller;

class DungeonCullingManager : public engine::Component {
    ENGINE_COMPONENT(DungeonCullingManager)
public:
    static inline engine::Ref<DungeonCullingManager> Instance;

    float checkInterval = 0.5f;
    float cullingDistance = 40.f;
    std::vector<engine::Ref<DungeonObjectCuller>> cullables;
    engine::Ref<engine::Object> playerTransform;
    float timer = 0.f;
    float cullingDistSqr = 1600.f;

    void Register(DungeonObjectCuller* culler);
    void Unregister(DungeonObjectCuller* culler);
    void CheckDistances();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
