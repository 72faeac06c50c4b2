/*
 * Walks a list of registered cullers at a set interval and calls Sleep or WakeUp on those that the
 * player has moved away from or come near to. Update finds the player and keeps the time, and
 * CheckDistances does the walk, which also drops entries whose object is gone.
 */
#include "game/Dungeon/DungeonCullingManager.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Time.h"
#include "game/Dungeon/DungeonObjectCuller.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(DungeonCullingManager) {
    t.Field("checkInterval", &DungeonCullingManager::checkInterval)
        .Field("cullingDistance", &DungeonCullingManager::cullingDistance)
        .Field("playerTransform", &DungeonCullingManager::playerTransform);
}

void DungeonCullingManager::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    cullingDistSqr = cullingDistance * cullingDistance;
}

void DungeonCullingManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void DungeonCullingManager::Register(DungeonObjectCuller* culler) {
    if (!culler) return;
    // A culler that registers twice is kept once, so one Unregister is enough.
    if (std::none_of(cullables.begin(), cullables.end(), [&](const auto& r) { return r.Get() == culler; }))
        cullables.emplace_back(culler);
}

void DungeonCullingManager::Unregister(DungeonObjectCuller* culler) {
    std::erase_if(cullables, [&](const auto& r) { return r.Get() == culler; });
}

void DungeonCullingManager::Update() {
    if (!playerTransform) {
        // The player is taken from the hub when unset; testing starts on a later frame.
        if (GameManager* hub = GameManager::Instance.Get()) playerTransform = hub->oyuncu;
        return;
    }
    timer += engine::Time::deltaTime;
    if (timer < checkInterval) return;
    timer = 0.f;
    // Recomputed on each pass so that a changed cullingDistance takes effect; 40 gives 1600.
    cullingDistSqr = cullingDistance * cullingDistance;
    CheckDistances();
}

void DungeonCullingManager::CheckDistances() {
    engine::Object* player = playerTransform.Get();
    if (!player) return;
    engine::Vector3 at = player->transform().position();
    // Runs backwards, so erasing entry i shifts only entries already visited.
    for (int i = static_cast<int>(cullables.size()) - 1; i >= 0; --i) {
        DungeonObjectCuller* c = cullables[static_cast<size_t>(i)].Get();
        if (!c) {
            cullables.erase(cullables.begin() + i);
            continue;
        }
        // Compares squares to spare a square root; an object exactly at the limit counts as near.
        bool far = engine::Vec3::SqrMagnitude(c->transform().position() - at) > cullingDistSqr;
        if (far && !c->isSleeping)
            c->Sleep();
        else if (!far && c->isSleeping)
            c->WakeUp();
    }
}
