#pragma once
// A light-carrying object (torch, lamp, magic glow) that the light manager may put to sleep: its
// lights fade out over `fadeDuration` and its particle effects stop emitting, and on waking the
// lights fade back to the intensities they had at creation. A new transition stops the running
// fade and starts from the intensities as they are, so a half-done fade turns back smoothly.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Light;
class ParticleSystem;
}  // namespace engine

class LightOptimization : public engine::Component {
    ENGINE_COMPONENT(LightOptimization)
public:
    bool isSleeping = false;
    float fadeDuration = 0.5f;
    bool allowColorChange = true;  // the manager may tint the lights
    std::vector<engine::Ref<engine::Light>> lights;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    std::vector<float> originalIntensities;

    void Sleep();
    void WakeUp();
    void InstantSleep();
    void InstantWakeUp();
    void ApplyColor(const engine::Color& color);
    bool fading() const { return fade_.running(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::RoutineHandle fade_;
    engine::Routine FadeOut();
    engine::Routine FadeIn();
    void StopParticles();
    void PlayParticles();
};
