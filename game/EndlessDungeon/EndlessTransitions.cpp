/*
 * Gathers the store writes, scene loads and HUD calls of the endless mode in one place, where a
 * call that finds no hub or HUD does nothing, apart from the optional plain scene load.
 */
#include "game/EndlessDungeon/EndlessTransitions.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

namespace endless_transitions {

void MarkReturnToPortalRoom() {
    engine::PlainStore::SetInt("ReturnToPortalRoom", 1);
    engine::PlainStore::Save();
}

void LoadScene(const std::string& sceneName, const std::string& spawnPointName, bool plainWithoutHub) {
    // Only the hub's route uses the spawn point; the plain load drops it. With neither a hub nor
    // plainWithoutHub, no scene is loaded.
    if (GameManager* hub = GameManager::Instance.Get())
        hub->ChangeScene(sceneName, spawnPointName);
    else if (plainWithoutHub)
        engine::SceneManager::LoadScene(sceneName);
}

void StoreDungeonReturnPoint() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    // Without a player nothing is written, so an earlier return point stays stored.
    if (!player) return;
    const engine::Vector3 p = player->transform().position();
    engine::PlainStore::SetFloat("DungeonReturnX", p.x);
    engine::PlainStore::SetFloat("DungeonReturnY", p.y);
    engine::PlainStore::SetFloat("DungeonReturnZ", p.z);
    engine::PlainStore::SetString("DungeonReturnScene", engine::SceneManager::GetActiveScene().name);
    engine::PlainStore::Save();
}

void Offer(std::function<void()> onInteract, const std::string& text, const std::string& label) {
    if (!GameManager::Instance) return;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        hud->ShowInteractButton(std::move(onInteract), text, label, false);
}

void HideOffer() {
    // Same hub condition as Offer.
    if (!GameManager::Instance) return;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

}  // namespace endless_transitions
