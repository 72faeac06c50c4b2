#pragma once
// Sits on the tutorial's dimming image. It turns the image's mesh into a ring with a soft round hole
// over the spotlit element, and lets pointers through that hole only, so the one element the player
// may press is the one under it. Without an active element the image stays a plain full rectangle
// that dims the whole screen and catches every pointer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

class TutorialMaskClickFilter : public engine::Component, public engine::IRaycastFilter, public engine::IMeshModifier {
    ENGINE_COMPONENT(TutorialMaskClickFilter)
public:
    engine::Ref<engine::RectTransform> unmaskedTarget;
    int circleSegments = 64;  // below 3 counts as 3

    // Sets the element whose area forms the hole (none: no hole) and redraws the image.
    void SetUnmaskedTarget(engine::RectTransform* target);

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;
    void ModifyMesh(engine::VertexHelper& vh) override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::Graphic> _graphic;
    engine::Ref<engine::RectTransform> _rectTransform;
    std::vector<engine::Vector2> _spokes;  // unit directions at 2π·i/n, i = 0..n

    bool TargetShown() const;
    void MarkDirty();
};
