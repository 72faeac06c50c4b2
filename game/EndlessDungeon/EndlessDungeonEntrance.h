#pragma once
// A world trigger that starts an endless run and loads a dungeon scene through the HUD's interact
// button; the player's place is kept as the point to return to.
#include <string>

#include "engine/core/Component.h"

class EndlessDungeonEntrance : public engine::Component {
    ENGINE_COMPONENT(EndlessDungeonEntrance)
public:
    std::string targetDungeonSceneName = "Dungeon1";
    std::string targetSpawnPointName = "Dungeon1_Entrance";
    bool _playerInRange = false;

    void OnInteract();
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
