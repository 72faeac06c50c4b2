/*
 * Drives the crafting panel: a filtered recipe list, a detail view for the chosen recipe and the
 * button that starts the craft. Opening stores the station, builds the list, places the player and
 * moves the camera; closing brings back the HUD, the combat equipment and the camera. The chosen
 * recipe is kept in selectedRecipe, and a press on the button goes through currentStation to
 * CraftingManager. Events for experience, levels and completed crafts lead back into the same
 * drawing methods, so the view follows the game state.
 */
#include "game/Professions/CraftingUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "game/Inventory/Inventory.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/CraftingStation.h"
#include "game/Professions/IngredientItemUI.h"
#include "game/Professions/ProfessionManager.h"
#include "game/Professions/RecipeItemUI.h"
#include "game/player/KameraCevir.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/InterfaceRealm.h"

// Each entry pairs a text name with a member pointer, so renaming a member does not rename the
// registered field; the string has to be changed separately. State such as selectedRecipe,
// currentStation and the saved camera pose is left out, since it is set at run time.
ENGINE_REGISTER(CraftingUI) {
    t.Field("craftingPanel", &CraftingUI::craftingPanel)
        .Field("panelBackgroundImage", &CraftingUI::panelBackgroundImage)
        .Field("stationNameText", &CraftingUI::stationNameText)
        .Field("recipeListParent", &CraftingUI::recipeListParent)
        .Field("recipeItemPrefab", &CraftingUI::recipeItemPrefab)
        .Field("blacksmithingLevelText", &CraftingUI::blacksmithingLevelText)
        .Field("blacksmithingExperienceText", &CraftingUI::blacksmithingExperienceText)
        .Field("blacksmithingExperienceBar", &CraftingUI::blacksmithingExperienceBar)
        .Field("recipeDetailPanel", &CraftingUI::recipeDetailPanel)
        .Field("recipeNameText", &CraftingUI::recipeNameText)
        .Field("recipeIconImage", &CraftingUI::recipeIconImage)
        .Field("ingredientListParent", &CraftingUI::ingredientListParent)
        .Field("ingredientItemPrefab", &CraftingUI::ingredientItemPrefab)
        .Field("craftButton", &CraftingUI::craftButton)
        .Field("craftButtonText", &CraftingUI::craftButtonText)
        .Field("itemDamageBonusText", &CraftingUI::itemDamageBonusText)
        .Field("itemDefenseBonusText", &CraftingUI::itemDefenseBonusText)
        .Field("itemHealthBonusText", &CraftingUI::itemHealthBonusText)
        .Field("itemHealthRegenerationBonusText", &CraftingUI::itemHealthRegenerationBonusText)
        .Field("itemManaBonusText", &CraftingUI::itemManaBonusText)
        .Field("itemManaRegenerationBonusText", &CraftingUI::itemManaRegenerationBonusText)
        .Field("itemStaminaBonusText", &CraftingUI::itemStaminaBonusText)
        .Field("itemStaminaRegenerationBonusText", &CraftingUI::itemStaminaRegenerationBonusText)
        .Field("itemCriticalChanceBonusText", &CraftingUI::itemCriticalChanceBonusText)
        .Field("itemCriticalDamageBonusText", &CraftingUI::itemCriticalDamageBonusText)
        .Field("itemMovementSpeedBonusText", &CraftingUI::itemMovementSpeedBonusText)
        .Field("craftingExperienceText", &CraftingUI::craftingExperienceText)
        .Field("warningPanel", &CraftingUI::warningPanel)
        .Field("warningText", &CraftingUI::warningText)
        .Field("categoryAllButton", &CraftingUI::categoryAllButton)
        .Field("categorySwordButton", &CraftingUI::categorySwordButton)
        .Field("categoryShieldButton", &CraftingUI::categoryShieldButton)
        .Field("categoryHelmetButton", &CraftingUI::categoryHelmetButton)
        .Field("categoryChestButton", &CraftingUI::categoryChestButton)
        .Field("categoryShoulderButton", &CraftingUI::categoryShoulderButton)
        .Field("categoryGlovesButton", &CraftingUI::categoryGlovesButton)
        .Field("categoryLegsButton", &CraftingUI::categoryLegsButton)
        .Field("categoryBootsButton", &CraftingUI::categoryBootsButton)
        .Field("onlyAvailableToggle", &CraftingUI::onlyAvailableToggle)
        .Field("cameraTransitionTime", &CraftingUI::cameraTransitionTime)
        .Field("shoulderOffset", &CraftingUI::shoulderOffset)
        .Field("useCustomCameraAngles", &CraftingUI::useCustomCameraAngles)
        .Field("shoulderEulerAngles", &CraftingUI::shoulderEulerAngles)
        .Method("OnCloseButtonClicked", &CraftingUI::OnCloseButtonClicked)
        .Method("OnBackButtonClicked", &CraftingUI::OnBackButtonClicked)
        .Method("OnCraftButtonClicked", &CraftingUI::OnCraftButtonClicked)
        .Method("CloseCraftingPanel", &CraftingUI::CloseCraftingPanel)
        .Method("HideWarning", &CraftingUI::HideWarning);
}

namespace {

using Slot = ItemInfo::EquipmentSlotType;

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* obj = o.Get()) obj->SetActive(on);
}

bool IsActive(const engine::Ref<engine::Object>& o) {
    const engine::Object* obj = o.Get();
    return obj && obj->activeSelf();
}

