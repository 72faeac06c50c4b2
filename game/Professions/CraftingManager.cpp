/*
 * Runs one craft from its checks to its rewards and keeps a refundable record of it in the
 * progress store meanwhile. StartCrafting records the craft, takes the ingredients and starts
 * CraftingRoutine, which waits and then hands over to CompleteCrafting; CancelCrafting ends the
 * wait early instead. The flag isCrafting spans that path and blocks a second craft. The query
 * methods supply the crafting panel with recipe lists. At start, a record left under
 * kRunningCraftKey makes ReturnUnfinishedCraft give the ingredients back.
 */
#include "game/Professions/CraftingManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/Inventory/Inventory.h"
#include "game/Professions/ProfessionManager.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(CraftingManager) {
    t.Field("blacksmithingRecipes", &CraftingManager::blacksmithingRecipes)
        .Field("alchemyRecipes", &CraftingManager::alchemyRecipes)
        .Field("cookingRecipes", &CraftingManager::cookingRecipes)
        .Method("CancelCrafting", &CraftingManager::CancelCrafting);
}

namespace {
using Json = nlohmann::ordered_json;
}

void CraftingManager::Start() {
    GameManager* hub = GameManager::Instance.Get();
    if (hub) {
        professionManager = hub->professionManager;
        inventory = hub->inventory;
    }
    if (engine::ProgressStore::HasKey(kRunningCraftKey)) StartCoroutine(ReturnUnfinishedCraft());
}

// Looks the manager up again while the cached handle is empty, for example when a query comes
// before Start. The result is null when there is no hub, so callers check it.
ProfessionManager* CraftingManager::Professions() {
    if (!professionManager)
        if (GameManager* hub = GameManager::Instance.Get()) professionManager = hub->professionManager;
    return professionManager.Get();
}

Inventory* CraftingManager::Bag() {
    if (!inventory)
        if (GameManager* hub = GameManager::Instance.Get()) inventory = hub->inventory;
    return inventory.Get();
}

// ---------------------------------------------------------------- queries

std::vector<CraftingRecipePtr>& CraftingManager::GetRecipesByProfession(ProfessionType type) {
    switch (type) {
        case ProfessionType::Blacksmithing:
            return blacksmithingRecipes;
        case ProfessionType::Alchemy:
            return alchemyRecipes;
        case ProfessionType::Cooking:
            return cookingRecipes;
        default:
            // Callers get a mutable reference, so entries one of them may have added are cleared
            // before the shared empty list is handed out.
            none_.clear();
            return none_;
    }
}

// Blacksmithing compares levels here and falls back to level 1 without profession data, so a
// recipe that needs level 1 is listed and one that needs level 2 is not. Other professions ask
// ProfessionManager::CanCraft and list nothing without a manager. Null entries are dropped in both
// branches, which GetCraftableRecipes relies on when it dereferences.
std::vector<CraftingRecipePtr> CraftingManager::GetAvailableRecipes(ProfessionType type) {
    std::vector<CraftingRecipePtr> out;
    ProfessionManager* professions = Professions();
    if (type == ProfessionType::Blacksmithing) {
        const ProfessionData* p = professions ? professions->GetProfession(type) : nullptr;
        const int level = p ? p->currentLevel : 1;
        for (const CraftingRecipePtr& r : GetRecipesByProfession(type))
            if (r && r->requiredLevel <= level) out.push_back(r);
        return out;
    }
    for (const CraftingRecipePtr& r : GetRecipesByProfession(type))
        if (r && professions && professions->CanCraft(type, r->requiredLevel)) out.push_back(r);
    return out;
}

std::vector<CraftingRecipePtr> CraftingManager::GetCraftableRecipes(ProfessionType type) {
    std::vector<CraftingRecipePtr> out;
    for (const CraftingRecipePtr& r : GetAvailableRecipes(type))
        if (r->CanCraft(Professions(), Bag())) out.push_back(r);
    return out;
}

// Names are compared exactly; if two recipes share one, the first in blacksmithing, alchemy,
// cooking order wins.
CraftingRecipePtr CraftingManager::GetRecipeByName(const std::string& name) const {
    for (const auto* list : {&blacksmithingRecipes, &alchemyRecipes, &cookingRecipes})
        for (const CraftingRecipePtr& r : *list)
            if (r && r->recipeName == name) return r;
    return nullptr;
}

// ---------------------------------------------------------------- a craft

bool CraftingManager::StartCrafting(const CraftingRecipePtr& recipe) {
    if (isCrafting || !recipe) return false;
    Inventory* bag = Bag();
    if (!recipe->CanCraft(Professions(), bag)) {
        engine::Log::Info("Cannot craft this recipe. Missing requirements or ingredients.");
        return false;
    }
    // Recorded before anything is taken, and saved with the inventory in one store write.
    RecordRunningCraft(*recipe);
    if (!recipe->ConsumeIngredients(bag)) {
        engine::Log::Info("Failed to consume ingredients.");
        // ConsumeIngredients checks again with the hub's own manager, so it can refuse after the
        // check above passed. The record has to go then, or the next start would return
        // ingredients for a craft that did not run.
        ForgetRunningCraft();
        if (bag) bag->SaveInventory();
        return false;
    }
    if (bag) bag->SaveInventory();
    currentRecipe = recipe;
    isCrafting = true;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(0);
    craftingRoutine_ = StartCoroutine(CraftingRoutine(recipe));
    return true;
}

