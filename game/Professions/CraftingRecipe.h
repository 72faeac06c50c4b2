#pragma once
// A crafting recipe: a definition asset under content/Resources/Recipes ({"kind": "CraftingRecipe",
// ...}), read once and never changed at run time. Ingredients are inventory items matched by
// identity (the same definition) with quantities; the result is one item given `resultQuantity`
// times. Recipes are not learned: a recipe is usable once the profession's level reaches it.
//
// Stacks are always drained from the lowest slot upward, and an item listed in two entries must be
// owned in the sum of both before anything is taken.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Register.h"
#include "game/Inventory/ItemInfo.h"

class Inventory;
class ProfessionManager;

struct RecipeIngredient {
    ItemInfoPtr item;
    int quantity = 1;
};

struct CraftingRecipe {
    static constexpr const char* kKind = "CraftingRecipe";

    std::string assetPath;  // not authored: where the definition was read from
    std::string recipeName;
    std::string icon;
    ProfessionType requiredProfession = ProfessionType::Mining;
    int requiredLevel = 1;
    std::vector<RecipeIngredient> ingredients;
    ItemInfoPtr resultItem;
    int resultQuantity = 1;
    int experienceGained = 25;
    float craftingTime = 3.f;

    // The profession's level and every ingredient (and the summed need of an item listed twice).
    bool CanCraft(const ProfessionManager* professionManager, const Inventory* inventory) const;
    static bool HasEnoughIngredient(const Inventory* inventory, const RecipeIngredient& ingredient);
    // Units of the item over every slot (identity).
    static int CountOwned(const Inventory* inventory, const ItemInfoPtr& item);
    // Takes every ingredient, lowest slots first; false, with nothing taken, when CanCraft fails.
    bool ConsumeIngredients(Inventory* inventory) const;
};

using CraftingRecipePtr = std::shared_ptr<const CraftingRecipe>;

// Refuses unknown fields and missing items.
void from_json(const nlohmann::ordered_json& j, CraftingRecipe& r);

// A recipe field of a component: an asset path ("Recipes/Blacksmithing/IronSword").
template <>
struct engine::FieldCodec<CraftingRecipePtr> {
    static void Read(const Json& j, CraftingRecipePtr& v, LoadContext& ctx);
    static Json Write(const CraftingRecipePtr& v) { return v ? Json("@" + v->assetPath) : Json(nullptr); }
};
