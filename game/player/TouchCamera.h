#pragma once
// Touch pan, pinch and rotate for an orthographic camera on the same object: one finger drags the
// view, two fingers pan by their midpoint, roll the view by their turn and zoom by their spread.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TouchCamera : public engine::Component {
    ENGINE_COMPONENT(TouchCamera)
public:
    void Update() override;

private:
    engine::Vector2 _oldTouchPositions[2]{};
    bool _hasOld[2]{false, false};
    engine::Vector2 _oldTouchVector{0.f};
    float _oldTouchDistance = 0.f;
};
