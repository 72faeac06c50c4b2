#pragma once
// Stops its camera drawing one layer beyond a distance (grass and small props in the open world),
// leaving the other layers' distances as they are.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Camera;
}

class LayerCullDistance : public engine::Component {
    ENGINE_COMPONENT(LayerCullDistance)
public:
    int targetLayer = 0;  // 0 to 31
    float cullDistance = 50.f;
    bool sphericalCulling = true;
    engine::Ref<engine::Camera> targetCamera;

    void Apply();

    void OnEnable() override;
    void Start() override;
    void OnValidate() override;
};
