/*
 * Keeps one list per kind of registered render object and, after each LateUpdate, advances the
 * particle systems first and then the trails. Cameras, lights and terrains are only stored here
 * for others to read. Particle systems and trails may be removed while the pass runs, so their
 * lists share a flag pair that postpones the shrinking until both loops are done. A runtime reset
 * empties every list and puts the render settings back.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

RenderSystem& RenderSystem::Get() {
    static RenderSystem s;
    return s;
}

// Registered at start-up, so a reset always restores the render settings.
RenderSystem::RenderSystem() { Runtime::Get().AddSystem(this); }
// The instance is built on the first Get, so this reference forces that call, and with it the
// registration, during static initialization.
[[maybe_unused]] static RenderSystem& g_renderSystem = RenderSystem::Get();

namespace {
template <class T>
void AddTo(std::vector<T*>& v, T* x) {
    // Adding twice keeps the first position, so nothing is advanced twice in a pass.
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void RemoveFrom(std::vector<T*>& v, T* x, bool iterating, bool& dirty) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return;
    // Erasing mid-pass would shift later entries under the loop index and skip one, so the slot is
    // nulled: removing B from [A, B, C] leaves [A, null, C].
    if (iterating) {
        *it = nullptr;
        dirty = true;
    } else {
        v.erase(it);
    }
}
}  // namespace

void RenderSystem::Add(Camera* c) { AddTo(cameras_, c); }
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Add(Light* l) { AddTo(lights_, l); }
void RenderSystem::Remove(Light* l) { std::erase(lights_, l); }
void RenderSystem::Add(Terrain* t) { AddTo(terrains_, t); }
void RenderSystem::Remove(Terrain* t) { std::erase(terrains_, t); }
void RenderSystem::Add(ParticleSystem* p) { AddTo(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveFrom(particles_, p, iterating_, dirty_); }
void RenderSystem::Add(TrailRenderer* t) { AddTo(trails_, t); }
void RenderSystem::Remove(TrailRenderer* t) { RemoveFrom(trails_, t, iterating_, dirty_); }

void RenderSystem::OnAfterLateUpdate() {
    iterating_ = true;
    // The count is taken up front: an entry added during the pass waits for the next one, and
    // indexing survives a reallocation by push_back.
    for (size_t i = 0, n = particles_.size(); i < n; ++i) {
        // Each system is tested and advanced from lines of its own, apart from the others': start
        // the next one's header and timing settings while this one runs.
        if (i + 1 < n)
            if (const ParticleSystem* next = particles_[i + 1]) {
                __builtin_prefetch(next);
                __builtin_prefetch(&next->main.useUnscaledTime);
            }
        ParticleSystem* p = particles_[i];
        if (!p || !p->alive() || !p->isActiveAndEnabled()) continue;
        p->Advance(p->main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
    }
    for (size_t i = 0, n = trails_.size(); i < n; ++i) {
        TrailRenderer* t = trails_[i];
        if (!t || !t->alive() || !t->isActiveAndEnabled()) continue;
        t->Advance(Time::deltaTime);
    }
    iterating_ = false;
    if (dirty_) {
        std::erase(particles_, nullptr);
        std::erase(trails_, nullptr);
        dirty_ = false;
    }
}

void RenderSystem::OnReset() {
    cameras_.clear();
    lights_.clear();
    terrains_.clear();
    particles_.clear();
    trails_.clear();
    iterating_ = dirty_ = false;
    RenderSettings::Reset();
    Material::ClearCache();
}

void RenderSettings::Reset() {
    // These values repeat the member initializers in the header, so a changed default must be
    // changed in both places.
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.f};
    fogDensity = 0.01f;
    fogMode = FogMode::ExponentialSquared;
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
    ambientMode = AmbientMode::Skybox;
    ambientLight = {0.212f, 0.227f, 0.259f, 1.f};
    ambientEquatorColor = {0.114f, 0.125f, 0.133f, 1.f};
    ambientGroundColor = {0.047f, 0.043f, 0.035f, 1.f};
    ambientIntensity = 1.f;
    reflectionIntensity = 1.f;
    skybox.reset();
    sun.Reset();
}

}  // namespace engine
