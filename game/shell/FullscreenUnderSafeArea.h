#pragma once
// Lets an element cover the whole screen although its parent is inset by the safe area: anchors
// stretched over the parent and offsets reaching out to the screen's corners. Applied when enabled,
// at the first frame and whenever the orientation, the screen size or the safe area changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Screen.h"

namespace engine {
class RectTransform;
}

class FullscreenUnderSafeArea : public engine::Component {
    ENGINE_COMPONENT(FullscreenUnderSafeArea)
public:
    void Apply();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    engine::RectTransform* _rectTransform = nullptr;
    engine::ScreenOrientation _lastOrientation = engine::ScreenOrientation::Unknown;
    engine::Rect _lastSafeArea{0.f, 0.f, 0.f, 0.f};
    int _lastScreenWidth = 0, _lastScreenHeight = 0;
};
