#pragma once
// Lets a press reach the element only inside the circle of half its smaller side around its pivot.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class RectTransform;
}

class CircleRaycastFilter : public engine::Component, public engine::IRaycastFilter {
    ENGINE_COMPONENT(CircleRaycastFilter)
public:
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;

    void Awake() override;

private:
    engine::RectTransform* _rectTransform = nullptr;
};
