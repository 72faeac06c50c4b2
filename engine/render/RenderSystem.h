#pragma once
// The render facility's part of the frame: particle systems and trails advance after LateUpdate;
// it keeps the enabled cameras, lights and terrains in the order they were enabled, and on a
// runtime reset restores the render settings and drops the shared materials.
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Camera;
class Light;
class Terrain;
class ParticleSystem;
class TrailRenderer;

class RenderSystem : public System {
public:
    static RenderSystem& Get();

    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(Terrain* t);
    void Remove(Terrain* t);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Terrain*>& terrains() const { return terrains_; }

    void OnAfterLateUpdate() override;
    void OnReset() override;

private:
    RenderSystem();
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Terrain*> terrains_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TrailRenderer*> trails_;
    bool iterating_ = false, dirty_ = false;
};

}  // namespace engine
