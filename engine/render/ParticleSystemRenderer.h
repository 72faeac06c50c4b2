#pragma once
// The renderer kind of a particle system (code that switches renderers off often leaves these).
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
    ENGINE_COMPONENT(ParticleSystemRenderer)
public:
    float minParticleSize = 0.f;
    float maxParticleSize = 0.5f;
};

}  // namespace engine
