// The crafting service: availability by level, taking ingredients lowest slots first, the real-time
// wait, the result, experience and announcements, full inventories and unfinished crafts.
#include <memory>

#include "engine/services/Analytics.h"
#include "engine/store/Stores.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/CraftingRecipe.h"
#include "tests/game/professions/ProfessionsWorld.h"

using engine::ProgressStore;
using professions_testing::Def;
using professions_testing::ProfessionsWorld;

namespace {

// Each recipe takes 3 seconds and gives 25 experience, whatever its profession or level. The waits
// of 3.2 seconds and the totals of 25 and 50 in the tests below rest on these two values, so
// change them together.
CraftingRecipePtr Recipe(const std::string& name, ProfessionType profession, int level,
                         std::vector<RecipeIngredient> ingredients, ItemInfoPtr result, int quantity = 1) {
    auto r = std::make_shared<CraftingRecipe>();
    r->recipeName = name;
    r->requiredProfession = profession;
    r->requiredLevel = level;
    r->ingredients = std::move(ingredients);
    r->resultItem = std::move(result);
    r->resultQuantity = quantity;
    r->experienceGained = 25;
    r->craftingTime = 3.f;
    return r;
}

// Recipes and item definitions are built anew for each test, so a test may change a level, a list
// or a stacking flag without touching the next one.
class Crafting : public ProfessionsWorld {
protected:
    void SetUp() override {
        ProfessionsWorld::SetUp();
        // The hub comes before the hero because MakeHero links the hero into the hub only when a
        // hub exists, and before the recipe list because MakeHub sets the crafting pointer.
        MakeHub();
        MakeHero({0.f, 0.f, 0.f});
        sword->itemType = ItemInfo::ItemType::Equipment;
        sword->equipmentSlotType = ItemInfo::EquipmentSlotType::OneHandedWeapon;
        sword->rarity = ItemRarity::Rare;
        sword->isStackable = false;
        swordRecipe = Recipe("Iron Sword", ProfessionType::Blacksmithing, 1, {{ore, 5}}, sword);
        crafting->blacksmithingRecipes = {swordRecipe};
    }
    std::shared_ptr<ItemInfo> ore = Def("IronOre"), sword = Def("Sword_Iron"), herb = Def("HealthHerb");
    CraftingRecipePtr swordRecipe;
};

}  // namespace

TEST_F(Crafting, IngredientsAreTakenFromTheLowestSlotsAndOnlyTheLastStackIsLeftPartial) {
    Place(2, ore, 3);
    Place(7, ore, 4);
    // Five are needed: slot 2 gives its 3 and is emptied, then slot 7 gives 2 of its 4 and keeps
    // 2.
    ASSERT_TRUE(swordRecipe->ConsumeIngredients(inventory));
    EXPECT_FALSE(inventory->GetInventoryItemSlot(2)->item);
    EXPECT_EQ(inventory->GetStackCountAtSlot(7), 2);

    // A need equal to a stack empties the slot.
    auto exact = Recipe("Exact", ProfessionType::Blacksmithing, 1, {{ore, 2}}, sword);
    ASSERT_TRUE(exact->ConsumeIngredients(inventory));
    EXPECT_FALSE(inventory->GetInventoryItemSlot(7)->item);
    // No ore is left in either slot, so consuming reports failure.
    EXPECT_FALSE(exact->ConsumeIngredients(inventory));
}

