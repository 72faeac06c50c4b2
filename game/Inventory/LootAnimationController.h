#pragma once
// The reveal of a chest item's content: the entries fly one after another from a start point into
// a centred row, each named in its rarity colour and put into the inventory the moment it shows;
// at the end of the opening they all fly into the HUD's inventory button. Everything runs in
// unscaled time.
#include <functional>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class RectTransform;
}

class LootAnimationController : public engine::Component {
    ENGINE_COMPONENT(LootAnimationController)
public:
    engine::Ref<engine::Object> lootStartPoint;
    engine::Ref<engine::Object> lootContainer;
    engine::Ref<engine::Object> lootLayoutParent;
    engine::Template lootItemPrefab;
    float delayBetweenItems = 0.35f;
    engine::Ref<engine::RectTransform> inventoryButtonUI;
    std::vector<engine::Ref<engine::Object>> activeLootItems;

    void ShowLoot(std::vector<ItemInfoPtr> items, std::function<void()> onComplete);
    void AnimateLootCollection(std::function<void()> onComplete);
    void ClearLoot();
    void SetContainerActive(bool active);
    bool hasNonCoinItem() const { return _hasNonCoinItem; }

    void OnDestroy() override;

private:
    engine::Routine RevealRoutine(std::vector<ItemInfoPtr> items, std::function<void()> onComplete);

    bool _hasNonCoinItem = false;
};
