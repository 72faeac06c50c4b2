#pragma once
// A scene's own fog, ambient light and sun, written into the render settings when the scene's
// objects wake, so that each scene file can say how it looks. A scene without one keeps the
// settings it finds.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneLighting : public Component {
    ENGINE_COMPONENT(SceneLighting)
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;
    AmbientMode ambientMode = AmbientMode::Flat;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.f};
    float ambientIntensity = 1.f;
    Ref<Light> sun;

    void Awake() override { Apply(); }
    void Apply() const;
};

}  // namespace engine
