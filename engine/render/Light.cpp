/*
 * Registers the light's fields and keeps the render system's list of lights in step with the
 * component's life. Enabling adds the light, disabling or destroying removes it, and both
 * GetLights forms filter that list afresh on each call.
 */
#include "engine/render/Light.h"

#include "engine/content/Register.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(Light) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("bounceIntensity", &Light::bounceIntensity)
        .Field("cullingMask", &Light::cullingMask);
}

void Light::OnEnable() { RenderSystem::Get().Add(this); }
void Light::OnDisable() { RenderSystem::Get().Remove(this); }
// Removed here as well as in OnDisable, so the list isn't left pointing at a destroyed light.
void Light::OnDestroy() { RenderSystem::Get().Remove(this); }

std::vector<Light*> Light::GetLights() {
    std::vector<Light*> out;
    for (Light* l : RenderSystem::Get().lights())
        if (l->alive() && l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

// The type is compared at call time, so a changed `type` counts from the next call.
std::vector<Light*> Light::GetLights(LightType type) {
    std::vector<Light*> out;
    for (Light* l : RenderSystem::Get().lights())
        if (l->alive() && l->isActiveAndEnabled() && l->type == type) out.push_back(l);
    return out;
}

}  // namespace engine