TEST_F(Crafting, ACraftWaitsInRealTimeThenGivesTheResultExperienceAndItsAnnouncements) {
    Place(0, ore, 6);
    std::vector<std::string> heard;
    // The listener adds " busy" if the craft still counts as running when it is called. The
    // expected text without that suffix pins the order: isCrafting is cleared first, then
    // completion is announced.
    crafting->OnCraftingCompleted.Add([&](ProfessionType p, CraftingRecipePtr r) {
        heard.push_back(ProfessionManager::GetProfessionName(p) + " " + r->recipeName +
                        (crafting->isCrafting ? " busy" : ""));
    });
    // With the time scale at 0, a wait counted in scaled time would never end. TearDown sets the
    // scale back to 1.
    engine::Time::timeScale = 0.f;  // a full-screen menu holds the game
    ASSERT_TRUE(crafting->StartCrafting(swordRecipe));
    EXPECT_TRUE(crafting->isCrafting);
    EXPECT_EQ(inventory->GetStackCountAtSlot(0), 1);  // taken at the start
    EXPECT_FALSE(crafting->StartCrafting(swordRecipe));
    // The two runs bracket the 3 second wait: nothing has arrived at 2.9, the sword is there by
    // 3.1.
    RunFor(2.9);
    EXPECT_EQ(Count(sword), 0);
    RunFor(0.2);
    EXPECT_EQ(Count(sword), 1);
    EXPECT_FALSE(crafting->isCrafting);
    EXPECT_EQ(Prof(ProfessionType::Blacksmithing).currentExperience, 25);
    EXPECT_EQ(heard, (std::vector<std::string>{"Blacksmithing Iron Sword"}));
    bool logged = false;
    for (const engine::AnalyticsRecord& r : engine::Analytics::Records())
        if (r.name == "item_crafted") {
            // The checks in this branch run only for a matching record, so the flag is what makes
            // the test fail when no such event was logged.
            logged = true;
            ASSERT_EQ(r.parameters.size(), 2u);
            EXPECT_EQ(r.parameters[0].name, "item_name");
            EXPECT_EQ(std::get<std::string>(r.parameters[0].value), "Item_Sword_Iron");
            EXPECT_EQ(std::get<std::string>(r.parameters[1].value), "Blacksmithing");
        }
    EXPECT_TRUE(logged);
    // The key marks an unfinished craft. If it outlived a completed one, the next start could hand
    // the ore back although the sword was already given.
    EXPECT_FALSE(ProgressStore::HasKey(CraftingManager::kRunningCraftKey));
}

TEST_F(Crafting, AvailabilityFollowsTheListsProfessionAndBlacksmithingWithoutDataCountsAsLevelOne) {
    auto high = Recipe("High", ProfessionType::Blacksmithing, 5, {}, sword);
    auto potion = Recipe("Potion", ProfessionType::Alchemy, 1, {{herb, 1}}, herb);
    crafting->blacksmithingRecipes = {swordRecipe, high};
    crafting->alchemyRecipes = {potion};
    EXPECT_EQ(crafting->GetAvailableRecipes(ProfessionType::Blacksmithing).size(), 1u);
    Prof(ProfessionType::Blacksmithing).currentLevel = 5;
    EXPECT_EQ(crafting->GetAvailableRecipes(ProfessionType::Blacksmithing).size(), 2u);
    // No ore is owned, so the sword recipe drops out, while the level 5 recipe passes because it
    // has no ingredients to lack.
    EXPECT_EQ(crafting->GetCraftableRecipes(ProfessionType::Blacksmithing).size(), 1u);  // the one without ingredients
    EXPECT_TRUE(crafting->GetRecipesByProfession(ProfessionType::Mining).empty());
    // Comparing addresses shows that the call returns the service's own list and not a copy.
    EXPECT_EQ(&crafting->GetRecipesByProfession(ProfessionType::Alchemy), &crafting->alchemyRecipes);

    // With no profession data left, Blacksmithing falls back to level 1 and still offers the sword
    // recipe but not the level 5 one. Alchemy has no such fallback, so even its level 1 potion is
    // withheld.
    professions->professions.clear();
    EXPECT_EQ(crafting->GetAvailableRecipes(ProfessionType::Blacksmithing).size(), 1u);
    EXPECT_TRUE(crafting->GetAvailableRecipes(ProfessionType::Alchemy).empty());
    // The herbs cover the potion's single ingredient, so the refusal can come only from the
    // missing profession.
    Place(0, herb, 3);
    EXPECT_FALSE(potion->CanCraft(professions, inventory));
}

