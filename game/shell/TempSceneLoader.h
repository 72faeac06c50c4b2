#pragma once
// Developer aid: a trigger object that sends the player to a test scene through the gameplay hub.
#include <string>

#include "engine/core/Component.h"

class TempSceneLoader : public engine::Component {
    ENGINE_COMPONENT(TempSceneLoader)
public:
    std::string targetSceneName = "TerrainGenerateTestScene";
    std::string targetSpawnPointName = "TerrainTest_Entrance";

    // Switches its own object off, then changes the scene through the hub, or loads it directly
    // when there is no hub.
    void LoadTestScene();
};
