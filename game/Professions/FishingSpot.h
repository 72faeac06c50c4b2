#pragma once
// A fishing spot: the Fishing kind of gatherable node. Its catch is a weighted choice over its
// table; chances that sum below the roll fall back to the first entry with a fish.
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Professions/ResourceNode.h"

struct FishDropData {
    ItemInfoPtr fish;
    float dropChance = 0.5f;
};
void from_json(const nlohmann::ordered_json& j, FishDropData& d);
void to_json(nlohmann::ordered_json& j, const FishDropData& d);

// The weighted choice shared by the fish and ore tables: entries (item, chance) in order, roll in [0, 1].
ItemInfoPtr ChooseWeighted(const std::vector<std::pair<ItemInfoPtr, float>>& entries, float roll);

class FishingSpot : public ResourceNode {
    ENGINE_COMPONENT(FishingSpot)
public:
    std::vector<FishDropData> fishDrops;

    void TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) override;
    ItemInfoPtr GetResourceItem() override;
};
