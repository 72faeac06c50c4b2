#pragma once
// The player's gathering component. The movement makes sure the player object carries one; what it
// does at resource nodes belongs to the professions code.
#include "engine/core/Component.h"

class GatheringController : public engine::Component {
    ENGINE_COMPONENT(GatheringController)
};
