#pragma once
// Puts every registered enemy farther than 100 m from the player to sleep and wakes those within
// it, once every `checkInterval` seconds of game time. One per scene; made by the first enemy that
// finds none.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class EnemyOptimization;

class EnemyOptimizationManager : public engine::Component {
    ENGINE_COMPONENT(EnemyOptimizationManager)
public:
    static inline engine::Ref<EnemyOptimizationManager> Instance;
    // The scene's manager, made on an object "EnemyOptimizationManager" when there is none.
    static EnemyOptimizationManager* Ensure();

    float checkInterval = 1.f;
    float cullingDistanceSqr = 10000.f;
    std::vector<engine::Ref<EnemyOptimization>> registeredEnemies;

    void RegisterEnemy(EnemyOptimization* enemy);
    void UnregisterEnemy(EnemyOptimization* enemy);
    // One pass over the registered enemies (what the timer runs).
    void CheckAll();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool FindPlayer();
    void Decide(EnemyOptimization& enemy) const;
    engine::Ref<engine::Object> player_;
    float timer_ = 0.f;
};
