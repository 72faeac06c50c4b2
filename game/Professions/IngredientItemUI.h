#pragma once
// One ingredient row of the crafting panel's details: icon, localized name and "owned/needed",
// green with enough and red without.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Professions/CraftingRecipe.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class IngredientItemUI : public engine::Component {
    ENGINE_COMPONENT(IngredientItemUI)
public:
    engine::Ref<engine::Image> ingredientIcon;
    engine::Ref<engine::Text> ingredientNameText;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::Image> backgroundImage;
    RecipeIngredient ingredient;
    int playerAmount = 0;
    bool hasEnough = false;

    void Setup(const RecipeIngredient& ingredient, int playerAmount);
    void UpdateUI();
    void UpdateColors();

    void Awake() override;
};
