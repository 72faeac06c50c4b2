#pragma once
// Attached to the menu objects; holds nothing and does nothing.
#include "engine/core/Component.h"

class OyunSabitleri : public engine::Component {
    ENGINE_COMPONENT(OyunSabitleri)
};
