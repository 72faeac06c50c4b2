/*
 * Defines the shake and also the static `KameraEfekti::Sars`, which reaches it through `CameraFX`
 * once `Start` has filled that. Passing a force does not start the shake: `LateUpdate` works only
 * while `kameraSarsilsinMi` is on, and switches it off when the time is up.
 */
#include "game/player/VornKamera.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "game/player/KameraEfekti.h"

ENGINE_REGISTER(VornKamera) {
    t.Field("kameraSarsilsinMi", &VornKamera::kameraSarsilsinMi)
        .Field("sayacKameraSarsinti", &VornKamera::sayacKameraSarsinti)
        .Field("forcePower", &VornKamera::forcePower);
}

void KameraEfekti::Sars(const engine::Vector3& power) {
    if (VornKamera* shake = CameraFX.Get()) shake->Sars(power);
}

void VornKamera::Start() { KameraEfekti::CameraFX = engine::Ref<VornKamera>(this); }

void VornKamera::LateUpdate() {
    if (!kameraSarsilsinMi) return;
    const float dt = engine::Time::deltaTime;
    sayacKameraSarsinti += dt;
    if (sayacKameraSarsinti > kDuration) {
        // The last frame still moves the camera.
        sayacKameraSarsinti = 0.f;
        kameraSarsilsinMi = false;
    }
    // With time stopped the cosine stands still, and the same offset would be added frame after
    // frame.
    if (engine::Time::timeScale == 0.f) return;

    // A dt of 0.02 gives a factor of 0.1, so 90% of the force is left; the clamp keeps a long
    // frame from overshooting zero.
    forcePower = engine::Vec3::Lerp(forcePower, engine::Vec3::zero, engine::Mathf::Clamp01(dt * kDecayRate));
    const float c = static_cast<float>(std::cos(kFrequency * engine::Time::time));
    engine::Transform& t = transform();
    t.SetPosition(t.position() + forcePower * c);
}
