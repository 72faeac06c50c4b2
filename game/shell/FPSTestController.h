#pragma once
// Developer aid: the frame rate on screen with F1 to F5 choosing a target of 30, 60, 120, 300 frames
// per second or none. Developer builds only.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

class FPSTestController : public engine::Component {
    ENGINE_COMPONENT(FPSTestController)
public:
    engine::Ref<engine::Text> fpsText;
    int currentTargetFPS = -1;  // -1: unlimited

    void SetTargetFPS(int targetFPS);

    void Start() override;
    void Update() override;

private:
    float smoothedFrame_ = 0.f;
};
