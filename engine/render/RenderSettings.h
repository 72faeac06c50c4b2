#pragma once
// The scene's fog, ambient light and sky, as the front end will apply them. Back to these
// defaults on every runtime reset.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class AmbientMode { Skybox, Trilight, Flat, Custom };

struct RenderSettings {
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    static inline float fogDensity = 0.01f;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogStartDistance = 0.f;
    static inline float fogEndDistance = 300.f;
    static inline AmbientMode ambientMode = AmbientMode::Skybox;
    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.f};  // also the sky colour
    static inline Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.f};
    static inline Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.f};
    static inline float ambientIntensity = 1.f;
    static inline float reflectionIntensity = 1.f;
    // The sky's material: its parameters are named floats and colours ("_Exposure", "_Tint").
    static inline MaterialPtr skybox;
    static inline Ref<Light> sun;

    static void Reset();
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FogMode, "Linear", "Exponential", "ExponentialSquared");
ENGINE_ENUM_NAMES(engine::AmbientMode, "Skybox", "Trilight", "Flat", "Custom");
