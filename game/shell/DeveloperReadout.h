#pragma once
// What the two on-screen readouts of the developer's test scene share: a label made under the
// scene's "Canvas" when none is assigned, and the frame time smoothed over about ten frames.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Text;
}

namespace developer_readout {

struct LabelLook {
    const char* name;
    float fontSize;
    engine::Color color;
    engine::Vector2 position;  // from the canvas's top-left corner
    engine::Vector2 size;
};

// A text object under the object named "Canvas" (none without one), anchored at the top left.
engine::Text* MakeLabel(const LabelLook& look);

// smoothed += (frame - smoothed) × 0.1
inline float Smooth(float smoothed, float frameSeconds) { return smoothed + (frameSeconds - smoothed) * 0.1f; }

}  // namespace developer_readout
