#pragma once
// The minimap's top-down camera: it stands over the player at its own height, looking straight
// down with the world's +Z toward the bottom of the image, and widens its view once at start.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class MinimapKameraKontrol : public engine::Component {
    ENGINE_COMPONENT(MinimapKameraKontrol)
public:
    float zoomOutMultiplier = 1.4f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::Object> _oyuncu;  // the player's object; its transform is _oyuncuTransform
    engine::Transform* OyuncuTransform();
};
