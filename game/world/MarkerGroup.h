#pragma once
// The minimap's group of marker icons: with a map camera set, the icons' layout turns with the
// camera's yaw.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}

class MarkerGroup : public engine::Component {
    ENGINE_COMPONENT(MarkerGroup)
public:
    engine::Ref<engine::Object> MinimapRenderCamera;

    engine::RectTransform* MarkerGroupRect();
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
};
