#pragma once
// A cape, or any chain of bones, animated as a damped spring chain: each bone after a chain's first
// follows its simulated parent at its authored length, pulled back toward the animated pose by
// `stiffness`, losing `damping` of its velocity each step, under gravity and a gusting wind, and kept
// out of a body sphere. The chains run through the first child of each bone from `chainRoots`.
// Simulated once per frame after every update; skipped when off screen or far from the camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Renderer;
}

class CapeSpringBones : public engine::Component {
    ENGINE_COMPONENT(CapeSpringBones)
public:
    std::vector<engine::Ref<engine::Object>> chainRoots;
    float stiffness = 0.22f;
    float damping = 0.14f;
    float gravity = 3.f;
    engine::Vector3 windDirection{1.f, 0.f, 0.f};
    float windStrength = 0.15f;
    float windFrequency = 1.3f;  // radians per second of game time
    engine::Ref<engine::Object> bodyCollider;
    float bodyRadius = 0.22f;
    float simulateDistance = 25.f;  // 0 or less: no limit
    engine::Ref<engine::Renderer> visibilityRenderer;
    int updateInterval = 1;
    float teleportThreshold = 2.f;

    static constexpr float kMaxStep = 1.f / 30.f;

    void Build();
    void ResetToRest();
    void Simulate(float dt);

    bool ready() const { return _ready; }
    const std::vector<engine::Vector3>& simulatedPositions() const { return _pos; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    std::vector<engine::Transform*> _nodes;
    std::vector<int> _parent;
    std::vector<engine::Vector3> _pos, _prevPos;
    std::vector<float> _len;
    std::vector<engine::Quaternion> _restLocalRot;
    engine::Transform* _camTf = nullptr;
    engine::Vector3 _lastRootPos{0.f};
    float _accumDt = 0.f;
    int _frameCounter = 0;
    bool _ready = false;
};