void PlaySound(int clip) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(clip);
}

// Whole-number stats arrive as floats, so they are rounded rather than cut: 7.6 gives 8, while the
// same value as a float stat gives 7.6 with one decimal.
std::string FormatValue(float v, bool isFloat) {
    return isFloat ? fmt::format("{:.1f}", v) : std::to_string(engine::Mathf::RoundToInt(v));
}

std::string RequiresLevelText(int level) {
    return InteractionFeedback::FormatComposite(ProfessionManager::Localized("UI_Requires_Level", "Requires Level {0}"),
                                                std::to_string(level));
}

}  // namespace

engine::Object* CraftingUI::Player() const {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->oyuncu.Get() : nullptr;
}

// Falls back to level 1 without profession data, the same value
// CraftingManager::GetAvailableRecipes uses for blacksmithing, so list and button agree.
int CraftingUI::CurrentLevel(ProfessionType type) const {
    const ProfessionData* p = professionManager ? professionManager->GetProfession(type) : nullptr;
    return p ? p->currentLevel : 1;
}

// ---------------------------------------------------------------- start and end

void CraftingUI::Start() {
    if (GameManager* hub = GameManager::Instance.Get()) {
        craftingManager = hub->craftingManager;
        professionManager = hub->professionManager;
        inventory = hub->inventory;
    }
    // The callbacks below hold a Ref and test it before use, so one that fires after the panel is
    // destroyed does nothing.
    engine::Ref<CraftingUI> self(this);
    if (engine::Button* b = craftButton.Get())
        b->onClick.AddListener(
            [self] {
                if (CraftingUI* ui = self.Get()) ui->OnCraftButtonClicked();
            },
            this);
    // Each button is tied to the equipment slot it filters by, and no slot means no filter. Mind
    // the names: the legs button uses Slot::Lower and the boots button Slot::Leg.
    // UpdateCategoryButtonVisuals holds the same table and has to change with this one.
    const std::pair<engine::Ref<engine::Button>*, std::optional<Slot>> categories[] = {
        {&categoryAllButton, std::nullopt},    {&categorySwordButton, Slot::OneHandedWeapon},
        {&categoryShieldButton, Slot::Shield}, {&categoryHelmetButton, Slot::Head},
        {&categoryChestButton, Slot::Upper},   {&categoryShoulderButton, Slot::Shoulders},
        {&categoryGlovesButton, Slot::Arm},    {&categoryLegsButton, Slot::Lower},
        {&categoryBootsButton, Slot::Leg}};
    // The category is copied into the closure, since the table is local and gone once Start
    // returns.
    for (const auto& [button, category] : categories)
        if (engine::Button* b = button->Get())
            b->onClick.AddListener(
                [self, category = category] {
                    if (CraftingUI* ui = self.Get()) ui->OnCategorySelected(category);
                },
                this);
    if (engine::Toggle* toggle = onlyAvailableToggle.Get()) {
        toggle->SetIsOnWithoutNotify(showOnlyAvailable);
        toggle->onValueChanged.AddListener(
            [self](bool on) {
                if (CraftingUI* ui = self.Get()) ui->OnOnlyAvailableToggleChanged(on);
            },
            this);
    }
    // These two events are static on ProfessionManager and can outlive the panel, which is why
    // OnDestroy has to unregister from them.
    ProfessionManager::OnExperienceGained.Add(this, &CraftingUI::OnExperienceGained);
    ProfessionManager::OnProfessionLevelUp.Add(this, &CraftingUI::OnProfessionLevelUp);
    if (CraftingManager* manager = craftingManager.Get())
        completedSubscription_ = manager->OnCraftingCompleted.Add(
            [self](ProfessionType p, CraftingRecipePtr r) {
                if (CraftingUI* ui = self.Get()) ui->OnCraftingCompleted(p, std::move(r));
            },
            this);
    SetActive(craftingPanel, false);
    SetActive(recipeDetailPanel, false);
    SetActive(warningPanel, false);
}

void CraftingUI::OnDestroy() {
    ProfessionManager::OnExperienceGained.Remove(this);
    ProfessionManager::OnProfessionLevelUp.Remove(this);
    // Removes by owner, which covers both the standing subscription from Start and the one
    // OnCraftButtonClicked adds for a running craft, as both were added with this panel as owner.
    if (CraftingManager* manager = craftingManager.Get()) manager->OnCraftingCompleted.Remove(this);
}

// ---------------------------------------------------------------- opening and closing

std::string CraftingUI::GetStationDisplayName(ProfessionType type) {
    switch (type) {
        case ProfessionType::Blacksmithing:
            return "Blacksmith Station";
        case ProfessionType::Alchemy:
            return "Alchemy Table";
        case ProfessionType::Cooking:
            return "Cooking Fire";
        default:
            return engine::FieldCodec<ProfessionType>::Write(type).get<std::string>();
    }
}

