#pragma once
// An endless floor's rewards from its number and loot multiplier, the chest item that goes with
// them, and their payment to the player. The computation also serves the previews (room, HUD) and
// the shard shop's chest lookup; only the floor's completion pays.
#include <string>

#include "game/Inventory/ItemInfo.h"

struct EndlessRewardData {
    int floor = 1;
    int abyssShards = 0;
    int gems = 0;
    std::string chestName;
    ItemInfoPtr chestItem;
    int gold = 0;
    int exp = 0;

    std::string GetRewardSummaryText() const;
};

class EndlessRewardManager {
public:
    // Floor and multiplier below 1 count as 1; the gems are a fresh draw of 3 or 4.
    static EndlessRewardData CalculateFloorRewards(int floor, float lootMultiplier);
    // Pays shards, gems, gold, experience and the chest (when it fits); always true.
    static bool DistributeRewards(const EndlessRewardData& rewards);
    // "RareChest", "Epic Chest", ...: the chest item by path, name or a scan of the definitions.
    static ItemInfoPtr GetChestItem(const std::string& chestName);
    // Forgets the chest items found so far (tests that change the content folder).
    static void ClearCache();

private:
    static inline ItemInfoPtr _cachedRareChest, _cachedEpicChest, _cachedLegendaryChest;
};
