#pragma once
// Loot: the master list of item definitions, the loot bags every kill leaves, the six-slot loot
// window that shows a bag's (or a chest's) content, and the icons that fly from a taken slot to
// the HUD's inventory button. The window stops game time; the flights run in real time.
//
// A bag holds at most the six entries its window can show: the coins first, then the dropped
// items in drop-list order, so a long drop list never hides an entry the player cannot reach.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Inventory;
class Loot;

class LootManager : public engine::Component {
    ENGINE_COMPONENT(LootManager)
public:
    // One entry of a drop list, authored on spawners and enemies.
    struct DroppableItem {
        ItemInfoPtr itemInfo;
        int itemDropChance = 50;  // percent
        bool IsValid() const { return static_cast<bool>(itemInfo); }
    };

    static constexpr int _lootItemSlotCapacity = 6;

    std::vector<ItemInfoPtr> items;  // every item definition of the game
    engine::Ref<::Inventory> inventory;
    engine::Template lootPrefab;  // the bag: `Loot` and a trigger volume
    engine::Ref<engine::Object> lootContainer;
    std::vector<engine::Ref<engine::Image>> lootItemIcons;
    std::vector<engine::Ref<engine::Text>> lootItemQuantityTexts;
    ItemInfoPtr defaultCoinItem;
    engine::Template flyEffectPrefab;
    int poolSize = 5;

    std::array<ItemInfoPtr, _lootItemSlotCapacity> _lootItemSlots{};
    std::array<int, _lootItemSlotCapacity> _lootItemQuantities{};
    engine::Ref<Loot> _currentLoot;
    engine::Vector3 _originalScale{1.f};
    std::vector<engine::Ref<engine::Object>> _flyEffectPool;
    engine::Ref<engine::Object> _poolContainer;

    // A bag at lootPos with coins from the enemy's gold and the items its drop list rolls.
    void CreateLoot(const engine::Vector3& lootPos, const std::vector<DroppableItem>* droppableItems,
                    int enemyGoldValue);
    void OpenLootContainer(Loot* loot);
    void CloseLootContainer();
    void OnClick_CloseLootContainer();
    void MoveAwayFromLoot(Loot* loot);
    void OnClick_LootItemSlot(int slotIndex);
    void OnClick_LootAllItems();
    bool PickItem(const ItemInfoPtr& itemInfo, int slotIndex);
    void PlayLootFlyAnimation(const std::string& icon, const engine::Vector3& startPos,
                              std::optional<engine::Vector3> startLossyScale = std::nullopt,
                              std::optional<engine::Vector2> startSizeDelta = std::nullopt,
                              bool triggerIndicator = true);
    void PlayLootFlyAnimationFromScreenCenter(const std::string& icon);
    void PlayInventoryBounceEffect(engine::Object* indicator);
    void InitializePool();
    engine::Object* GetPooledFlyEffect();

    // The coin range of a kill worth `enemyGoldValue`: c = gold / 3 (at least 1), spread c / 5
    // (at least 1), low at least 1.
    static std::pair<int, int> CoinRange(int enemyGoldValue);

    void Awake() override;
    void Start() override;

private:
    Inventory* Bag() const;
    void ClearSlot(int index);
    void TakeSlot(int index, bool playFlight);
    // Pieces of a stack entry that did not fit stay in the bag.
    std::vector<int> leftInBag_;
};

void to_json(nlohmann::ordered_json& j, const LootManager::DroppableItem& d);
void from_json(const nlohmann::ordered_json& j, LootManager::DroppableItem& d);
