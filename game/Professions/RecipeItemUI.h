#pragma once
// One recipe row of the crafting panel: icon, name, required level and the result's rarity, with a
// dark lock overlay while the player's level is too low. A locked recipe can still be opened.
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Professions/CraftingRecipe.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class CraftingUI;

// A row template's widget found by its child path ("RecipeName", "UnavailableOverlay/LockIcon"), for a
// field the template left unassigned.
template <class T>
void AssignRowChild(engine::Object* row, const char* path, engine::Ref<T>& field) {
    if (field) return;
    if (engine::Transform* child = row->transform().Find(path)) {
        if constexpr (std::is_same_v<T, engine::Object>)
            field = engine::Ref<T>(child->gameObject());
        else
            field = engine::Ref<T>(child->gameObject()->GetComponent<T>());
    }
}

class RecipeItemUI : public engine::Component {
    ENGINE_COMPONENT(RecipeItemUI)
public:
    engine::Ref<engine::Image> recipeIcon;
    engine::Ref<engine::Text> recipeNameText;
    engine::Ref<engine::Text> recipeLevelText;
    engine::Ref<engine::Text> recipeRarityText;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Object> unavailableOverlay;
    engine::Ref<engine::Image> unavailableOverlayImage;
    engine::Ref<engine::Image> lockIcon;
    CraftingRecipePtr recipe;
    engine::Ref<CraftingUI> craftingUI;
    bool canCraft = false;
    bool isAvailable = false;

    void Setup(const CraftingRecipePtr& recipe, bool canCraft, bool isAvailable, CraftingUI* craftingUI);
    void UpdateUI();
    void SetupButton();
    static std::string GetRarityDisplayName(ItemRarity rarity);
    static engine::Color GetRarityColor(ItemRarity rarity);
    void OnRecipeClicked();

    void Awake() override;
};
