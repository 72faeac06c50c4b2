#pragma once
// The endless mode's run manager. What is here is what the rest of the game
// uses of it: whether a run is on (and its announcement), whether the floor's
// last enemies are revealed on the map, the kill count of the running floor,
// the current floor, and the end of a run with its records. Floors, scoring,
// portals and rewards belong to the endless mode.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

class EndlessDungeonManager : public engine::Component {
    ENGINE_COMPONENT(EndlessDungeonManager)
public:
    static inline engine::Ref<EndlessDungeonManager> Instance;
    // Raised when a run starts (true) or ends (false).
    static inline engine::Event<bool> OnEndlessRunStateChanged;

    bool isEndlessRunActive = false;
    bool hasRevealedRemainingEnemies = false;
    int killedFloorEnemies = 0;
    int currentFloor = 1;
    int currentScore = 0;

    // Counts a kill of the running floor; ignored outside a run.
    void NotifyEnemyKilled(bool isBossEnemy);
    // Ends the run: clears the flag and announces it, shows the HUD's quest
    // window again, on success stores the level to start from next time, stores
    // the best score and floor when beaten, and saves the progress store.
    void EndEndlessRun(bool success);

    void Awake() override;
    void OnDestroy() override;
};
