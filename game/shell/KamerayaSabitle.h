#pragma once
// Keeps an object turned with the HUD's camera: its world rotation takes the camera's pitch and
// roll, with no yaw.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KamerayaSabitle : public engine::Component {
    ENGINE_COMPONENT(KamerayaSabitle)
public:
    engine::Ref<engine::Object> MainKamera;

    void Start() override;
    void Update() override;
};
