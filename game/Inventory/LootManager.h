#pragma once
// The scene's single LootManager, found again by the gameplay hub after every scene load. What is
// here is the drop-list record and the entry the enemies' death step calls; the loot bags, their
// window and the rolls belong to the items subsystem.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class LootManager : public engine::Component {
    ENGINE_COMPONENT(LootManager)
public:
    // One entry of a drop list, authored on spawners and enemies.
    struct DroppableItem {
        std::string itemInfo;     // the item's asset name
        int itemDropChance = 50;  // percent
        bool IsValid() const { return !itemInfo.empty(); }
    };

    // A loot bag at lootPos with the enemy's gold and its drop list (none: the coins alone).
    void CreateLoot(const engine::Vector3& lootPos, const std::vector<DroppableItem>* droppableItems,
                    int enemyGoldValue);
};

void to_json(nlohmann::ordered_json& j, const LootManager::DroppableItem& d);
void from_json(const nlohmann::ordered_json& j, LootManager::DroppableItem& d);
