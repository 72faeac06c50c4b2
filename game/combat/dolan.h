#pragma once
// An enemy's idle wandering on the navigation mesh. What is here is the destination cache that the
// chase resets when the enemy comes home; the wandering itself belongs to the wandering code.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class dolan : public engine::Component {
    ENGINE_COMPONENT(dolan)
public:
    int mobIndexi = -1;  // the enemy's index in its magic-tower wave
    engine::Vector3 lastDestination{engine::Mathf::Infinity};
    float destinationUpdateTimer = 0.f;

    void ResetDestinationCache() {
        lastDestination = engine::Vector3(engine::Mathf::Infinity);
        destinationUpdateTimer = 0.f;
    }
};
