#pragma once
// The enemy instances of one spawner in fixed slots, one per spawn point: an enemy that dies, or
// that its spawner takes away for distance, is deactivated and handed out again instead of being
// destroyed and made anew. Slot i serves spawn point i for the instance's whole life.
//
// Slots hold handles: an instance destroyed by other code reads as gone and is made again on
// demand. An instance handed out again is marked for a fresh scaling on the values its spawner
// writes next, and its navigation agent is switched on again.
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class MobPool : public engine::Component {
    ENGINE_COMPONENT(MobPool)
public:
    engine::Template mobPrefab;
    int initialPoolSize = 5;
    int maxPoolSize = 20;
    std::vector<engine::Ref<engine::Object>> pooledMobs;
    engine::Ref<engine::Object> poolParent;
    bool isInitialized = false;

    void Initialize();
    engine::Object* GetMob(int slotIndex, const engine::Vector3& position, const engine::Quaternion& rotation,
                           engine::Transform* parent);
    void ReturnMob(engine::Object* mob);
    void ReturnAllMobs();
    void PrintPoolStats();

private:
    void InitializePool();
    engine::Object* CreateSlotInstance(int slotIndex);
    std::string TemplateName() const;
};