// Filters are reset before LoadRecipes reads them, and the player is placed before
// SetupCinematicCamera attaches the camera, which would otherwise be carried along by the jump. A
// null station leaves the player where it is.
void CraftingUI::OpenCraftingPanel(ProfessionType stationType, CraftingStation* station) {
    currentStationType = stationType;
    currentStation = engine::Ref<CraftingStation>(station);
    if (!craftingPanel) return;
    craftingPanel->SetActive(true);
    if (engine::Image* back = panelBackgroundImage.Get()) back->SetEnabled(true);
    if (engine::Text* title = stationNameText.Get()) title->text = GetStationDisplayName(stationType);
    if (stationType == ProfessionType::Blacksmithing) UpdateBlacksmithingDisplay(false);

    // Every opening starts on all categories with the toggle on; the list is loaded once.
    selectedCategory.reset();
    showOnlyAvailable = true;
    UpdateCategoryButtonVisuals();
    // Set without notification, as OnOnlyAvailableToggleChanged would load the list a second time.
    if (engine::Toggle* toggle = onlyAvailableToggle.Get()) toggle->SetIsOnWithoutNotify(true);
    LoadRecipes();

    engine::Object* player = Player();
    if (player && station) {
        auto* cc = player->GetComponent<engine::CharacterController>();
        // The controller is off while the transform is written, so it takes no part in the jump,
        // and is switched on again straight after.
        if (cc) cc->SetEnabled(false);
        engine::Object* stand = station->playerStandPoint.Get();
        const engine::Transform& s = station->transform();
        // Without a stand point the player goes one forward vector behind the station, facing the
        // way the station faces. A station at (0, 0, 5) with forward (0, 0, 1) puts the player at
        // (0, 0, 4), looking at it.
        player->transform().SetPosition(stand ? stand->transform().position() : s.position() - s.forward());
        player->transform().SetRotation(stand ? stand->transform().rotation() : s.rotation());
        if (cc) cc->SetEnabled(true);
    }
    GameManager* hub = GameManager::Instance.Get();
    if (InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr)
        if (engine::Object* gamePanel = hud->GamePanel.Get()) gamePanel->SetActive(false);

    if (OyuncuMekanikleriUI* actions = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr) {
        // Movement values and their animator copies are zeroed together, so the character does not
        // go on walking on the spot behind the panel.
        actions->speed = 0.f;
        actions->speedYedek = 0.f;
        actions->isCraftingUIOpen = true;
        if (engine::Animator* animator = actions->animatorOyuncu.Get()) {
            animator->SetFloat("speed", 0.f);
            animator->SetFloat("speedYedek", 0.f);
            animator->speed = 1.f;
        }
        if (stationType == ProfessionType::Blacksmithing) actions->SwapToBlacksmithEquipment();
    }
    SetupCinematicCamera();
}

void CraftingUI::OnCloseButtonClicked() {
    PlaySound(1);
    engine::Log::Info("OnCloseButtonClicked");
    CloseCraftingPanel();
}

// The list rows are still there, since ShowRecipeDetails hides the list without clearing it, and
// OnCraftingCompleted reloads them even behind the detail view.
void CraftingUI::OnBackButtonClicked() {
    PlaySound(1);
    engine::Log::Info("OnBackButtonClicked");
    SetActive(recipeDetailPanel, false);
    SetActive(craftingPanel, true);
    selectedRecipe = nullptr;
}

// Leaves a running craft alone: the wait belongs to CraftingManager and finishes without the
// panel. currentStationType and currentStation keep their values, so later events are still
// compared with the last station opened.
void CraftingUI::CloseCraftingPanel() {
    SetActive(craftingPanel, false);
    if (engine::Image* back = panelBackgroundImage.Get()) back->SetEnabled(false);
    SetActive(recipeDetailPanel, false);
    ClearRecipeItems();
    selectedRecipe = nullptr;
    GameManager* hub = GameManager::Instance.Get();
    if (InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr)
        if (engine::Object* gamePanel = hud->GamePanel.Get()) gamePanel->SetActive(true);
    engine::Object* player = Player();
    if (OyuncuMekanikleriUI* actions = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr) {
        // Has to be cleared before RefreshInteractButton below, which shows nothing while
        // IsCraftingUIOpen is true.
        actions->isCraftingUIOpen = false;
        actions->SwapToCombatEquipment();
    }
    if (CraftingStation* station = currentStation.Get()) station->RefreshInteractButton();
    RestoreCamera();
}

// ---------------------------------------------------------------- the camera

void CraftingUI::SetupCinematicCamera() {
    engine::Camera* cam = engine::Camera::main();
    engine::Object* player = Player();
    if (!cam || !player) return;
    engine::Transform& t = cam->transform();
    // The parent and local pose are saved before SetParent changes them; RestoreCamera needs them
    // to find the way back. Each call overwrites the saved pose, so it belongs to opening, while
    // the camera is in its gameplay place.
    _originalCameraParent = engine::Ref<engine::Object>(t.parent() ? t.parent()->gameObject() : nullptr);
    _originalCameraLocalPos = t.localPosition();
    _originalCameraLocalRot = t.localRotation();
    _cameraSaved = true;
    _cameraFollowScript = engine::Ref<KameraCevir>(cam->GetComponent<KameraCevir>());
    _wallClipScript = engine::Ref<ProtectCameraFromWallClip>(cam->GetComponentInParent<ProtectCameraFromWallClip>());
    // Both scripts stay off for as long as the panel's tweens own the camera; RestoreCamera
    // switches them on again.
    if (KameraCevir* follow = _cameraFollowScript.Get()) follow->SetEnabled(false);
    if (ProtectCameraFromWallClip* clip = _wallClipScript.Get()) clip->SetEnabled(false);
    // Attaching to the player makes shoulderOffset a position relative to the player.
    t.SetParent(&player->transform(), true);
    _currentCameraTween1.Kill();
    _currentCameraTween2.Kill();
    _currentCameraTween1 =
        engine::Tweens::LocalMove(t, shoulderOffset, cameraTransitionTime).SetEase(engine::Ease::InOutQuad);
    engine::Quaternion target;
    if (useCustomCameraAngles) {
        target = engine::Quat::Euler(shoulderEulerAngles);
    } else {
        // Aims from the shoulder position at a point 1.5 above the player's origin. With
        // shoulderOffset (0, 1.5, -2), d is (0, 0, 2) and the direction (0, 0, 1). The length test
        // avoids dividing by zero when the offset is that very point.
        const engine::Vector3 d = engine::Vector3(0.f, 1.5f, 0.f) - shoulderOffset;
        const float len = glm::length(d);
        target = engine::Quat::LookRotation(len > 0.00001f ? d / len : engine::Vector3(0.f), engine::Vector3(0, 1, 0));
    }
    _currentCameraTween2 =
        engine::Tweens::LocalRotateQuaternion(t, target, cameraTransitionTime).SetEase(engine::Ease::InOutQuad);
}