// Takes the recipe by value so that the suspended routine owns a share of it; a reference would
// point at the caller's argument, which may be gone when the wait ends.
engine::Routine CraftingManager::CraftingRoutine(CraftingRecipePtr recipe) {
    engine::Log::Info("Started crafting " + recipe->recipeName + "...");
    if (InteractionFeedback* feedback = InteractionFeedback::Instance())
        feedback->ShowCraftingProgress(recipe->recipeName, recipe->requiredProfession, recipe->craftingTime);
    co_await engine::WaitForSecondsRealtime(recipe->craftingTime);
    CompleteCrafting(recipe);
}

void CraftingManager::CompleteCrafting(const CraftingRecipePtr& recipe) {
    if (!recipe) return;
    Inventory* bag = Bag();
    for (int unit = 0; unit < recipe->resultQuantity; ++unit) {
        // A unit that still fits on a stack is taken by a full inventory too.
        int notAdded = 1;
        if (bag && recipe->resultItem) bag->AddItemToInventory(recipe->resultItem, true, 1, &notAdded);
        // notAdded starts at 1, so a missing bag or result item counts as a unit that found no
        // place and ends the loop.
        if (notAdded > 0) {
            engine::Log::Warning("Inventory is full! Some items may be lost.");
            break;
        }
    }
    // The result is in the inventory: the ingredients are spent for good.
    ForgetRunningCraft();
    engine::ProgressStore::Save();
    if (ProfessionManager* professions = Professions())
        professions->AddExperience(recipe->requiredProfession, recipe->experienceGained);
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (InteractionFeedback* feedback = InteractionFeedback::Instance(); feedback && player && recipe->resultItem) {
        feedback->ShowCraftingCompleted(recipe->resultItem->itemName, recipe->experienceGained,
                                        player->transform().position() + engine::Vector3(0.f, 2.f, 0.f),
                                        recipe->resultItem->rarity);
        feedback->HideGatheringProgress();
    }
    AnalyticsManager::LogEventWithParams(
        "item_crafted", {{"item_name", recipe->resultItem ? recipe->resultItem->itemName : std::string()},
                         {"profession", ProfessionManager::GetProfessionName(recipe->requiredProfession)}});
    // The state is cleared before the event goes out, because listeners read it:
    // CraftingUI::OnCraftingCompleted redraws the craft button, which would stay disabled with
    // isCrafting still set. The routine passes its own copy of the recipe, so clearing
    // currentRecipe leaves the argument valid for Invoke.
    isCrafting = false;
    currentRecipe = nullptr;
    craftingRoutine_.Reset();
    OnCraftingCompleted.Invoke(recipe->requiredProfession, recipe);
}

void CraftingManager::CancelCrafting() {
    if (!isCrafting) return;
    // Ends the wait in CraftingRoutine, so CompleteCrafting is not reached: no result, no
    // experience and no OnCraftingCompleted.
    StopAllCoroutines();
    if (InteractionFeedback* feedback = InteractionFeedback::Instance()) feedback->HideGatheringProgress();
    isCrafting = false;
    currentRecipe = nullptr;
    // A deliberate cancel keeps what was taken; only an interrupted craft is refunded.
    ForgetRunningCraft();
    engine::ProgressStore::Save();
    engine::Log::Info("Crafting cancelled.");
}

// ---------------------------------------------------------------- the running craft's record

void CraftingManager::RecordRunningCraft(const CraftingRecipe& recipe) {
    // For 3 units of an item named IronOre, the list holds an object with item IronOre and
    // quantity 3. Entries without an item or with no positive quantity are left out, as nothing is
    // taken for them. The key is set here but not saved; StartCrafting does that through
    // SaveInventory.
    Json record = Json::object();
    record["recipe"] = recipe.recipeName;
    Json taken = Json::array();
    for (const RecipeIngredient& ingredient : recipe.ingredients)
        if (ingredient.item && ingredient.quantity > 0)
            taken.push_back({{"item", ingredient.item->name}, {"quantity", ingredient.quantity}});
    record["ingredients"] = std::move(taken);
    engine::ProgressStore::SetString(kRunningCraftKey, record.dump());
}

void CraftingManager::ForgetRunningCraft() { engine::ProgressStore::DeleteKey(kRunningCraftKey); }

engine::Routine CraftingManager::ReturnUnfinishedCraft() {
    // The inventory loads its record at its own start: give it that frame.
    co_await engine::NextFrame();
    Inventory* bag = Bag();
    // Leaving here keeps the record: without a bag it waits for the next start, and with a craft
    // running the key already holds that craft's own record.
    if (!bag || isCrafting) co_return;
    try {
        const Json record = Json::parse(engine::ProgressStore::GetString(kRunningCraftKey, ""));
        const Json& taken = record.at("ingredients");
        for (const Json& entry : taken) {
            const std::string name = entry.at("item").get<std::string>();
            const int quantity = entry.at("quantity").get<int>();
            // Resolved as the inventory resolves its own record: a stored name never reaches a path.
            const ItemInfoPtr item = Inventory::FindItemInfoByName(name);
            if (!item || quantity <= 0) continue;
            int notAdded = 0;
            bag->AddItemToInventory(item, false, quantity, &notAdded);
            // With a quantity of 5 and notAdded back as 2, the log reports 3 returned.
            engine::Log::Info(fmt::format("[CraftingManager] Returned {} {} of an unfinished craft of {}",
                                          quantity - notAdded, name, record.value("recipe", std::string())));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[CraftingManager] Unreadable unfinished craft: ") + e.what());
    }
    // Dropped even after a parse error, when entries before the bad one may have been given back
    // already; keeping it would return them again at the next start. The save follows so that
    // refund and removal are stored together.
    ForgetRunningCraft();
    bag->SaveInventory();
}