TEST_F(Crafting, AnItemListedTwiceMustBeOwnedInTheSumBeforeAnythingIsTaken) {
    // Each entry asks for 3, so a stack of 5 would satisfy either one checked alone; the sum of 6
    // is what must be owned.
    auto twice = Recipe("Twice", ProfessionType::Blacksmithing, 1, {{ore, 3}, {ore, 3}}, sword);
    Place(0, ore, 5);
    EXPECT_FALSE(twice->CanCraft(professions, inventory));
    EXPECT_FALSE(crafting->StartCrafting(twice));
    EXPECT_EQ(inventory->GetStackCountAtSlot(0), 5);
    // The sixth ore lies in another slot, so the need is counted across stacks, and both slots end
    // up empty.
    Place(1, ore, 1);
    EXPECT_TRUE(crafting->StartCrafting(twice));
    EXPECT_EQ(Count(ore), 0);
}

TEST_F(Crafting, AResultThatJoinsAStackIsTakenByAFullInventoryAndUnitsWithoutRoomAreDropped) {
    auto bread = Def("HerbBread");
    auto bake = Recipe("Bread", ProfessionType::Blacksmithing, 1, {{herb, 1}}, bread, 3);
    FillInventory();
    // Slots 0 and 1 are freed again after the fill so that the herb and the bread stack are the
    // only things in the first tab that are not filler.
    inventory->TakeItemFromInventory(0);
    inventory->TakeItemFromInventory(1);
    Place(0, herb, 1);
    Place(1, bread, 1);  // no empty slot left, room on the bread stack
    ASSERT_TRUE(crafting->StartCrafting(bake));
    // The one bread already there plus the 3 baked makes 4.
    RunFor(3.2);
    EXPECT_EQ(Count(bread), 4);

    // Three of a non-stacking result with one empty slot: one arrives, the rest are dropped.
    sword->isStackable = false;
    auto three = Recipe("Swords", ProfessionType::Blacksmithing, 1, {}, sword, 3);
    // Clearing the log first ties the warning checked below to the sword craft and not to the
    // bread.
    engine::Log::Clear();
    ASSERT_TRUE(crafting->StartCrafting(three));
    RunFor(3.2);
    EXPECT_EQ(Count(sword), 1);  // into the slot the herb left
    EXPECT_TRUE(engine::Log::Contains("Inventory is full! Some items may be lost."));
    // Both crafts gave their full 25, so losing two of the three swords does not reduce the
    // experience.
    EXPECT_EQ(Prof(ProfessionType::Blacksmithing).currentExperience, 50);
}

TEST_F(Crafting, ACraftThatNeverCompletedGivesItsIngredientsBackAtTheNextStart) {
    Place(0, ore, 5);
    ASSERT_TRUE(crafting->StartCrafting(swordRecipe));
    EXPECT_EQ(Count(ore), 0);
    ASSERT_TRUE(ProgressStore::HasKey(CraftingManager::kRunningCraftKey));
    // The stored inventory already lacks the ore: a crash now loses nothing and duplicates nothing.
    EXPECT_EQ(ProgressStore::GetString("ItemsInTheInventory").find("IronOre"), std::string::npos);

    // The hub goes (the way to the main menu) before the wait is over.
    engine::Destroy(hub->gameObject());
    // The inventory is an object of its own, not a child of the hub, so it has to be destroyed
    // separately before MakeHub creates a new one.
    engine::Destroy(inventory->gameObject());
    Step();
    Inventory::ResetItemInfoCache();
    // These definitions are made by the test, so they are put into the emptied cache by hand. This
    // has to happen before MakeHub, whose new hub must find the ore to give it back.
    Inventory::AddToItemInfoCache(ore);
    Inventory::AddToItemInfoCache(sword);
    // The old hub is destroyed, so its pointer is dropped; MakeHub then sets the hub, its services
    // and the inventory anew.
    hub = nullptr;
    MakeHub();
    Frames(3);
    // Exactly the 5 that were taken at the start come back, and the key is gone afterwards, so a
    // further start has nothing to repay.
    EXPECT_EQ(Count(ore), 5);
    EXPECT_FALSE(ProgressStore::HasKey(CraftingManager::kRunningCraftKey));
}
