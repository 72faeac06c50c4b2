#pragma once
// Insets a panel by part of the screen's safe-area margins (notches, rounded corners): each applied
// side's offset is `paddingMultiplier` times the margin the safe area leaves on that side of the
// parent. With the defaults only the left and right margins are applied, each at half its size.
// Refreshed at the first frame and when the orientation changes together with the safe area.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Screen.h"

namespace engine {
class RectTransform;
}

class SafeAreaPadding : public engine::Component {
    ENGINE_COMPONENT(SafeAreaPadding)
public:
    bool applyLeft = true, applyRight = true, applyTop = false, applyBottom = false;
    float paddingMultiplier = 0.5f;

    void Refresh();

    void Start() override;
    void Update() override;

private:
    engine::RectTransform* _rectTransform = nullptr;
    engine::Rect _lastSafeArea{0.f, 0.f, 0.f, 0.f};
    engine::ScreenOrientation _lastOrientation = engine::ScreenOrientation::Unknown;
};
