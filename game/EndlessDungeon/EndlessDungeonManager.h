#pragma once
// The endless mode's run manager. What is here is what enemies use of it: whether a run is on,
// whether the floor's last enemies are revealed on the map, and the kill count of the running
// floor. Floors, scoring, portals and rewards belong to the endless mode.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class EndlessDungeonManager : public engine::Component {
    ENGINE_COMPONENT(EndlessDungeonManager)
public:
    static inline engine::Ref<EndlessDungeonManager> Instance;

    bool isEndlessRunActive = false;
    bool hasRevealedRemainingEnemies = false;
    int killedFloorEnemies = 0;

    // Counts a kill of the running floor; ignored outside a run.
    void NotifyEnemyKilled(bool isBossEnemy);

    void Awake() override;
    void OnDestroy() override;
};
