#pragma once
// One stock slot of the trade panel: the icon of a merchant's item framed in its rarity colour,
// with its stack count; a tap opens the item's details for buying.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class InventoryItem;

class MerchantItemSlot : public engine::Component {
    ENGINE_COMPONENT(MerchantItemSlot)
public:
    engine::Ref<engine::Image> itemIcon;         // found among its children when unset
    engine::Ref<engine::Button> itemIconButton;  // taken from the icon when unset
    engine::Ref<engine::Object> itemContainer;
    engine::Ref<engine::Image> slotBackground, rarityFrame;
    engine::Ref<engine::Text> stackCountText;

    bool IsEmpty() const { return !_currentItem; }
    const ItemInfoPtr& CurrentItem() const { return _currentItem; }
    int StackCount() const { return _stackCount; }

    void SetItem(const ItemInfoPtr& item, int stackCount);
    void ClearSlot();
    void UpdateStackCountUI();
    void OnClick_ShowBuyItemDetails();
    void OnClick_ShowItemDetails() { OnClick_ShowBuyItemDetails(); }
    bool TryAddToStack(const ItemInfoPtr& itemInfo, int amount);
    bool TryRemoveFromStack(int amount);
    void SetStackCount(int count);
    void SetIconVisible(bool visible);

    void Awake() override;

private:
    ItemInfoPtr _currentItem;
    engine::Ref<InventoryItem> _currentInventoryItem;
    int _stackCount = 1;
};
