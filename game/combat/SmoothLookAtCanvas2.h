#pragma once
// Turns a world-space canvas (an enemy's older bar) towards a target within its look range.
#include "engine/core/Component.h"

class SmoothLookAtCanvas2 : public engine::Component {
    ENGINE_COMPONENT(SmoothLookAtCanvas2)
public:
    engine::Ref<engine::Object> target;
    float damping = 6.f;
    bool smooth = true;
    float bakmaUzakligi = 50.f;  // look range, metres

    void Start() override;
    void LateUpdate() override;
};
