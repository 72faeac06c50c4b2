#pragma once
// A gatherable node of the professions. What is here is what the player's mining loop calls on
// one: the end of a gather. The gathering rules, yields and respawns belong to the professions.
#include "engine/core/Component.h"

class ResourceNode : public engine::Component {
    ENGINE_COMPONENT(ResourceNode)
public:
    // Completes a running gather and stops it; nothing when no gather runs.
    virtual void OnMiningComplete() {}
    virtual void StopGathering() {}
};
