#pragma once
// The HUD's crafting screen, reached through `GameManager::craftingUI` and opened by a station for
// its profession. Two views: the recipe list (filtered by equipment slot and by the only-available
// toggle, highest level first, locked rows above the player's level) and a recipe's details (its
// ingredients owned against needed, the result's bonuses against the item worn in the same slot,
// the experience, and the craft button whose label tells why a craft cannot start). Opening it
// places the player at the station, hides the game panel and moves the camera over the player's
// shoulder; the game keeps running. A craft goes on after the screen closes.
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Professions/CraftingRecipe.h"

namespace engine {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine

class CraftingManager;
class CraftingStation;
class Inventory;
class KameraCevir;
class ProfessionManager;
class ProtectCameraFromWallClip;

class CraftingUI : public engine::Component {
    ENGINE_COMPONENT(CraftingUI)
public:
    using SlotType = ItemInfo::EquipmentSlotType;

    engine::Ref<engine::Object> craftingPanel;
    engine::Ref<engine::Image> panelBackgroundImage;
    engine::Ref<engine::Text> stationNameText;
    engine::Ref<engine::Object> recipeListParent;
    engine::Template recipeItemPrefab;
    engine::Ref<engine::Text> blacksmithingLevelText;
    engine::Ref<engine::Text> blacksmithingExperienceText;
    engine::Ref<engine::Image> blacksmithingExperienceBar;
    engine::Ref<engine::Object> recipeDetailPanel;
    engine::Ref<engine::Text> recipeNameText;
    engine::Ref<engine::Image> recipeIconImage;
    engine::Ref<engine::Object> ingredientListParent;
    engine::Template ingredientItemPrefab;
    engine::Ref<engine::Button> craftButton;
    engine::Ref<engine::Text> craftButtonText;
    engine::Ref<engine::Text> itemDamageBonusText, itemDefenseBonusText, itemHealthBonusText,
        itemHealthRegenerationBonusText, itemManaBonusText, itemManaRegenerationBonusText, itemStaminaBonusText,
        itemStaminaRegenerationBonusText, itemCriticalChanceBonusText, itemCriticalDamageBonusText,
        itemMovementSpeedBonusText;
    engine::Ref<engine::Text> craftingExperienceText;
    engine::Ref<engine::Object> warningPanel;
    engine::Ref<engine::Text> warningText;
    engine::Ref<engine::Button> categoryAllButton, categorySwordButton, categoryShieldButton, categoryHelmetButton,
        categoryChestButton, categoryShoulderButton, categoryGlovesButton, categoryLegsButton, categoryBootsButton;
    engine::Ref<engine::Toggle> onlyAvailableToggle;
    float cameraTransitionTime = 0.5f;
    engine::Vector3 shoulderOffset{1.5f, 1.8f, -2.5f};
    bool useCustomCameraAngles = true;
    engine::Vector3 shoulderEulerAngles{15.f, -30.f, 0.f};

    ProfessionType currentStationType = ProfessionType::Mining;
    engine::Ref<CraftingStation> currentStation;
    engine::Ref<CraftingManager> craftingManager;
    engine::Ref<ProfessionManager> professionManager;
    engine::Ref<Inventory> inventory;
    CraftingRecipePtr selectedRecipe;
    std::vector<engine::Ref<engine::Object>> recipeItems;
    std::vector<engine::Ref<engine::Object>> ingredientItems;
    std::optional<SlotType> selectedCategory;
    bool showOnlyAvailable = true;

    void OpenCraftingPanel(ProfessionType stationType, CraftingStation* station);
    void CloseCraftingPanel();
    void OnCloseButtonClicked();
    void OnBackButtonClicked();
    void OnCategorySelected(std::optional<SlotType> category);
    void OnOnlyAvailableToggleChanged(bool isOn);
    void LoadRecipes();
    void UpdateCategoryButtonVisuals();
    static void UpdateButtonVisual(engine::Button* button, bool isSelected);
    void OnRecipeSelected(const CraftingRecipePtr& recipe);
    void ShowRecipeDetails(const CraftingRecipePtr& recipe);
    void ShowIngredients(const CraftingRecipePtr& recipe);
    void ShowItemStats(const CraftingRecipePtr& recipe);
    void HideAllStats();
    // "+12 Damage" with the difference against the worn item in a colour tag; hidden at 0.
    static void UpdateStatText(engine::Text* text, float currentValue, float equippedValue, const std::string& statName,
                               bool isFloat, const std::string& suffix);
    void ShowCraftingExperience(const CraftingRecipePtr& recipe);
    void UpdateCraftButton(const CraftingRecipePtr& recipe);
    int GetPlayerItemCount(const ItemInfoPtr& item) const;
    void HighlightInsufficientIngredients();
    void OnCraftButtonClicked();
    static std::string GetStationDisplayName(ProfessionType type);
    void UpdateBlacksmithingDisplay(bool animate);
    void SetupCinematicCamera();
    void RestoreCamera();
    void CreateRecipeItem(const CraftingRecipePtr& recipe, bool canCraft, bool isAvailable);
    void ClearRecipeItems();
    void ClearIngredientItems();
    void ShowWarning(const std::string& message);
    void HideWarning();

    void OnExperienceGained(ProfessionType profession, int amount);
    void OnProfessionLevelUp(ProfessionType profession, int newLevel);
    void OnCraftingCompleted(ProfessionType profession, CraftingRecipePtr recipe);
    void OnCraftingFinished(ProfessionType profession, CraftingRecipePtr recipe);

    void Start() override;
    void OnDestroy() override;

private:
    int CurrentLevel(ProfessionType type) const;
    engine::Routine HideWarningAfter(float seconds);
    engine::Object* Player() const;

    engine::Ref<engine::Object> _originalCameraParent;
    engine::Vector3 _originalCameraLocalPos{0.f};
    engine::Quaternion _originalCameraLocalRot{1.f, 0.f, 0.f, 0.f};
    bool _cameraSaved = false;
    engine::Ref<KameraCevir> _cameraFollowScript;
    engine::Ref<ProtectCameraFromWallClip> _wallClipScript;
    engine::Tween _currentCameraTween1, _currentCameraTween2;
    engine::RoutineHandle warningRoutine_;
    int completedSubscription_ = 0;
    int finishedSubscription_ = 0;
};
