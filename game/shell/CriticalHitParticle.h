#pragma once
// A critical-hit burst that removes itself once its particles are done (or after a set delay).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class ParticleSystem;
}

class CriticalHitParticle : public engine::Component {
    ENGINE_COMPONENT(CriticalHitParticle)
public:
    bool autoDestroy = true;
    float destroyDelay = 0.f;  // 0: as long as the longest particle system lasts
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    void Play();
    void Stop();

    void Start() override;
};
