#pragma once
// A `CircularRawImage` whose editor reset chooses rounded corners of radius 0.1.
#include "game/shell/CircularRawImage.h"

class RoundedRawImage : public CircularRawImage {
    ENGINE_COMPONENT(RoundedRawImage)
public:
    void Reset() override;
};
