#pragma once
// Lets a press reach the element only inside its rounded rectangle, the corners' radius being
// `CornerRadiusNormalized` (0..0.5) of its smaller side; 0.5 makes a square element a circle.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class RectTransform;
}

class RoundedRaycastFilter : public engine::Component, public engine::IRaycastFilter {
    ENGINE_COMPONENT(RoundedRaycastFilter)
public:
    float CornerRadiusNormalized() const { return _cornerRadiusNormalized; }
    void SetCornerRadiusNormalized(float v);

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;

    void Awake() override;
    void OnValidate() override;

    float _cornerRadiusNormalized = 0.1f;

private:
    engine::RectTransform* _rectTransform = nullptr;
};
