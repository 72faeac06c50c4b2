/*
 * Fills one crafting row from a recipe and passes clicks on to the crafting screen. Awake
 * completes the widget references from the row's children, then Setup stores the recipe and its
 * state, redraws the row and rewires its button. Each widget is optional and is skipped when
 * absent. A click travels from the button through OnRecipeClicked to the screen given to Setup.
 */
#include "game/Professions/RecipeItemUI.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Professions/CraftingUI.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(RecipeItemUI) {
    t.Field("recipeIcon", &RecipeItemUI::recipeIcon)
        .Field("recipeNameText", &RecipeItemUI::recipeNameText)
        .Field("recipeLevelText", &RecipeItemUI::recipeLevelText)
        .Field("recipeRarityText", &RecipeItemUI::recipeRarityText)
        .Field("backgroundImage", &RecipeItemUI::backgroundImage)
        .Field("selectButton", &RecipeItemUI::selectButton)
        .Field("unavailableOverlay", &RecipeItemUI::unavailableOverlay)
        .Field("unavailableOverlayImage", &RecipeItemUI::unavailableOverlayImage)
        .Field("lockIcon", &RecipeItemUI::lockIcon)
        .Method("OnRecipeClicked", &RecipeItemUI::OnRecipeClicked);
}

void RecipeItemUI::Awake() {
    // References that are already assigned are kept; only empty ones are looked up by child path,
    // so renaming a child in the template leaves its field empty.
    AssignRowChild(gameObject(), "RecipeIcon", recipeIcon);
    AssignRowChild(gameObject(), "RecipeName", recipeNameText);
    AssignRowChild(gameObject(), "RecipeLevel", recipeLevelText);
    AssignRowChild(gameObject(), "RecipeRarity", recipeRarityText);
    AssignRowChild(gameObject(), "UnavailableOverlay", unavailableOverlay);
    // The same child serves twice: as the object that is switched on and off, and as the image
    // that is tinted.
    AssignRowChild(gameObject(), "UnavailableOverlay", unavailableOverlayImage);
    AssignRowChild(gameObject(), "UnavailableOverlay/LockIcon", lockIcon);
}

void RecipeItemUI::Setup(const CraftingRecipePtr& r, bool craftable, bool available, CraftingUI* screen) {
    recipe = r;
    canCraft = craftable;
    isAvailable = available;
    craftingUI = engine::Ref<CraftingUI>(screen);
    // The fields above must be set first, since UpdateUI reads recipe and isAvailable.
    UpdateUI();
    SetupButton();
}

std::string RecipeItemUI::GetRarityDisplayName(ItemRarity rarity) {
    switch (rarity) {
        case ItemRarity::Legendary:
            return "Legendary";
        case ItemRarity::Epic:
            return "Epic";
        case ItemRarity::Rare:
            return "Rare";
        case ItemRarity::Thrash:
            return "Thrash";
        // Common and any unlisted value share this name. GetRarityColor tells them apart: Common
        // is green, an unlisted value white.
        default:
            return "Common";
    }
}

engine::Color RecipeItemUI::GetRarityColor(ItemRarity rarity) {
    switch (rarity) {
        case ItemRarity::Legendary:
            return {1.f, 0.6f, 0.f, 1.f};
        case ItemRarity::Epic:
            return {0.6f, 0.2f, 0.8f, 1.f};
        case ItemRarity::Rare:
            return {0.2f, 0.5f, 1.f, 1.f};
        case ItemRarity::Common:
            return {0.2f, 0.8f, 0.2f, 1.f};
        case ItemRarity::Thrash:
            return {0.5f, 0.5f, 0.5f, 1.f};
        default:
            return {1.f, 1.f, 1.f, 1.f};
    }
}

void RecipeItemUI::UpdateUI() {
    // With no recipe the row keeps its previous look.
    if (!recipe) return;
    if (engine::Image* icon = recipeIcon.Get()) icon->sprite = recipe->icon;
    if (engine::Text* name = recipeNameText.Get()) name->text = recipe->recipeName;
    if (engine::Text* level = recipeLevelText.Get()) level->text = fmt::format("Level {}", recipe->requiredLevel);
    // The rarity belongs to the item produced, so a recipe without a result item leaves this text
    // and its colour unchanged.
    if (engine::Text* rarity = recipeRarityText.Get(); rarity && recipe->resultItem) {
        rarity->text = GetRarityDisplayName(recipe->resultItem->rarity);
        rarity->color = GetRarityColor(recipe->resultItem->rarity);
    }
    // Set in both directions, so a row set up again for an available recipe loses its lock.
    if (engine::Object* overlay = unavailableOverlay.Get()) overlay->SetActive(!isAvailable);
    if (!isAvailable)
        if (engine::Image* shade = unavailableOverlayImage.Get()) shade->color = engine::Color(0.f, 0.f, 0.f, 0.6f);
    if (engine::Image* lock = lockIcon.Get()) lock->gameObject()->SetActive(!isAvailable);
}

// The button falls back to one on the row's own object, which is why Awake does not look for it.
void RecipeItemUI::SetupButton() {
    if (!selectButton) selectButton = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    engine::Button* button = selectButton.Get();
    if (!button) return;
    // Setup may run more than once on a row; without this, each run would add another listener and
    // one click would select the recipe several times. Listeners added elsewhere are dropped too.
    button->onClick.RemoveAllListeners();
    engine::Ref<RecipeItemUI> self(this);
    button->onClick.AddListener(
        [self] {
            // The handle is resolved at click time, so a click after the row is gone does nothing.
            if (RecipeItemUI* row = self.Get()) row->OnRecipeClicked();
        },
        this);
}

void RecipeItemUI::OnRecipeClicked() {
    // The sound plays even when no screen or recipe is set.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    if (CraftingUI* screen = craftingUI.Get(); screen && recipe) screen->OnRecipeSelected(recipe);
}
