#pragma once
// Asks its camera for a depth texture (for the soft particles and fog of the effects), keeping the
// camera's other depth flags.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Camera;
}

class CameraDepthEnabler : public engine::Component {
    ENGINE_COMPONENT(CameraDepthEnabler)
public:
    engine::Ref<engine::Camera> _cam;

    void OnEnable() override;
    void Start() override;

private:
    void Enable();
};
