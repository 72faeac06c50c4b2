#pragma once
// Keeps an object facing the way the camera faces, upright (no roll).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class RotasyonSabitle : public engine::Component {
    ENGINE_COMPONENT(RotasyonSabitle)
public:
    engine::Ref<engine::Object> MainKamera;

    void Update() override;
};
