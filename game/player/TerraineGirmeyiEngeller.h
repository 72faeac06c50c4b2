#pragma once
// A flag on a camera: set while a trigger contact with the ground (tag "Zemin") lasts.
#include "engine/core/Component.h"

class TerraineGirmeyiEngeller : public engine::Component {
    ENGINE_COMPONENT(TerraineGirmeyiEngeller)
public:
    bool KameraZemineDegiyorMu = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
