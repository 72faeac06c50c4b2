#pragma once
// The one entry for a camera shake. `Sars` only primes the force of the registered shake component
// on the main camera; the caller then switches the shake on through `VornKamera::kameraSarsilsinMi`:
//
//   KameraEfekti::Sars({0.f, 1.5f, 0.f});
//   if (VornKamera* shake = KameraEfekti::CameraFX.Get()) shake->kameraSarsilsinMi = true;
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class VornKamera;

class KameraEfekti {
public:
    // The shake component that started last; a destroyed one reads as none.
    static inline engine::Ref<VornKamera> CameraFX;

    // Sets the registered shake's force to -power; without one it does nothing.
    static void Sars(const engine::Vector3& power);
};
