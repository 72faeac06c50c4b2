/*
 * Fades an object's child lights and particle effects out and back in. Awake collects them, and
 * OnEnable registers the object with the manager, which from then on calls Sleep, WakeUp and
 * ApplyColor. Sleep and WakeUp flip isSleeping and replace the running fade with one in the other
 * direction; on an inactive object they set the end state at once.
 */
#include "game/world/LightOptimization.h"

#include "engine/content/Register.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/LightOptimizationManager.h"

ENGINE_REGISTER(LightOptimization) {
    t.Field("fadeDuration", &LightOptimization::fadeDuration)
        .Field("allowColorChange", &LightOptimization::allowColorChange);
}

void LightOptimization::Awake() {
    // Index i of originalIntensities belongs to index i of lights, so both lists must always grow
    // together.
    for (engine::Light* light : GetComponentsInChildren<engine::Light>(true)) {
        lights.emplace_back(light);
        originalIntensities.push_back(light->intensity);
    }
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true))
        particleSystems.emplace_back(ps);
}

void LightOptimization::OnEnable() {
    // The first light enabled without a manager creates one. Instance is read again below because
    // the manager sets it in its own Awake.
    if (!LightOptimizationManager::Instance)
        engine::Object::Create("LightOptimizationManager")->AddComponent<LightOptimizationManager>();
    if (LightOptimizationManager* manager = LightOptimizationManager::Instance.Get()) manager->RegisterLight(this);
}

void LightOptimization::OnDisable() {
    if (LightOptimizationManager* manager = LightOptimizationManager::Instance.Get()) manager->UnregisterLight(this);
}

void LightOptimization::StopParticles() {
    for (auto& ps : particleSystems)
        if (engine::ParticleSystem* p = ps.Get()) p->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}

void LightOptimization::PlayParticles() {
    for (auto& ps : particleSystems)
        if (engine::ParticleSystem* p = ps.Get()) p->Play(true);
}

void LightOptimization::Sleep() {
    // The manager repeats its verdict at every check; this guard keeps a repeated call from
    // restarting the fade.
    if (isSleeping) return;
    isSleeping = true;
    // Two fades running together would both write the same intensities each frame, so the old one
    // stops first.
    StopCoroutine(fade_);
    if (!gameObject()->activeInHierarchy())
        InstantSleep();
    else
        fade_ = StartCoroutine(FadeOut());
}

void LightOptimization::WakeUp() {
    if (!isSleeping) return;
    isSleeping = false;
    StopCoroutine(fade_);
    if (!gameObject()->activeInHierarchy())
        InstantWakeUp();
    else
        fade_ = StartCoroutine(FadeIn());
}

void LightOptimization::InstantSleep() {
    for (auto& l : lights)
        if (engine::Light* light = l.Get()) {
            light->intensity = 0.f;
            light->SetEnabled(false);
        }
    StopParticles();
}

void LightOptimization::InstantWakeUp() {
    for (size_t i = 0; i < lights.size(); ++i)
        if (engine::Light* light = lights[i].Get()) {
            light->SetEnabled(true);
            light->intensity = originalIntensities[i];
        }
    PlayParticles();
}

void LightOptimization::ApplyColor(const engine::Color& color) {
    if (!allowColorChange) return;
    for (auto& l : lights)
        if (engine::Light* light = l.Get()) light->color = color;
}

engine::Routine LightOptimization::FadeOut() {
    StopParticles();
    std::vector<float> start;
    // A light that is gone still gets an entry, which keeps the indexes in step with lights.
    for (auto& l : lights) start.push_back(l ? l->intensity : 0.f);
    float elapsed = 0.f;
    while (elapsed < fadeDuration) {
        elapsed += engine::Time::deltaTime;
        // With a fadeDuration of 0.5, a light starting at 2 has k = 0.5 after 0.25 seconds and
        // stands at 1. A duration of 0 skips the loop and goes straight to the end state.
        const float k = 1.f - engine::Mathf::Clamp01(elapsed / fadeDuration);
        for (size_t i = 0; i < lights.size(); ++i)
            if (engine::Light* light = lights[i].Get()) light->intensity = start[i] * k;
        co_await engine::NextFrame();
    }
    for (auto& l : lights)
        if (engine::Light* light = l.Get()) {
            light->intensity = 0.f;
            light->SetEnabled(false);
        }
}

engine::Routine LightOptimization::FadeIn() {
    PlayParticles();
    std::vector<float> start;
    for (auto& l : lights) {
        engine::Light* light = l.Get();
        // A finished fade-out leaves the lights disabled, so they are enabled before the ramp or
        // it would not be seen.
        if (light) light->SetEnabled(true);
        start.push_back(light ? light->intensity : 0.f);
    }
    float elapsed = 0.f;
    while (elapsed < fadeDuration) {
        elapsed += engine::Time::deltaTime;
        const float k = engine::Mathf::Clamp01(elapsed / fadeDuration);
        for (size_t i = 0; i < lights.size(); ++i)
            if (engine::Light* light = lights[i].Get())
                light->intensity = engine::Mathf::Lerp(start[i], originalIntensities[i], k);
        co_await engine::NextFrame();
    }
    // Sets the recorded values exactly, also when the loop never ran.
    for (size_t i = 0; i < lights.size(); ++i)
        if (engine::Light* light = lights[i].Get()) light->intensity = originalIntensities[i];
}
