#include "game/Inventory/LootManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"

ENGINE_REGISTER(LootManager) {}

void to_json(nlohmann::ordered_json& j, const LootManager::DroppableItem& d) {
    j = {{"itemInfo", d.itemInfo}, {"itemDropChance", d.itemDropChance}};
}

void from_json(const nlohmann::ordered_json& j, LootManager::DroppableItem& d) {
    d.itemInfo = j.value("itemInfo", std::string());
    d.itemDropChance = j.value("itemDropChance", 50);
}

void LootManager::CreateLoot(const engine::Vector3& lootPos, const std::vector<DroppableItem>* droppableItems,
                             int enemyGoldValue) {
    // The bag itself comes with the loot window; until then the drop is only recorded.
    engine::Log::Info(fmt::format("[LootManager] CreateLoot at ({:.1f}, {:.1f}, {:.1f}): {} gold, {} items", lootPos.x,
                                  lootPos.y, lootPos.z, enemyGoldValue, droppableItems ? droppableItems->size() : 0));
}
