#pragma once
// One container the loot window shows: a loot bag on the ground, or a treasure chest. Entries
// keep their index: a taken entry is emptied in place, so entries, quantities and window slots
// stay aligned. A bag offers the interact button when the player walks onto it out of combat and
// removes itself 60 s (game time) after its creation.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/Inventory/ItemInfo.h"

class Loot : public engine::Component {
    ENGINE_COMPONENT(Loot)
public:
    std::vector<ItemInfoPtr> droppedItems;
    std::vector<int> itemQuantities;
    bool autoDestroy = true;
    bool autoTrigger = true;
    std::function<void()> customDestroyAction;
    std::function<void()> customCloseAction;

    // Quantities missing or of another count give every entry 1.
    void Init(std::vector<ItemInfoPtr> items, const std::vector<int>* quantities);
    void OnInteract();
    void DestroyLoot();
    bool IsEmpty() const;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    double createdAt_ = 0.0;
    bool destroyed_ = false;
};
