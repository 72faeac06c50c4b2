#pragma once
// A short shake of the main camera: once switched on through `kameraSarsilsinMi`, it runs for 1 s
// of game time, moving the camera by its decaying force along cos(80 t). It runs after the rig has
// followed and the wall guard has placed the camera (it sits on the camera, below the rig, so its
// late update comes after theirs), and the wall guard puts the camera back every frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class VornKamera : public engine::Component {
    ENGINE_COMPONENT(VornKamera)
public:
    bool kameraSarsilsinMi = false;
    float sayacKameraSarsinti = 0.f;
    engine::Vector3 forcePower{0.f};

    static constexpr float kDuration = 1.f;
    static constexpr float kDecayRate = 5.f;
    static constexpr float kFrequency = 80.f;  // radians per second of game time

    void Sars(const engine::Vector3& power) { forcePower = -power; }

    void Start() override;
    void LateUpdate() override;
};
