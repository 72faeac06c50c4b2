/*
 * Start gathers the particle systems of this object and its children and, with autoDestroy on,
 * schedules the destruction of the whole object. Play and Stop walk that same list, which is empty
 * until Start has run.
 */
#include "game/shell/CriticalHitParticle.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REGISTER(CriticalHitParticle) {
    t.Field("autoDestroy", &CriticalHitParticle::autoDestroy)
        .Field("destroyDelay", &CriticalHitParticle::destroyDelay)
        .Method("Play", &CriticalHitParticle::Play)
        .Method("Stop", &CriticalHitParticle::Stop);
}

void CriticalHitParticle::Start() {
    particleSystems.clear();
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true))
        particleSystems.emplace_back(ps);
    if (!autoDestroy) return;
    float delay = destroyDelay;
    if (delay <= 0.f) {
        // Each system counts as its duration plus its start lifetime, and the largest sum wins: 1
        // + 0.5 and 0.8 + 1.2 give a delay of 2. With no particle systems it stays 0.
        delay = 0.f;
        for (auto& ref : particleSystems)
            if (const engine::ParticleSystem* ps = ref.Get())
                delay = std::max(delay, ps->main.duration + ps->main.startLifetime.constant());
    }
    // Destroys the object, not just this component, so anything else attached to it goes too.
    engine::Destroy(gameObject(), delay);
}

void CriticalHitParticle::Play() {
    for (auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Play(false);
}

void CriticalHitParticle::Stop() {
    for (auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Stop(false);
}
