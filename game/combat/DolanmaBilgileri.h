#pragma once
// A patrol loop: the points an enemy (or a walking NPC) visits in order, placed on a spawn point or
// a magic-tower point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class DolanmaBilgileri : public engine::Component {
    ENGINE_COMPONENT(DolanmaBilgileri)
public:
    std::vector<engine::Vector3> dolanmaNoktalari;
};
