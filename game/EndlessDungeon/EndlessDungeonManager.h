#pragma once
// The endless mode's run manager. What is here is what the rest of the game
// uses of it: whether a run is on (and its announcement), whether the floor's
// last enemies are revealed on the map, the kill count of the running floor,
// the current floor, the floor's enemy scaling, the hand-over from a dungeon
// generator that starts during a run, the registration of the floor's enemy
// count, and the end of a run with its records. Scoring, the objective,
// portals and rewards belong to the endless mode.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

class DungeonGenerator;
namespace engine {
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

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
    float healthScalePerFloor = 0.15f;
    float damageScalePerFloor = 0.05f;
    int bossFloorInterval = 5;
    int totalFloorEnemies = 0;
    bool _floorGeneratedForCurrentScene = false;

    // Every `bossFloorInterval`-th floor; an interval of 0 makes none.
    bool isBossFloor() const;
    // Enemy scaling of the running floor: 1 on floor 1, growing per floor, more on a boss floor.
    float GetHealthMultiplier() const;
    float GetDamageMultiplier() const;
    // A generator that starts in a scene during a run builds that scene's floor, once per scene.
    void OnGeneratorStarted(DungeonGenerator* generator);
    // The floor's enemy count, known once the floor is built; the floor's kills start again.
    void RegisterFloorEnemies(int totalEnemies);

    // Counts a kill of the running floor; ignored outside a run.
    void NotifyEnemyKilled(bool isBossEnemy);
    // Ends the run: clears the flag and announces it, shows the HUD's quest
    // window again, on success stores the level to start from next time, stores
    // the best score and floor when beaten, and saves the progress store.
    void EndEndlessRun(bool success);

    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
