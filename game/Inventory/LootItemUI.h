#pragma once
// One revealed entry of a chest item's opening: the item's icon and its name in its rarity colour.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LootItemUI : public engine::Component {
    ENGINE_COMPONENT(LootItemUI)
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;

    // Legendary orange, Epic purple, Rare blue, Common green, Thrash grey, anything else white.
    static engine::Color RarityColor(ItemInfo::Rarity rarity);
    void SetRarityColor(ItemInfo::Rarity rarity);
};
