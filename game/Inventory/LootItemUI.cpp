/*
 * Recolours a revealed entry's name label by rarity, from one colour table that can also be asked
 * for the bare colour.
 */
#include "game/Inventory/LootItemUI.h"

#include "engine/content/Register.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(LootItemUI) { t.Field("iconImage", &LootItemUI::iconImage).Field("nameText", &LootItemUI::nameText); }

engine::Color LootItemUI::RarityColor(ItemInfo::Rarity rarity) {
    switch (rarity) {
        case ItemInfo::Rarity::Legendary:
            return {1.f, 0.5f, 0.f, 1.f};
        case ItemInfo::Rarity::Epic:
            return {0.65f, 0.25f, 0.95f, 1.f};
        case ItemInfo::Rarity::Rare:
            return {0.2f, 0.6f, 1.f, 1.f};
        case ItemInfo::Rarity::Common:
            return {0.f, 1.f, 0.f, 1.f};
        case ItemInfo::Rarity::Thrash:
            return {0.5f, 0.5f, 0.5f, 1.f};
        default:
            return {1.f, 1.f, 1.f, 1.f};
    }
}

void LootItemUI::SetRarityColor(ItemInfo::Rarity rarity) {
    engine::Text* name = nameText.Get();
    if (!name) return;
    // The label's alpha is carried over because RarityColor returns full opacity: a name faded to
    // 0.3 stays at 0.3 and changes only its hue.
    const float alpha = name->color.a;
    name->color = RarityColor(rarity);
    name->color.a = alpha;
}
