#pragma once
// Something agents must go around. A carving obstacle cuts its footprint (plus the agents' radius) out of
// every mesh it stands on, so paths avoid it; with carveOnlyStationary it cuts only once it has stood still
// for carvingTimeToStationary seconds and stops cutting when it moves. While it does not cut, agents steer
// around it as they do around each other, treating its footprint as a circle.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace nav {
class NavData;
class World;
}  // namespace nav

enum class NavMeshObstacleShape { Capsule, Box };

class NavMeshObstacle : public Component {
    ENGINE_COMPONENT(NavMeshObstacle)
public:
    NavMeshObstacle() = default;
    ~NavMeshObstacle() override;

    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center{0.f};  // in the object's space
    Vector3 size{1.f};    // box
    float radius = 0.5f;  // capsule
    float height = 2.f;   // capsule
    bool carving = false;
    bool carveOnlyStationary = true;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class nav::NavData;
    friend class nav::World;
    bool registered_ = false;
    bool carved_ = false;
    Vector3 carvedCenter_{0.f};
    float carvedYaw_ = 0.f;
    Vector3 lastCenter_{0.f};
    float stillTime_ = 0.f;
    bool seen_ = false;
    nav::NavData* blockerData_ = nullptr;
    int blockerIdx_ = -1;
};

}  // namespace engine
