#pragma once
// The endless mode's run manager: the floor being played, the run's score and loot multiplier,
// the kill objective, and the choice and set-up of the floor's dungeon generator. One visit of a
// generated floor is one run; only the stored level "Endless_PlayerLevel" carries over.
//
// The rule a reader must not break: a floor completes once. The meeting kill stores the next
// level, raises `OnFloorCompleted` and opens the exit; later kills only add score and progress.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"

class DungeonGenerator;
namespace engine {
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

class EndlessDungeonManager : public engine::Component {
    ENGINE_COMPONENT(EndlessDungeonManager)
public:
    // Only the alternation (odd floors socket, even floors grid) has a behaviour of its own.
    enum class GeneratorRotationMode { SocketFirst_Alternate, GridFirst_Alternate, Random, SocketOnly, GridOnly };

    static inline engine::Ref<EndlessDungeonManager> Instance;
    static inline engine::Event<int> OnFloorChanged;
    static inline engine::Event<int> OnScoreChanged;
    static inline engine::Event<float> OnLootMultiplierChanged;
    // Raised when a run starts (true) or ends (false).
    static inline engine::Event<bool> OnEndlessRunStateChanged;
    static inline engine::Event<int, int, int> OnFloorProgressUpdated;  // killed, required, total
    static inline engine::Event<> OnFloorCompleted;

    bool isEndlessRunActive = false;
    int currentFloor = 1;
    int currentScore = 0;
    float currentLootMultiplier = 1.f;
    float baseEnemyHealth = 50.f;
    float baseEnemyDamage = 10.f;
    float healthScalePerFloor = 0.15f;
    float damageScalePerFloor = 0.05f;
    float lootMultiplierScalePerFloor = 0.05f;
    int bossFloorInterval = 5;
    float requiredKillRatio = 0.75f;
    int totalFloorEnemies = 0;
    int killedFloorEnemies = 0;
    int requiredKillsCount = 0;
    bool isFloorCompleted = false;
    engine::Ref<DungeonGenerator> gridGenerator;
    engine::Ref<DungeonGenerator> socketGenerator;
    GeneratorRotationMode rotationMode = GeneratorRotationMode::SocketFirst_Alternate;
    bool useRandomSeed = false;
    int baseRunSeed = 0;
    bool _floorGeneratedForCurrentScene = false;
    int revealRemainingThreshold = 5;
    bool hasRevealedRemainingEnemies = false;
    // The completed floor's rewards, paid at completion; what the victory panel shows.
    EndlessRewardData floorRewards;
    bool hasFloorRewards = false;

    // Creates the kept manager when none exists (at game start).
    static void AutoInitialize();

    // Every `bossFloorInterval`-th floor; an interval of 0 makes none.
    bool isBossFloor() const;
    // Begins a run on the stored level.
    void StartEndlessRun();
    // Ends the run: clears the flag and announces it, shows the HUD's quest window again, on
    // success stores the level to start from next time, stores the best score and floor when
    // beaten, and saves the progress store.
    void EndEndlessRun(bool success);

    // A generator that starts in a scene during a run builds that scene's floor, once per scene;
    // which generator builds it is chosen by the floor, not by the caller.
    void OnGeneratorStarted(DungeonGenerator* generator);
    void GenerateCurrentFloor();
    void FindGeneratorsIfNull();
    DungeonGenerator* GetActiveGeneratorForFloor(int floor);
    int GetFloorSeed(int floor);
    // Enemy scaling of the running floor: 1 on floor 1, growing per floor, more on a boss floor.
    float GetHealthMultiplier() const;
    float GetDamageMultiplier() const;

    // The floor's enemy count, known once the floor is built; the objective starts again.
    void RegisterFloorEnemies(int totalEnemies);
    // Counts a kill of the running floor; ignored outside a run.
    void NotifyEnemyKilled(bool isBossEnemy);
    void AddScore(int amount);
    void RevealAllRemainingEnemies();
    // The HUD's test buttons (developer builds only).
    void DebugAddKill();
    void DebugCompleteObjective();

    // Offered, called by nothing in the game.
    void AdvanceToNextFloor();
    void PrepareAndGenerateFloor(DungeonGenerator* generator);
    EndlessRewardData GetCurrentFloorRewardPreview() const;
    EndlessRewardData GetFloorRewardPreview(int floor) const;

    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static int StoredLevel();
    void CompleteFloor();
    static void SetQuestWindow(bool shown);
};

ENGINE_ENUM_NAMES(EndlessDungeonManager::GeneratorRotationMode, "SocketFirst_Alternate", "GridFirst_Alternate",
                  "Random", "SocketOnly", "GridOnly");
