#pragma once
// Makes a damage label rise at a steady speed.
#include "engine/core/Component.h"

class AlinanHasarHareket : public engine::Component {
    ENGINE_COMPONENT(AlinanHasarHareket)
public:
    float hareketHizi = 1.f;  // local units per second

    void Awake() override;
    void Update() override;
};
