#pragma once
// Bakes the navigation surfaces of a scene when it starts. A scene file carries no baked mesh, so
// the surfaces on this object and its children build theirs from the scene's colliders before the
// first frame's updates, when the spawners place their first enemies on them.
#include "engine/core/Component.h"

class SceneNavMeshBaker : public engine::Component {
    ENGINE_COMPONENT(SceneNavMeshBaker)
public:
    void Start() override;
};
