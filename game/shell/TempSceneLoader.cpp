/*
 * Offers a scene change that content can call by name; only the route through GameManager passes
 * on the spawn point name.
 */
#include "game/shell/TempSceneLoader.h"

#include "engine/content/Register.h"
#include "engine/core/Scene.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(TempSceneLoader) {
    t.Field("targetSceneName", &TempSceneLoader::targetSceneName)
        .Field("targetSpawnPointName", &TempSceneLoader::targetSpawnPointName)
        .Method("LoadTestScene", &TempSceneLoader::LoadTestScene);
}

void TempSceneLoader::LoadTestScene() {
    // Done first, so the object is already inactive when the scene change is requested.
    gameObject()->SetActive(false);
    if (GameManager* hub = GameManager::Instance.Get()) hub->ChangeScene(targetSceneName, targetSpawnPointName);
    else engine::SceneManager::LoadScene(targetSceneName);
}
