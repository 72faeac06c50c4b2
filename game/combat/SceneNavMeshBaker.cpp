/*
 * Builds the navigation meshes in one pass at Start, surface by surface, from this object
 * downwards.
 */
#include "game/combat/SceneNavMeshBaker.h"

#include "engine/content/Register.h"
#include "engine/nav/NavMeshSurface.h"

ENGINE_REGISTER(SceneNavMeshBaker) {}

void SceneNavMeshBaker::Start() {
    for (engine::NavMeshSurface* surface : GetComponentsInChildren<engine::NavMeshSurface>(false))
        surface->BuildNavMesh();
}
