/*
 * Fills one ingredient row from a recipe ingredient and the amount the player owns. Awake links
 * the child widgets by name, Setup stores the values and redraws, and UpdateUI ends with
 * UpdateColors, so the text and its color come from the same Setup.
 */
#include "game/Professions/IngredientItemUI.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Professions/RecipeItemUI.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(IngredientItemUI) {
    t.Field("ingredientIcon", &IngredientItemUI::ingredientIcon)
        .Field("ingredientNameText", &IngredientItemUI::ingredientNameText)
        .Field("quantityText", &IngredientItemUI::quantityText)
        .Field("backgroundImage", &IngredientItemUI::backgroundImage);
}

void IngredientItemUI::Awake() {
    AssignRowChild(gameObject(), "IngredientIcon", ingredientIcon);
    AssignRowChild(gameObject(), "IngredientName", ingredientNameText);
    AssignRowChild(gameObject(), "Quantity", quantityText);
}

void IngredientItemUI::Setup(const RecipeIngredient& i, int amount) {
    ingredient = i;
    playerAmount = amount;
    // Computed before UpdateUI, since UpdateColors reads the flag: 3 owned of 5 needed gives
    // false, so "3/5" is drawn red.
    hasEnough = playerAmount >= ingredient.quantity;
    UpdateUI();
}

void IngredientItemUI::UpdateUI() {
    // An ingredient without an item keeps the icon and name the row already had; the quantity is
    // still written.
    if (engine::Image* icon = ingredientIcon.Get(); icon && ingredient.item) icon->sprite = ingredient.item->icon;
    if (engine::Text* name = ingredientNameText.Get(); name && ingredient.item)
        name->text = VyLocalization::Get(ingredient.item->itemName);
    if (engine::Text* quantity = quantityText.Get())
        quantity->text = fmt::format("{}/{}", playerAmount, ingredient.quantity);
    UpdateColors();
}

void IngredientItemUI::UpdateColors() {
    if (engine::Text* quantity = quantityText.Get())
        quantity->color = hasEnough ? engine::Color(0.f, 1.f, 0.f, 1.f) : engine::Color(1.f, 0.f, 0.f, 1.f);
}
