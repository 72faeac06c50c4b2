#pragma once
// The reward icon widget of the reward screens: an item's icon with its amount ("x3"); a tap
// opens the item's details read-only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

class SpecialOfferRewardUIItem : public engine::Component {
    ENGINE_COMPONENT(SpecialOfferRewardUIItem)
public:
    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::Text> AmountText;
    engine::Ref<engine::Button> ClickButton;

    void Setup(const std::string& icon, int amount, const ItemInfoPtr& itemInfo,
               engine::Transform* detailsParentOverride);
    void OnItemClicked();
    const ItemInfoPtr& currentItem() const { return _currentItem; }

private:
    ItemInfoPtr _currentItem;
    engine::Ref<engine::Object> _detailsParentOverride;
};
