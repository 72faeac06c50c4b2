#pragma once
// A herb plant: the Herbalism kind of gatherable node. It yields its one herb and plays the
// player's picking pose.
#include "game/Professions/ResourceNode.h"

class HerbNode : public ResourceNode {
    ENGINE_COMPONENT(HerbNode)
public:
    ItemInfoPtr herbType;

    void TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) override;
    ItemInfoPtr GetResourceItem() override { return herbType; }
};
