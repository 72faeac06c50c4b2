#pragma once
// A dungeon room's enemy spawner. What is here is what the enemies' death step reads of the
// spawner that created them: its drop list and the kind of its enemies. Placing the enemies
// belongs to the dungeon code.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/Inventory/LootManager.h"

class DungeonSpawner : public engine::Component {
    ENGINE_COMPONENT(DungeonSpawner)
public:
    std::vector<LootManager::DroppableItem> droppableItems;
    std::string mobTipi;
};
