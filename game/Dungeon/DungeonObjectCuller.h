#pragma once
// Marks a dungeon object that may sleep (its object switched off) while the player is far away.
// It registers with the culling manager by timed retries until one exists; a sleeping culler stays
// registered, so it can be woken again.
#include "engine/core/Component.h"

class DungeonObjectCuller : public engine::Component {
    ENGINE_COMPONENT(DungeonObjectCuller)
public:
    bool isSleeping = false;

    void TryRegister();
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDestroy() override;
};
