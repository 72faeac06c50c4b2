#pragma once
// Developer aid: the time scale and frame rate on screen, with keypad 1, 2 and 3 setting the time
// scale to 0.5, 1 and 2. Developer builds only.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

class TimeScaleTestController : public engine::Component {
    ENGINE_COMPONENT(TimeScaleTestController)
public:
    engine::Ref<engine::Text> infoText;

    void Start() override;
    void Update() override;

private:
    float smoothedFrame_ = 0.f;
};