void CraftingUI::RestoreCamera() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    // Reparented before the tweens start, because the saved position and rotation are local to the
    // original parent.
    if (engine::Object* parent = _originalCameraParent.Get()) t.SetParent(&parent->transform(), true);
    _currentCameraTween1.Kill();
    _currentCameraTween2.Kill();
    _currentCameraTween1 =
        engine::Tweens::LocalMove(t, _originalCameraLocalPos, cameraTransitionTime).SetEase(engine::Ease::InOutQuad);
    // Copied into the completion callback so that it does not depend on the panel, which may be
    // gone by then. The scripts come back when the rotation tween ends and not at its start, since
    // until then the tweens still move the camera.
    engine::Ref<KameraCevir> follow = _cameraFollowScript;
    engine::Ref<ProtectCameraFromWallClip> clip = _wallClipScript;
    _currentCameraTween2 = engine::Tweens::LocalRotateQuaternion(t, _originalCameraLocalRot, cameraTransitionTime)
                               .SetEase(engine::Ease::InOutQuad)
                               .OnComplete([follow, clip] {
                                   if (KameraCevir* f = follow.Get()) f->SetEnabled(true);
                                   if (ProtectCameraFromWallClip* c = clip.Get()) c->SetEnabled(true);
                               });
}

// ---------------------------------------------------------------- the list

void CraftingUI::LoadRecipes() {
    CraftingManager* manager = craftingManager.Get();
    if (!manager) {
        engine::Log::Error("❌ CraftingManager is null!");
        return;
    }
    if (!recipeListParent) {
        engine::Log::Error("❌ RecipeListParent is null!");
        return;
    }
    ClearRecipeItems();
    const int level = CurrentLevel(currentStationType);
    std::vector<CraftingRecipePtr> owned;
    // candidates points at the local copy unless both filters are off. A category filter needs the
    // copy, because erase_if below would otherwise delete recipes from the manager's own list.
    std::vector<CraftingRecipePtr>* candidates = &owned;
    if (showOnlyAvailable)
        owned = manager->GetAvailableRecipes(currentStationType);
    else if (selectedCategory)
        owned = manager->GetRecipesByProfession(currentStationType);
    else
        candidates = &manager->GetRecipesByProfession(currentStationType);  // reordered in place, as the list is
    // Fetched separately, so that a recipe can be listed while its ingredients are missing;
    // whether it is found here decides how its row is marked.
    std::vector<CraftingRecipePtr> craftable = manager->GetCraftableRecipes(currentStationType);
    if (selectedCategory) {
        auto other = [this](const CraftingRecipePtr& r) {
            return !r || !r->resultItem || r->resultItem->equipmentSlotType != *selectedCategory;
        };
        std::erase_if(*candidates, other);
        std::erase_if(craftable, other);
    }
    // Highest required level first, with null entries counted as 0: levels 1, 5, 3 become 5, 3, 1.
    // std::sort does not promise to keep the order of equal levels.
    std::sort(candidates->begin(), candidates->end(), [](const CraftingRecipePtr& a, const CraftingRecipePtr& b) {
        return (a ? a->requiredLevel : 0) > (b ? b->requiredLevel : 0);
    });
    const std::vector<CraftingRecipePtr> rows = *candidates;
    for (const CraftingRecipePtr& r : rows) {
        if (!r) continue;
        // Comparing pointers is enough, as both lists share the manager's recipes. At level 3, a
        // recipe for level 5 gets false for both flags, and one for level 2 with ingredients
        // missing gets false and then true.
        const bool canCraft = std::find(craftable.begin(), craftable.end(), r) != craftable.end();
        CreateRecipeItem(r, canCraft, level >= r->requiredLevel);
    }
}

void CraftingUI::CreateRecipeItem(const CraftingRecipePtr& recipe, bool canCraft, bool isAvailable) {
    engine::Object* parent = recipeListParent.Get();
    if (!recipeItemPrefab.valid() || !parent) {
        engine::Log::Error(fmt::format("❌ CreateRecipeItem failed: recipeItemPrefab={}, recipeListParent={}",
                                       recipeItemPrefab.valid() ? recipeItemPrefab.path : "null",
                                       parent ? parent->name : "null"));
        return;
    }
    engine::Object* row = engine::Instantiate(recipeItemPrefab, &parent->transform());
    if (!row) return;
    // Remembered as a handle so that ClearRecipeItems can destroy the row at the next load.
    recipeItems.emplace_back(row);
    RecipeItemUI* ui = row->GetComponent<RecipeItemUI>();
    // A prefab without the component still works, as it is added before Setup.
    if (!ui) ui = row->AddComponent<RecipeItemUI>();
    ui->Setup(recipe, canCraft, isAvailable, this);
    // The layout is brought up to date at once, so the new row takes its place without waiting for
    // a later layout pass.
    if (auto* rect = parent->GetComponent<engine::RectTransform>())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void CraftingUI::ClearRecipeItems() {
    for (const engine::Ref<engine::Object>& row : recipeItems) engine::Destroy(row);
    recipeItems.clear();
}

void CraftingUI::ClearIngredientItems() {
    for (const engine::Ref<engine::Object>& row : ingredientItems) engine::Destroy(row);
    ingredientItems.clear();
}

// An empty category stands for no filter; the state of the toggle is kept and still applies to the
// reload.
void CraftingUI::OnCategorySelected(std::optional<SlotType> category) {
    PlaySound(1);
    selectedCategory = category;
    UpdateCategoryButtonVisuals();
    LoadRecipes();
}

void CraftingUI::OnOnlyAvailableToggleChanged(bool isOn) {
    showOnlyAvailable = isOn;
    LoadRecipes();
}

void CraftingUI::UpdateCategoryButtonVisuals() {
    UpdateButtonVisual(categoryAllButton.Get(), !selectedCategory);
    const std::pair<engine::Button*, Slot> buttons[] = {{categorySwordButton.Get(), Slot::OneHandedWeapon},
                                                        {categoryShieldButton.Get(), Slot::Shield},
                                                        {categoryHelmetButton.Get(), Slot::Head},
                                                        {categoryChestButton.Get(), Slot::Upper},
                                                        {categoryShoulderButton.Get(), Slot::Shoulders},
                                                        {categoryGlovesButton.Get(), Slot::Arm},
                                                        {categoryLegsButton.Get(), Slot::Lower},
                                                        {categoryBootsButton.Get(), Slot::Leg}};
    // An empty optional compares unequal to each slot, so with no category chosen the all button
    // alone is lit.
    for (const auto& [button, slot] : buttons) UpdateButtonVisual(button, selectedCategory == slot);
}

void CraftingUI::UpdateButtonVisual(engine::Button* button, bool isSelected) {
    if (!button) return;
    button->colors.normalColor = isSelected ? engine::Color(1.f, 0.8f, 0.3f, 1.f) : engine::Color(1.f, 1.f, 1.f, 1.f);
}

// ---------------------------------------------------------------- the details

void CraftingUI::OnRecipeSelected(const CraftingRecipePtr& recipe) {
    selectedRecipe = recipe;
    ShowRecipeDetails(recipe);
}

// Replaces the list with the detail view and fills it section by section. A null recipe keeps the
// old title, icon and button, while ingredients are cleared and stats and experience hidden.
void CraftingUI::ShowRecipeDetails(const CraftingRecipePtr& recipe) {
    if (!recipeDetailPanel) {
        engine::Log::Error("❌ recipeDetailPanel is null!");
        return;
    }
    SetActive(craftingPanel, false);
    SetActive(recipeDetailPanel, true);
    engine::Log::Info("📋 Showing recipe details for: " + (recipe ? recipe->recipeName : std::string()));
    if (engine::Text* title = recipeNameText.Get(); title && recipe) title->text = recipe->recipeName;
    if (engine::Image* icon = recipeIconImage.Get(); icon && recipe) icon->sprite = recipe->icon;
    ShowIngredients(recipe);
    ShowItemStats(recipe);
    ShowCraftingExperience(recipe);
    UpdateCraftButton(recipe);
}

int CraftingUI::GetPlayerItemCount(const ItemInfoPtr& item) const {
    // Counts as CraftingRecipe::CanCraft does for its totals, so the numbers in the rows match the
    // test behind the button.
    return CraftingRecipe::CountOwned(inventory.Get(), item);
}

void CraftingUI::ShowIngredients(const CraftingRecipePtr& recipe) {
    // Cleared before the checks, so an early return leaves no rows from the recipe shown before.
    ClearIngredientItems();
    engine::Object* parent = ingredientListParent.Get();
    if (!parent) {
        engine::Log::Error("❌ ingredientListParent is null! Cannot show ingredients.");
        return;
    }
    if (!ingredientItemPrefab.valid()) {
        engine::Log::Error("❌ ingredientItemPrefab is null! Cannot show ingredients.");
        return;
    }
    if (!recipe) return;
    for (const RecipeIngredient& ingredient : recipe->ingredients) {
        engine::Object* row = engine::Instantiate(ingredientItemPrefab, &parent->transform());
        if (!row) continue;
        ingredientItems.emplace_back(row);
        IngredientItemUI* ui = row->GetComponent<IngredientItemUI>();
        if (!ui) ui = row->AddComponent<IngredientItemUI>();
        // The owned count is read at this moment; OnCraftingCompleted calls ShowIngredients again
        // to renew it.
        ui->Setup(ingredient, GetPlayerItemCount(ingredient.item));
    }
}

void CraftingUI::HideAllStats() {
    for (auto* text :
         {&itemDamageBonusText, &itemDefenseBonusText, &itemHealthBonusText, &itemHealthRegenerationBonusText,
          &itemManaBonusText, &itemManaRegenerationBonusText, &itemStaminaBonusText, &itemStaminaRegenerationBonusText,
          &itemCriticalChanceBonusText, &itemCriticalDamageBonusText, &itemMovementSpeedBonusText})
        if (engine::Text* t = text->Get()) t->gameObject()->SetActive(false);
}

void CraftingUI::ShowItemStats(const CraftingRecipePtr& recipe) {
    const ItemInfoPtr result = recipe ? recipe->resultItem : nullptr;
    if (!result || result->itemType != ItemInfo::ItemType::Equipment) {
        HideAllStats();
        return;
    }
    // A result that is worn nowhere (slot None) is compared with nothing.
    ItemInfoPtr worn;
    // The enum value doubles as the index into equippedItems, so it is tested against both the
    // slot count and the vector's real size.
    const int slot = static_cast<int>(result->equipmentSlotType);
    if (const Inventory* bag = inventory.Get();
        bag && slot >= 0 && slot < ItemInfo::kEquipmentSlotCount && slot < static_cast<int>(bag->equippedItems.size()))
        worn = bag->equippedItems[static_cast<size_t>(slot)];
    // Gives e something to refer to when nothing is worn; the worn tests below then compare with 0
    // and not with its fields.
    const ItemInfo none;
    const ItemInfo& e = worn ? *worn : none;
    const ItemInfo& r = *result;
    UpdateStatText(itemDamageBonusText.Get(), static_cast<float>(r.damageBonus),
                   static_cast<float>(worn ? e.damageBonus : 0), "Damage", false, "");
    UpdateStatText(itemDefenseBonusText.Get(), static_cast<float>(r.defenseBonus),
                   static_cast<float>(worn ? e.defenseBonus : 0), "Defense", false, "");
    UpdateStatText(itemHealthBonusText.Get(), static_cast<float>(r.healthBonus),
                   static_cast<float>(worn ? e.healthBonus : 0), "Health", false, "");
    UpdateStatText(itemHealthRegenerationBonusText.Get(), r.healthRegenerationBonus,
                   worn ? e.healthRegenerationBonus : 0.f, "Health Regen", true, "");
    UpdateStatText(itemManaBonusText.Get(), static_cast<float>(r.manaBonus), static_cast<float>(worn ? e.manaBonus : 0),
                   "Mana", false, "");
    UpdateStatText(itemManaRegenerationBonusText.Get(), r.manaRegenerationBonus, worn ? e.manaRegenerationBonus : 0.f,
                   "Mana Regen", true, "");
    UpdateStatText(itemStaminaBonusText.Get(), static_cast<float>(r.staminaBonus),
                   static_cast<float>(worn ? e.staminaBonus : 0), "Stamina", false, "");
    UpdateStatText(itemStaminaRegenerationBonusText.Get(), r.staminaRegenerationBonus,
                   worn ? e.staminaRegenerationBonus : 0.f, "Stamina Regen", true, "");
    UpdateStatText(itemCriticalChanceBonusText.Get(), r.criticalChanceBonus, worn ? e.criticalChanceBonus : 0.f,
                   "Crit Chance", true, "%");
    UpdateStatText(itemCriticalDamageBonusText.Get(), r.criticalDamageBonus, worn ? e.criticalDamageBonus : 0.f,
                   "Crit Damage", true, "%");
    UpdateStatText(itemMovementSpeedBonusText.Get(), r.movementSpeedBonus, worn ? e.movementSpeedBonus : 0.f,
                   "Move Speed", true, "%");
}

// A stat the result lacks is hidden instead of shown as +0. For 12 damage against 8 worn, the text
// is +12 Damage with a green (+4); against 15 worn it is a red (-3), whose minus comes from the
// number itself. With equal values the bracket is left out.
void CraftingUI::UpdateStatText(engine::Text* text, float current, float equipped, const std::string& statName,
                                bool isFloat, const std::string& suffix) {
    if (!text) return;
    if (engine::Mathf::Approximately(current, 0.f)) {
        text->gameObject()->SetActive(false);
        return;
    }
    text->gameObject()->SetActive(true);
    std::string s = "+" + FormatValue(current, isFloat) + " " + statName + suffix;
    const float d = current - equipped;
    if (!engine::Mathf::Approximately(d, 0.f))
        s += " <color=" + std::string(d > 0.f ? "#00FF00" : "#FF0000") + ">(" + (d > 0.f ? "+" : "") +
             FormatValue(d, isFloat) + ")</color>";
    text->text = s;
}

void CraftingUI::ShowCraftingExperience(const CraftingRecipePtr& recipe) {
    engine::Text* text = craftingExperienceText.Get();
    if (!text) {
        engine::Log::Warning("craftingExperienceText is null! Assign it in Inspector.");
        return;
    }
    if (!recipe) {
        text->gameObject()->SetActive(false);
        return;
    }
    text->gameObject()->SetActive(true);
    // With the fallback text and the default experience of 25 this reads +25 Experience.
    text->text = InteractionFeedback::FormatComposite(
        ProfessionManager::Localized("UI_Experience_Gain_Short", "+{0} Experience"),
        std::to_string(recipe->experienceGained));
}

// The button stays clickable when level or ingredients fall short, so that OnCraftButtonClicked
// can say why; only a running craft disables it. The level is tested before CanCraft, which also
// fails on a low level and would turn Requires Level 5 into Insufficient Ingredients for a player
// at level 3.
void CraftingUI::UpdateCraftButton(const CraftingRecipePtr& recipe) {
    engine::Button* button = craftButton.Get();
    if (!button || !recipe) return;
    std::string label;
    const int level = CurrentLevel(recipe->requiredProfession);
    if (craftingManager && craftingManager->isCrafting) {
        button->interactable = false;
        label = "Crafting...";
    } else if (level >= recipe->requiredLevel) {
        button->interactable = true;
        label = recipe->CanCraft(professionManager.Get(), inventory.Get()) ? "Craft" : "Insufficient Ingredients";
    } else {
        button->interactable = true;
        label = RequiresLevelText(recipe->requiredLevel);
    }
    if (engine::Text* text = craftButtonText.Get()) text->text = label;
}

void CraftingUI::HighlightInsufficientIngredients() {
    if (!selectedRecipe) return;
    // Rows and ingredients are matched by index, which relies on ShowIngredients adding one row
    // per entry in recipe order. Both sizes bound the loop.
    for (size_t i = 0; i < ingredientItems.size() && i < selectedRecipe->ingredients.size(); ++i) {
        const RecipeIngredient& ingredient = selectedRecipe->ingredients[i];
        engine::Object* row = ingredientItems[i].Get();
        if (!row || GetPlayerItemCount(ingredient.item) >= ingredient.quantity) continue;
        // An earlier punch is stopped and the scale set back to 1 first; otherwise quick clicks
        // would start the next punch from a scale halfway through the last one.
        engine::Tweens::Kill(&row->transform());
        row->transform().SetLocalScale(engine::Vector3(1.f));
        engine::Tweens::PunchScale(row->transform(), engine::Vector3(0.1f), 0.5f, 5, 0.5f).SetUpdate(true);
    }
}

// Tests for a running craft, then level, then ingredients, the order UpdateCraftButton uses for
// its label, so the message fits what the button says. They are repeated because level and
// inventory may have changed since the label was drawn.
void CraftingUI::OnCraftButtonClicked() {
    PlaySound(1);
    engine::Log::Info("OnCraftButtonClicked");
    if (!selectedRecipe) return;
    if (craftingManager && craftingManager->isCrafting) {
        engine::Log::Info("Crafting already in progress, ignoring click.");
        return;
    }
    InteractionFeedback* feedback = InteractionFeedback::Instance();
    engine::Object* player = Player();
    // The zero position is a filler: without a player the messages below are not shown.
    const engine::Vector3 above =
        player ? player->transform().position() + engine::Vector3(0.f, 2.f, 0.f) : engine::Vector3(0.f);
    if (CurrentLevel(selectedRecipe->requiredProfession) < selectedRecipe->requiredLevel) {
        if (feedback && player)
            feedback->ShowWarningFloatingText(RequiresLevelText(selectedRecipe->requiredLevel), above);
        return;
    }
    if (!selectedRecipe->CanCraft(professionManager.Get(), inventory.Get())) {
        if (feedback && player) feedback->ShowWarningFloatingText("Insufficient Ingredients", above);
        HighlightInsufficientIngredients();
        return;
    }
    CraftingStation* station = currentStation.Get();
    // The station passes the request to CraftingManager, which checks again and takes the
    // ingredients. On false nothing has started, so button and animation stay as they are.
    if (!station || !station->StartCrafting(selectedRecipe)) return;
    // isCrafting is set by now, so this switches the label to the crafting text and disables the
    // button.
    UpdateCraftButton(selectedRecipe);
    if (OyuncuMekanikleriUI* actions = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr)
        if (engine::Animator* animator = actions->animatorOyuncu.Get()) {
            animator->speed = 1.f;
            animator->SetTrigger("triggerToCraft");
        }
    GameManager* hub = GameManager::Instance.Get();
    if (CraftingManager* manager = hub ? hub->craftingManager.Get() : nullptr) {
        // A cancelled craft raises no completion, so its handler may still be registered; removing
        // it first keeps OnCraftingFinished from running twice for the next craft.
        manager->OnCraftingCompleted.Remove(finishedSubscription_);
        engine::Ref<CraftingUI> self(this);
        finishedSubscription_ = manager->OnCraftingCompleted.Add(
            [self](ProfessionType p, CraftingRecipePtr r) {
                if (CraftingUI* ui = self.Get()) ui->OnCraftingFinished(p, std::move(r));
            },
            this);
    }
}

// Lasts for one craft: it returns the character to idle, drops its own subscription and zeroes the
// id. The list and counts are renewed by OnCraftingCompleted, whose subscription stays.
void CraftingUI::OnCraftingFinished(ProfessionType, CraftingRecipePtr) {
    engine::Object* player = Player();
    if (OyuncuMekanikleriUI* actions = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr)
        if (engine::Animator* animator = actions->animatorOyuncu.Get()) animator->CrossFade("IDLE", 0.4f);
    GameManager* hub = GameManager::Instance.Get();
    if (CraftingManager* manager = hub ? hub->craftingManager.Get() : nullptr)
        manager->OnCraftingCompleted.Remove(finishedSubscription_);
    finishedSubscription_ = 0;
}

// ---------------------------------------------------------------- following grants and crafts

void CraftingUI::UpdateBlacksmithingDisplay(bool animate) {
    // animate is false on opening, where the values are set directly, and true when an event
    // brings a change. Each of the three widgets is optional: a missing one is logged and the
    // others are still filled.
    ProfessionManager* professions = professionManager.Get();
    if (!professions) {
        engine::Log::Warning("ProfessionManager is null in UpdateBlacksmithingDisplay!");
        return;
    }
    const ProfessionData* p = professions->GetProfession(ProfessionType::Blacksmithing);
    if (!p) {
        engine::Log::Warning("Blacksmithing profession data is null!");
        return;
    }
    if (engine::Text* level = blacksmithingLevelText.Get()) {
        const std::string text = InteractionFeedback::FormatComposite(
            ProfessionManager::Localized("UI_Level", "Level {0}"), std::to_string(p->currentLevel));
        // Compared before the new text is stored, so the number jumps when the level changes and
        // not at each experience gain.
        if (animate && level->text != text)
            engine::Tweens::PunchScale(level->transform(), engine::Vector3(0.2f), 0.5f, 5, 0.5f).SetUpdate(true);
        level->text = text;
    } else {
        engine::Log::Warning("blacksmithingLevelText is null! Assign it in Inspector.");
    }
    if (engine::Text* xp = blacksmithingExperienceText.Get())
        xp->text = fmt::format("{} / {} XP", p->currentExperience, p->GetTotalExperienceRequiredForCurrentLevel());
    else
        engine::Log::Warning("blacksmithingExperienceText is null! Assign it in Inspector.");
    if (engine::Image* bar = blacksmithingExperienceBar.Get()) {
        if (animate)
            engine::UiTweens::FillAmount(*bar, p->GetExperienceProgress(), 0.5f)
                .SetEase(engine::Ease::OutQuad)
                .SetUpdate(true);
        else
            bar->SetFillAmount(p->GetExperienceProgress());
    } else {
        engine::Log::Warning("blacksmithingExperienceBar is null! Assign it in Inspector.");
    }
}

// The blacksmithing widgets follow each gain, even with the panel closed. The floating text needs
// the matching station and the list view; ShowRecipeDetails hides that view, and for a craft
// finished there CompleteCrafting passes the experience to its own banner.
void CraftingUI::OnExperienceGained(ProfessionType profession, int amount) {
    if (profession == ProfessionType::Blacksmithing) UpdateBlacksmithingDisplay(true);
    if (profession != currentStationType || !IsActive(craftingPanel)) return;
    InteractionFeedback* feedback = InteractionFeedback::Instance();
    engine::Object* player = Player();
    const ProfessionData* p = professionManager ? professionManager->GetProfession(profession) : nullptr;
    if (feedback && player && p)
        feedback->ShowExperienceGain(p->professionName, amount,
                                     player->transform().position() + engine::Vector3(0.f, 2.5f, 0.f));
}

void CraftingUI::OnProfessionLevelUp(ProfessionType profession, int newLevel) {
    if (profession == ProfessionType::Blacksmithing) UpdateBlacksmithingDisplay(true);
    if (profession != currentStationType || !(IsActive(craftingPanel) || IsActive(recipeDetailPanel))) return;
    // A new level can unlock recipes, so the list is rebuilt, also behind the detail view.
    LoadRecipes();
    InteractionFeedback* feedback = InteractionFeedback::Instance();
    engine::Object* player = Player();
    const ProfessionData* p = professionManager ? professionManager->GetProfession(profession) : nullptr;
    // Placed 3.5 up, above the 2.5 of the experience text, so the two do not start at the same
    // spot.
    if (feedback && player && p)
        feedback->ShowLevelUp(p->professionName, newLevel,
                              player->transform().position() + engine::Vector3(0.f, 3.5f, 0.f));
}

void CraftingUI::OnCraftingCompleted(ProfessionType profession, CraftingRecipePtr) {
    if (profession == ProfessionType::Blacksmithing && currentStationType == ProfessionType::Blacksmithing)
        UpdateBlacksmithingDisplay(true);
    // Reloaded whatever the profession or visible view, since the craft used up ingredients and
    // the craftable marks may have changed.
    LoadRecipes();
    if (selectedRecipe && IsActive(recipeDetailPanel)) {
        ShowIngredients(selectedRecipe);
        // isCrafting is already false here, because CompleteCrafting clears it before raising the
        // event, so the button becomes clickable again.
        UpdateCraftButton(selectedRecipe);
    }
}

// ---------------------------------------------------------------- the panel's own warning

void CraftingUI::ShowWarning(const std::string& message) {
    if (!warningPanel || !warningText) return;
    warningText->text = message;
    warningPanel->SetActive(true);
    // The earlier timer is stopped so that it does not hide the newer message: with warnings at 0
    // and 2 seconds, the panel closes at 5 and not at 3.
    StopCoroutine(warningRoutine_);
    warningRoutine_ = StartCoroutine(HideWarningAfter(3.f));
}

void CraftingUI::HideWarning() { SetActive(warningPanel, false); }

engine::Routine CraftingUI::HideWarningAfter(float seconds) {
    // Waits in real time, so the warning also goes away while the game is held still.
    co_await engine::WaitForSecondsRealtime(seconds);
    HideWarning();
}
