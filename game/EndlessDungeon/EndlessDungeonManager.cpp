#include "game/EndlessDungeon/EndlessDungeonManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"

ENGINE_REGISTER(EndlessDungeonManager) {
    t.Field("isEndlessRunActive", &EndlessDungeonManager::isEndlessRunActive)
        .Field("hasRevealedRemainingEnemies", &EndlessDungeonManager::hasRevealedRemainingEnemies);
}

void EndlessDungeonManager::NotifyEnemyKilled(bool) {
    if (!isEndlessRunActive) return;
    ++killedFloorEnemies;
}

void EndlessDungeonManager::Awake() { engine::ClaimInstance(Instance, this); }

void EndlessDungeonManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }
