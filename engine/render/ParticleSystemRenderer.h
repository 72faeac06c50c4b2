#pragma once
// The renderer kind of a particle system (code that switches renderers off often leaves these).
#include "engine/render/Renderer.h"

namespace engine {

// How particles are drawn: facing the camera, and in what order.
enum class ParticleSystemRenderMode { Billboard, Stretch, HorizontalBillboard, VerticalBillboard, Mesh };
enum class ParticleSystemSortMode { None, Distance, OldestInFront, YoungestInFront };

class ParticleSystemRenderer : public Renderer {
    ENGINE_COMPONENT(ParticleSystemRenderer)
public:
    float minParticleSize = 0.f;
    float maxParticleSize = 0.5f;
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    ParticleSystemSortMode sortMode = ParticleSystemSortMode::None;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSystemRenderMode, "Billboard", "Stretch", "HorizontalBillboard", "VerticalBillboard",
                  "Mesh");
ENGINE_ENUM_NAMES(engine::ParticleSystemSortMode, "None", "Distance", "OldestInFront", "YoungestInFront");
