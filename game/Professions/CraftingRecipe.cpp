/*
 * Reads crafting recipes from JSON, decides whether an inventory and a profession level satisfy
 * one, and takes its ingredients. from_json fills the definition, and the codec lets a component
 * field name a recipe by path and share the loaded object. CanCraft is the gate:
 * ConsumeIngredients repeats it before it touches a slot, so the draining loop can count on enough
 * units. Items are matched by identity, not by name.
 */
#include "game/Professions/CraftingRecipe.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/content/ReadField.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "game/Inventory/Inventory.h"
#include "game/Professions/ProfessionManager.h"
#include "game/shell/GameManager.h"

namespace {

using Json = nlohmann::ordered_json;

// Keys outside this list make from_json throw, so a new field has to be added here as well as read
// below. The kind key is accepted but not read here.
constexpr const char* kMembers[] = {
    "kind",        "recipeName", "icon",           "requiredProfession", "requiredLevel",
    "ingredients", "resultItem", "resultQuantity", "experienceGained",   "craftingTime"};

// Dereferences without a null check. CountOwned and HasEnoughIngredient test first; in
// ConsumeIngredients a null inventory has already failed CanCraft unless the recipe lists no
// ingredients, and then the loop does not run.
const std::vector<ItemInfoPtr>& Slots(const Inventory* inventory) { return inventory->itemsInTheInventory; }

}  // namespace

void from_json(const Json& j, CraftingRecipe& r) {
    // Starts from the struct's defaults, because ingredients are appended below and a reused
    // object would keep its old ones.
    r = CraftingRecipe{};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers))
            throw std::invalid_argument("unknown field '" + it.key() + "'");
    engine::LoadContext ctx;
    ctx.file = "CraftingRecipe";
    engine::ReadField(j, "recipeName", r.recipeName, ctx);
    engine::ReadField(j, "icon", r.icon, ctx);
    engine::ReadField(j, "requiredProfession", r.requiredProfession, ctx);
    engine::ReadField(j, "requiredLevel", r.requiredLevel, ctx);
    engine::ReadField(j, "resultItem", r.resultItem, ctx);
    engine::ReadField(j, "resultQuantity", r.resultQuantity, ctx);
    engine::ReadField(j, "experienceGained", r.experienceGained, ctx);
    engine::ReadField(j, "craftingTime", r.craftingTime, ctx);
    if (auto it = j.find("ingredients"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("ingredients is a list");
        for (const Json& e : *it) {
            RecipeIngredient ingredient;
            engine::ReadField(e, "item", ingredient.item, ctx);
            engine::ReadField(e, "quantity", ingredient.quantity, ctx);
            r.ingredients.push_back(std::move(ingredient));
        }
    }
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

// Accepts null, or a path with or without a leading @, so what Write produced reads back:
// @Recipes/Cooking/Soup loads Recipes/Cooking/Soup. On each failure v is null and the error is
// left in ctx.
void engine::FieldCodec<CraftingRecipePtr>::Read(const Json& j, CraftingRecipePtr& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("a recipe is an asset path");
        return;
    }
    std::string path = j.get<std::string>();
    if (!path.empty() && path[0] == '@') path.erase(0, 1);
    auto loaded = Resources::Load<CraftingRecipe>(path);
    if (!loaded) {
        ctx.Error("no recipe '" + path + "'");
        return;
    }
    // Write builds its text from assetPath, so a shared definition that has none yet is stamped
    // here, despite the const handle.
    if (loaded->assetPath.empty()) const_cast<CraftingRecipe&>(*loaded).assetPath = path;
    v = loaded;
}

// ---------------------------------------------------------------- checks

int CraftingRecipe::CountOwned(const Inventory* inventory, const ItemInfoPtr& item) {
    if (!inventory || !item) return 0;
    int owned = 0;
    const auto& slots = Slots(inventory);
    for (size_t slot = 0; slot < slots.size(); ++slot)
        if (slots[slot] == item) owned += inventory->GetStackCountAtSlot(static_cast<int>(slot));
    return owned;
}

bool CraftingRecipe::HasEnoughIngredient(const Inventory* inventory, const RecipeIngredient& ingredient) {
    if (!inventory) return false;
    int sum = 0;
    const auto& slots = Slots(inventory);
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (!ingredient.item || slots[slot] != ingredient.item) continue;
        // Reached at a slot that holds the item: a need of 0 or less still needs one such slot.
        sum += inventory->GetStackCountAtSlot(static_cast<int>(slot));
        if (sum >= ingredient.quantity) return true;
    }
    return false;
}

// Checks the profession's level, then each entry by itself, then the total per item. With entries
// of 3 and 2 of one item and 4 owned, both entries pass alone, but the sum of 5 fails. An entry
// without an item is refused too, since HasEnoughIngredient matches no slot for it.
bool CraftingRecipe::CanCraft(const ProfessionManager* professionManager, const Inventory* inventory) const {
    const ProfessionData* p = professionManager ? professionManager->GetProfession(requiredProfession) : nullptr;
    if (!p || p->currentLevel < requiredLevel) return false;
    for (const RecipeIngredient& ingredient : ingredients)
        if (!HasEnoughIngredient(inventory, ingredient)) return false;
    // An item listed in two entries is taken once per entry: its owned count must cover the sum.
    std::map<const ItemInfo*, int> summed;
    // Negative quantities count as 0, so they cannot lower what another entry of the same item
    // needs.
    for (const RecipeIngredient& ingredient : ingredients)
        if (ingredient.item) summed[ingredient.item.get()] += std::max(0, ingredient.quantity);
    for (const RecipeIngredient& ingredient : ingredients)
        if (ingredient.item && CountOwned(inventory, ingredient.item) < summed[ingredient.item.get()]) return false;
    return true;
}

bool CraftingRecipe::ConsumeIngredients(Inventory* inventory) const {
    GameManager* hub = GameManager::Instance.Get();
    if (!CanCraft(hub ? hub->professionManager.Get() : nullptr, inventory)) return false;
    for (const RecipeIngredient& ingredient : ingredients) {
        const std::string itemName = ingredient.item ? ingredient.item->itemName : std::string();
        engine::Log::Info(fmt::format("🔥 Consuming {} {}", ingredient.quantity, itemName));
        int need = ingredient.quantity;
        const auto& slots = Slots(inventory);
        for (size_t slot = 0; slot < slots.size() && need > 0; ++slot) {
            if (slots[slot] != ingredient.item) continue;
            const int s = static_cast<int>(slot);
            const int stack = inventory->GetStackCountAtSlot(s);
            // For a need of 5 and stacks of 3 and 4, the first slot is taken whole and leaves a
            // need of 2, then 2 come off the second stack, which keeps 2. The comparison is strict
            // so that a stack equal to the need is taken whole instead of being reduced to zero.
            if (need < stack) {
                inventory->RemoveFromStackAtSlot(s, need);
                engine::Log::Info(
                    fmt::format("🔥 Consuming {} from stack of {} {} at slot {}", need, stack, itemName, slot));
                need = 0;
            } else {
                inventory->TakeItemFromInventory(s);
                engine::Log::Info(fmt::format("🔥 Consuming entire stack of {} {} from slot {}", stack, itemName, slot));
                need -= stack;
            }
        }
        if (need > 0) {
            engine::Log::Error(fmt::format("❌ Failed to consume enough {}! Still need {}", itemName, need));
            return false;
        }
    }
    return true;
}
