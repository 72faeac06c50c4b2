#include "game/EndlessDungeon/EndlessDungeonManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/store/Stores.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(EndlessDungeonManager) {
    t.Field("isEndlessRunActive", &EndlessDungeonManager::isEndlessRunActive)
        .Field("hasRevealedRemainingEnemies", &EndlessDungeonManager::hasRevealedRemainingEnemies)
        .Field("currentFloor", &EndlessDungeonManager::currentFloor)
        .Field("currentScore", &EndlessDungeonManager::currentScore)
        .Method("EndEndlessRun", &EndlessDungeonManager::EndEndlessRun);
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

void EndlessDungeonManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }
