/*
 * Offers the endless dungeon while a Player-tagged collider is inside the trigger, and withdraws
 * the offer when it leaves. Accepting runs OnInteract, which stores the return point, starts the
 * run and then loads the target scene.
 */
#include "game/EndlessDungeon/EndlessDungeonEntrance.h"

#include "engine/content/Register.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessTransitions.h"

ENGINE_REGISTER(EndlessDungeonEntrance) {
    t.Field("targetDungeonSceneName", &EndlessDungeonEntrance::targetDungeonSceneName)
        .Field("targetSpawnPointName", &EndlessDungeonEntrance::targetSpawnPointName)
        .Method("OnInteract", &EndlessDungeonEntrance::OnInteract);
}

void EndlessDungeonEntrance::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    _playerInRange = true;
    // The offer's callback may be called after this component is gone, so it holds a handle and
    // looks it up at the press.
    engine::Ref<EndlessDungeonEntrance> self = this;
    endless_transitions::Offer(
        [self] {
            if (EndlessDungeonEntrance* e = self.Get()) e->OnInteract();
        },
        "Zindana Gir", "Sonsuz Zindan (Endless Abyss)");
}

void EndlessDungeonEntrance::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    _playerInRange = false;
    endless_transitions::HideOffer();
}

void EndlessDungeonEntrance::OnInteract() {
    if (!_playerInRange) return;
    endless_transitions::HideOffer();
    endless_transitions::StoreDungeonReturnPoint();
    // Started before the load, so the score is reset and the run is already active when the new
    // scene's generator reports in.
    if (EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get()) run->StartEndlessRun();
    endless_transitions::LoadScene(targetDungeonSceneName, targetSpawnPointName, true);
}
