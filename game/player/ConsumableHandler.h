#pragma once
// Uses one consumable item from the inventory: a consumable restores health and mana at once, a
// food starts timed buffs (through the `BuffSystem` beside it, added when missing). A use that
// changes nothing (full health and mana, a food without buffs) keeps the item. One use takes one
// piece: a stack of ten leaves nine.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

class BuffSystem;
class Inventory;

class ConsumableHandler : public engine::Component {
    ENGINE_COMPONENT(ConsumableHandler)
public:
    engine::Ref<BuffSystem> buffSystem;
    engine::Ref<Inventory> inventory;

    void OnItemUsed(const ItemInfoPtr& item);
    bool ConsumeItem(const ItemInfoPtr& item);
    bool CanConsume(const ItemInfoPtr& item) const;
    // One piece of the first slot holding that asset.
    void RemoveItemFromInventory(const ItemInfoPtr& item);

    void Start() override;

private:
    bool ConsumeConsumable(const ItemInfo& item);
    bool ConsumeFood(const ItemInfo& item);
    Inventory* Bag();
};
