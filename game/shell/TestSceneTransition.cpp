/*
 * Exposes three methods under string names, each holding a fixed scene name and entry argument for
 * ChangeScene; the hub is fetched at call time, so one created after this component is still
 * found.
 */
#include "game/shell/TestSceneTransition.h"

#include "engine/content/Register.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(TestSceneTransition) {
    t.Method("LoadDungeon1", &TestSceneTransition::LoadDungeon1)
        .Method("LoadRealm1", &TestSceneTransition::LoadRealm1)
        .Method("LoadMainMenu", &TestSceneTransition::LoadMainMenu);
}

void TestSceneTransition::LoadDungeon1() {
    if (GameManager* hub = GameManager::Instance.Get()) hub->ChangeScene("Dungeon1", "Dungeon1_Entrance");
}

void TestSceneTransition::LoadRealm1() {
    if (GameManager* hub = GameManager::Instance.Get()) hub->ChangeScene("Realm1", "USE_CHECKPOINT");
}

void TestSceneTransition::LoadMainMenu() {
    if (GameManager* hub = GameManager::Instance.Get()) hub->ChangeScene("MainMenu", "");
}
