#pragma once
// An ore vein, the mining kind of gatherable node. What is here is what the player's mining loop
// calls on one: a pickaxe hit and the forced shatter of the rest of the rock. The fracture and the
// ore drops belong to the professions.
#include "game/Professions/ResourceNode.h"

class MiningVein : public ResourceNode {
    ENGINE_COMPONENT(MiningVein)
public:
    void OnPickaxeHit() {}
    void ForceInstantShatter() {}
};
