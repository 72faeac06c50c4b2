#pragma once
// Lights as the front end will use them; the game reads and sets colour and intensity (day and
// night, dungeon moods) and looks up the active directional lights.
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    LightType type = LightType::Point;
    Color color = Colors::white;
    float intensity = 1.f;
    float range = 10.f;
    float spotAngle = 30.f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.f;
    float bounceIntensity = 1.f;
    int cullingMask = -1;

    // Enabled lights on active objects, in the order they were enabled.
    static std::vector<Light*> GetLights();
    static std::vector<Light*> GetLights(LightType type);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, "Directional", "Point", "Spot", "Area");
ENGINE_ENUM_NAMES(engine::LightShadows, "None", "Hard", "Soft");
