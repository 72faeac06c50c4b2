#pragma once
// Primes the camera shake with `Power` when it starts; the shake itself plays only while some
// caller keeps `VornKamera::kameraSarsilsinMi` on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class VornKameraSars : public engine::Component {
    ENGINE_COMPONENT(VornKameraSars)
public:
    engine::Vector3 Power{0.f, 1.f, 0.f};

    void Start() override;
};
