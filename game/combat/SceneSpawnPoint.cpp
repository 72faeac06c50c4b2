/*
 * Answers a pending spawn request held by `GameManager`: the point whose name matches moves the
 * player to its own transform, stores its position if a dungeon is running, and then clears the
 * request.
 */
#include "game/combat/SceneSpawnPoint.h"

#include "engine/content/Register.h"
#include "engine/store/Stores.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(SceneSpawnPoint) {
    t.Field("spawnPointName", &SceneSpawnPoint::spawnPointName).Method("CheckAndSpawn", &SceneSpawnPoint::CheckAndSpawn);
}

void SceneSpawnPoint::CheckAndSpawn() {
    GameManager* hub = GameManager::Instance.Get();
    if (!hub || hub->targetSpawnPointName.empty() || hub->targetSpawnPointName != spawnPointName) return;
    hub->TeleportPlayer(&transform());
    DungeonStateManager* dungeons = DungeonStateManager::Instance.Get();
    if (dungeons && dungeons->IsInDungeon) {
        engine::Vector3 p = transform().position();
        engine::PlainStore::SetFloat("DungeonCurrentStartX", p.x);
        engine::PlainStore::SetFloat("DungeonCurrentStartY", p.y);
        engine::PlainStore::SetFloat("DungeonCurrentStartZ", p.z);
        engine::PlainStore::Save();
    }
    // Cleared last, so a second point with the same name finds no request and leaves the player
    // alone.
    hub->targetSpawnPointName.clear();
}
