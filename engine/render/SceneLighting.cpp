/*
 * Registers a scene's lighting fields and copies them one way into the global render settings.
 * Awake makes the first copy; a field changed later takes effect only when Apply runs again, and
 * the last component to apply wins.
 */
#include "engine/render/SceneLighting.h"

#include "engine/content/Register.h"
#include "engine/render/Light.h"

namespace engine {

ENGINE_REGISTER(SceneLighting) {
    t.Field("fog", &SceneLighting::fog)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogDensity", &SceneLighting::fogDensity)
        .Field("fogMode", &SceneLighting::fogMode)
        .Field("fogStartDistance", &SceneLighting::fogStartDistance)
        .Field("fogEndDistance", &SceneLighting::fogEndDistance)
        .Field("ambientMode", &SceneLighting::ambientMode)
        .Field("ambientLight", &SceneLighting::ambientLight)
        .Field("ambientIntensity", &SceneLighting::ambientIntensity)
        .Field("sun", &SceneLighting::sun);
}

void SceneLighting::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientMode = ambientMode;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientIntensity = ambientIntensity;
    // An unset sun leaves the current one in place, unlike the settings above, which are
    // overwritten even by defaults: fog = false switches off fog set earlier.
    if (sun) RenderSettings::sun = sun;
}

}  // namespace engine
