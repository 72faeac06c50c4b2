#pragma once
// The pivot of the 3D quest arrow: it stands where the player stands and faces away from the camera
// (its yaw is the camera's plus 180 degrees), so the arrow under it turns with the view.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class GorevOkuKameraYardimci : public engine::Component {
    ENGINE_COMPONENT(GorevOkuKameraYardimci)
public:
    engine::Ref<engine::Object> MainKamera;
    engine::Vector3 yardimciVektor{0.f};
    engine::Ref<engine::Object> _myTransform, _playerTransform;

    void Start() override;
    void Update() override;
};
