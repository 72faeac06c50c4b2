/*
 * Exposes the obstacle's settings by name and ties its lifetime to the navigation world: it enters
 * when enabled and leaves when disabled or destroyed.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/content/Register.h"
#include "engine/nav/NavWorld.h"

ENGINE_ENUM_NAMES(engine::NavMeshObstacleShape, "Capsule", "Box");

namespace engine {

ENGINE_REGISTER(NavMeshObstacle) {
    t.Field("shape", &NavMeshObstacle::shape)
        .Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size)
        .Field("radius", &NavMeshObstacle::radius)
        .Field("height", &NavMeshObstacle::height)
        .Field("carving", &NavMeshObstacle::carving)
        .Field("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
        .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold)
        .Field("carvingTimeToStationary", &NavMeshObstacle::carvingTimeToStationary);
}

NavMeshObstacle::~NavMeshObstacle() {
    // Needed when the object dies while still registered; otherwise the world could be left
    // holding a pointer to a destroyed obstacle.
    if (registered_) nav::World::Get().RemoveObstacle(this);
}

void NavMeshObstacle::OnEnable() { nav::World::Get().AddObstacle(this); }
void NavMeshObstacle::OnDisable() { nav::World::Get().RemoveObstacle(this); }
void NavMeshObstacle::OnDestroy() { nav::World::Get().RemoveObstacle(this); }

}  // namespace engine
