#pragma once
// The player's handler of food and timed consumables. The movement makes sure the player object
// carries one; the buffs it runs belong to the consumables code.
#include "engine/core/Component.h"

class ConsumableHandler : public engine::Component {
    ENGINE_COMPONENT(ConsumableHandler)
};
