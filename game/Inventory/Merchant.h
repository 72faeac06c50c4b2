#pragma once
// A merchant NPC: handed to the HUD hub's interact button and on to the inventory's trading
// screen. Its stock and prices belong to the items code.
#include "engine/core/Component.h"

class Merchant : public engine::Component {
    ENGINE_COMPONENT(Merchant)
};
