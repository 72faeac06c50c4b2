#pragma once
// A named place in a gameplay scene. When the running scene change asked for this name, the player
// is placed here when the point starts; inside a dungeon the place is also remembered as the
// dungeon's start, where the player comes back after a respawn. The request is used once.
#include <string>

#include "engine/core/Component.h"

class SceneSpawnPoint : public engine::Component {
    ENGINE_COMPONENT(SceneSpawnPoint)
public:
    std::string spawnPointName;  // compared exactly with the requested name

    void CheckAndSpawn();
    void Start() override { CheckAndSpawn(); }
};
