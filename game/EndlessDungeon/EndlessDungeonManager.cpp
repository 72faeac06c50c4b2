#include "game/EndlessDungeon/EndlessDungeonManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(EndlessDungeonManager) {
    t.Field("isEndlessRunActive", &EndlessDungeonManager::isEndlessRunActive)
        .Field("hasRevealedRemainingEnemies", &EndlessDungeonManager::hasRevealedRemainingEnemies)
        .Field("currentFloor", &EndlessDungeonManager::currentFloor)
        .Field("currentScore", &EndlessDungeonManager::currentScore)
        .Method("EndEndlessRun", &EndlessDungeonManager::EndEndlessRun);
}

bool EndlessDungeonManager::isBossFloor() const {
    return bossFloorInterval > 0 && currentFloor >= 1 && currentFloor % bossFloorInterval == 0;
}

float EndlessDungeonManager::GetHealthMultiplier() const {
    float m = 1.f + healthScalePerFloor * static_cast<float>(currentFloor - 1);
    return isBossFloor() ? m * 1.5f : m;
}

float EndlessDungeonManager::GetDamageMultiplier() const {
    float m = 1.f + damageScalePerFloor * static_cast<float>(currentFloor - 1);
    return isBossFloor() ? m * 1.15f : m;
}

void EndlessDungeonManager::OnGeneratorStarted(DungeonGenerator* generator) {
    if (_floorGeneratedForCurrentScene || !generator) return;
    _floorGeneratedForCurrentScene = true;
    generator->isBossFloor = isBossFloor();
    generator->GenerateDungeon();
}

void EndlessDungeonManager::RegisterFloorEnemies(int totalEnemies) {
    totalFloorEnemies = totalEnemies;
    killedFloorEnemies = 0;
    hasRevealedRemainingEnemies = false;
}

void EndlessDungeonManager::NotifyEnemyKilled(bool) {
    if (!isEndlessRunActive) return;
    ++killedFloorEnemies;
}

void EndlessDungeonManager::EndEndlessRun(bool success) {
    isEndlessRunActive = false;
    OnEndlessRunStateChanged.Invoke(false);
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Object* questWindow = hud->GorevPenceresi.Get()) questWindow->SetActive(true);
    if (success) engine::ProgressStore::SetInt("Endless_PlayerLevel", currentFloor + 1);
    if (currentScore > engine::ProgressStore::GetInt("Endless_HighScore", 0))
        engine::ProgressStore::SetInt("Endless_HighScore", currentScore);
    if (currentFloor > engine::ProgressStore::GetInt("Endless_MaxFloor", 0))
        engine::ProgressStore::SetInt("Endless_MaxFloor", currentFloor);
    engine::ProgressStore::Save();
}

void EndlessDungeonManager::Awake() { engine::ClaimInstance(Instance, this); }

void EndlessDungeonManager::OnEnable() {
    engine::SceneManager::sceneLoaded.Add(this, &EndlessDungeonManager::OnSceneLoaded);
}

void EndlessDungeonManager::OnDisable() { engine::SceneManager::sceneLoaded.Remove(this); }

void EndlessDungeonManager::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) {
    _floorGeneratedForCurrentScene = false;
}

void EndlessDungeonManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }
