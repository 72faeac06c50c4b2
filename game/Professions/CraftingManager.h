#pragma once
// The crafting service, on the gameplay hub's object (the hub adds it when missing), reached as
// `GameManager::craftingManager`. It holds one recipe list per crafting profession and runs one
// craft at a time: the ingredients are taken at the start, the wait runs in real time (a craft
// finishes while a menu holds the game still, and goes on through scene changes), then the result
// units, the experience, the banner, "item_crafted" and `OnCraftingCompleted`.
//
// The rule a reader must not break: ingredients taken for a craft are either turned into its
// result or given back. The running craft is kept in the progress store under
// "CraftingInProgress" from its start to its completion; a craft that ends any other way (the hub
// torn down on the way to the main menu, the game quit or killed) is found there at the next start
// and its ingredients are returned.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Professions/CraftingRecipe.h"

class Inventory;
class ProfessionManager;

class CraftingManager : public engine::Component {
    ENGINE_COMPONENT(CraftingManager)
public:
    static constexpr const char* kRunningCraftKey = "CraftingInProgress";

    std::vector<CraftingRecipePtr> blacksmithingRecipes;
    std::vector<CraftingRecipePtr> alchemyRecipes;
    std::vector<CraftingRecipePtr> cookingRecipes;
    bool isCrafting = false;
    CraftingRecipePtr currentRecipe;
    engine::Event<ProfessionType, CraftingRecipePtr> OnCraftingCompleted;
    engine::Ref<ProfessionManager> professionManager;
    engine::Ref<Inventory> inventory;

    // The manager's own list for a crafting type; an empty list for any other.
    std::vector<CraftingRecipePtr>& GetRecipesByProfession(ProfessionType type);
    std::vector<CraftingRecipePtr>& GetAllRecipes(ProfessionType type) { return GetRecipesByProfession(type); }
    std::vector<CraftingRecipePtr> GetAvailableRecipes(ProfessionType type);
    std::vector<CraftingRecipePtr> GetCraftableRecipes(ProfessionType type);
    bool HasMaterialsForAnyRecipe(ProfessionType type) { return !GetCraftableRecipes(type).empty(); }
    CraftingRecipePtr GetRecipeByName(const std::string& name) const;
    bool StartCrafting(const CraftingRecipePtr& recipe);
    void CompleteCrafting(const CraftingRecipePtr& recipe);
    void CancelCrafting();

    void Start() override;

private:
    engine::Routine CraftingRoutine(CraftingRecipePtr recipe);
    engine::Routine ReturnUnfinishedCraft();
    void RecordRunningCraft(const CraftingRecipe& recipe);
    void ForgetRunningCraft();
    ProfessionManager* Professions();
    Inventory* Bag();

    std::vector<CraftingRecipePtr> none_;
    engine::RoutineHandle craftingRoutine_;
};
