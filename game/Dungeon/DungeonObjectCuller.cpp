/*
 * Switches its object off and on, with isSleeping turning repeated calls into no-ops, and leaves
 * the culling manager on destruction.
 */
#include "game/Dungeon/DungeonObjectCuller.h"

#include "engine/content/Register.h"
#include "game/Dungeon/DungeonCullingManager.h"

// The timer names the method by this string, so both must agree.
ENGINE_REGISTER(DungeonObjectCuller) { t.Method("TryRegister", &DungeonObjectCuller::TryRegister); }

void DungeonObjectCuller::OnEnable() { InvokeRepeating("TryRegister", 0.1f, 0.5f); }

void DungeonObjectCuller::TryRegister() {
    DungeonCullingManager* m = DungeonCullingManager::Instance.Get();
    if (!m) return;
    // Retries stop only after registering; without a manager the timer runs on.
    m->Register(this);
    CancelInvoke("TryRegister");
}

void DungeonObjectCuller::Sleep() {
    if (isSleeping) return;
    isSleeping = true;
    gameObject()->SetActive(false);
}

void DungeonObjectCuller::WakeUp() {
    if (!isSleeping) return;
    isSleeping = false;
    gameObject()->SetActive(true);
}

void DungeonObjectCuller::OnDestroy() {
    if (DungeonCullingManager* m = DungeonCullingManager::Instance.Get()) m->Unregister(this);
}
