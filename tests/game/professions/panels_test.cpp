// The crafting panel (recipe list by level with locks and filters, stat comparisons against the
// worn items, the craft button's labels) and the professions page following grants.
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Professions/CraftingStation.h"
#include "game/Professions/CraftingUI.h"
#include "game/Professions/IngredientItemUI.h"
#include "game/Professions/ProfessionUIEntry.h"
#include "game/Professions/ProfessionsPanelController.h"
#include "game/Professions/RecipeItemUI.h"
#include "tests/game/professions/ProfessionsWorld.h"

using Slot = ItemInfo::EquipmentSlotType;
using professions_testing::Def;
using professions_testing::ProfessionsWorld;

namespace {

// Assembles a crafting panel by hand, with four blacksmithing recipes and an anvil that opens it,
// and reads the result from the texts, rows and active flags a player would see. Opening the
// station fills the list, selecting a recipe replaces the list with the details, and the craft
// button hands over to the crafting system, whose completion updates the open details. The fixture
// keeps pointers to the items used as results, so a test can alter an item and redraw the panel.
// The professions page is built separately in the last test and is driven by the static events of
// ProfessionManager.
engine::Text* MakeText(const char* name, engine::Object* parent) {
    return engine::Object::Create(name, &parent->transform())->AddComponent<engine::Text>();
}

class Panels : public ProfessionsWorld {
protected:
    void SetUp() override {
        ProfessionsWorld::SetUp();
        MakeHub();
        MakeHero({0.f, 0.f, 0.f});
        auto gear = [](const char* asset, Slot slot, int damage) {
            auto d = Def(asset, false);
            d->itemType = ItemInfo::ItemType::Equipment;
            d->equipmentSlotType = slot;
            d->damageBonus = damage;
            return d;
        };
        sword = gear("Sword_A", Slot::OneHandedWeapon, 12);
        boots = gear("Boots_A", Slot::Leg, 0);
        // Boots are the only result with a defence bonus; selecting the sword must therefore hide
        // the defence line.
        boots->defenseBonus = 3;
        leggings = gear("Leggings_A", Slot::Lower, 0);
        helmet = gear("Helmet_A", Slot::Head, 0);
        auto recipe = [this](const char* name, int level, ItemInfoPtr result) {
            auto r = std::make_shared<CraftingRecipe>();
            r->recipeName = name;
            r->requiredProfession = ProfessionType::Blacksmithing;
            r->requiredLevel = level;
            r->ingredients = {{ore, 3}};
            r->resultItem = std::move(result);
            return CraftingRecipePtr(r);
        };
        // Listed from the lowest level to the highest, the reverse of what the panel shows, so the
        // expected order cannot come from simply copying this list. Sword and Leggings share level
        // 5 to produce a tie.
        crafting->blacksmithingRecipes = {recipe("Boots", 1, boots), recipe("Sword", 5, sword),
                                          recipe("Leggings", 5, leggings), recipe("Helmet", 10, helmet)};

        engine::Object* root = engine::Object::Create("CraftingUI");
        ui = root->AddComponent<CraftingUI>();
        list = engine::Object::Create("CraftingPanel", &root->transform());
        details = engine::Object::Create("RecipeDetailPanel", &root->transform());
        ui->craftingPanel = engine::Ref<engine::Object>(list);
        ui->recipeDetailPanel = engine::Ref<engine::Object>(details);
        ui->recipeListParent = engine::Ref<engine::Object>(engine::Object::Create("RecipeList", &list->transform()));
        ui->ingredientListParent =
            engine::Ref<engine::Object>(engine::Object::Create("Ingredients", &details->transform()));
        ui->recipeItemPrefab.path = "professions/RecipeRow";
        ui->ingredientItemPrefab.path = "professions/IngredientRow";
        craftButton = engine::Object::Create("BtnCraft", &details->transform())->AddComponent<engine::Button>();
        ui->craftButton = engine::Ref<engine::Button>(craftButton);
        craftLabel = MakeText("Label", craftButton->gameObject());
        ui->craftButtonText = engine::Ref<engine::Text>(craftLabel);
        damage = MakeText("Damage", details);
        ui->itemDamageBonusText = engine::Ref<engine::Text>(damage);
        defense = MakeText("Defense", details);
        ui->itemDefenseBonusText = engine::Ref<engine::Text>(defense);
        ui->craftingExperienceText = engine::Ref<engine::Text>(MakeText("Experience", details));
        toggle = engine::Object::Create("OnlyAvailable", &list->transform())->AddComponent<engine::Toggle>();
        ui->onlyAvailableToggle = engine::Ref<engine::Toggle>(toggle);
        // The panel is registered with the hub; the station below is given only its type and
        // position.
        hub->craftingUI = engine::Ref<CraftingUI>(ui);

        engine::Object* s = engine::Object::Create("Anvil");
        s->transform().SetPosition({10.f, 0.f, 0.f});
        station = s->AddComponent<CraftingStation>();
        station->stationType = ProfessionType::Blacksmithing;
        Step();
    }

    // The recipe names of the list as it shows them, with "*" on locked rows.
    std::string Rows() const {
        std::string out;
        for (const auto& row : ui->recipeItems) {
            const RecipeItemUI* r = row->GetComponent<RecipeItemUI>();
            out += (out.empty() ? "" : ",") + r->recipe->recipeName + (r->isAvailable ? "" : "*");
            EXPECT_EQ(r->unavailableOverlay->activeSelf(), !r->isAvailable) << r->recipe->recipeName;
        }
        return out;
    }
    CraftingRecipePtr Named(const char* name) const { return crafting->GetRecipeByName(name); }

    ItemInfoPtr ore = Def("IronOre");
    // These are the same objects the recipes hold as results, not copies: changing sword in a test
    // changes what the Sword recipe shows.
    std::shared_ptr<ItemInfo> sword, boots, leggings, helmet;
    CraftingUI* ui = nullptr;
    engine::Object* list = nullptr;
    engine::Object* details = nullptr;
    engine::Button* craftButton = nullptr;
    engine::Text *craftLabel = nullptr, *damage = nullptr, *defense = nullptr;
    engine::Toggle* toggle = nullptr;
    CraftingStation* station = nullptr;
};

}  // namespace

TEST_F(Panels, TheListShowsRecipesByLevelWithLocksAndOpensOnAllCategoriesWithTheToggleOn) {
    Prof(ProfessionType::Blacksmithing).currentLevel = 5;
    station->OpenCraftingInterface();
    ASSERT_TRUE(list->activeSelf());
    EXPECT_TRUE(ui->showOnlyAvailable);
    const std::string shown = Rows();
    // Both level 5 recipes are allowed in either order, since nothing ranks one above the other.
    // Helmet is missing because its level 10 is above the player's 5 and the toggle hides locked
    // recipes.
    EXPECT_TRUE(shown == "Sword,Leggings,Boots" || shown == "Leggings,Sword,Boots") << shown;
    EXPECT_TRUE(actions->isCraftingUIOpen);
    EXPECT_FLOAT_EQ(hero->transform().position().z, -1.f);  // one unit back from the station

    toggle->SetIsOn(false);
    // Seven characters are exactly "Helmet*", the locked recipe with the highest level. The rest
    // is compared by length only, which again leaves the order of the two level 5 recipes open.
    EXPECT_EQ(Rows().substr(0, 7), "Helmet*");
    EXPECT_EQ(Rows().size(), std::string("Helmet*,Sword,Leggings,Boots").size());

    ui->OnCategorySelected(Slot::Leg);  // the Boots button
    EXPECT_EQ(Rows(), "Boots");
    ui->OnCategorySelected(Slot::Lower);  // the Legs button
    EXPECT_EQ(Rows(), "Leggings");

    ui->CloseCraftingPanel();
    EXPECT_FALSE(actions->isCraftingUIOpen);
    station->OpenCraftingInterface();
    // Reopening discards both filters changed above: the category is empty again and the toggle is
    // back on. That leaves the three recipes within level 5.
    EXPECT_FALSE(ui->selectedCategory);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(ui->recipeItems.size(), 3u);
}

TEST_F(Panels, TheDetailsCompareTheResultWithTheWornItemAndTheButtonSaysWhyACraftCannotStart) {
    auto worn = Def("Sword_Worn", false);
    worn->itemType = ItemInfo::ItemType::Equipment;
    worn->damageBonus = 15;
    // Written straight into the slot array, indexed by the slot's enum value, so no equip step or
    // its conditions are involved.
    inventory->equippedItems[static_cast<size_t>(Slot::OneHandedWeapon)] = worn;
    Prof(ProfessionType::Blacksmithing).currentLevel = 5;
    station->OpenCraftingInterface();

    ui->OnRecipeSelected(Named("Sword"));
    EXPECT_FALSE(list->activeSelf());
    EXPECT_TRUE(details->activeSelf());
    // The bracket is the result minus the worn item: 12 - 15 = -3 in red. The two checks below
    // give 12 - 9 = +3 in green, and no bracket at all for a difference of zero.
    EXPECT_EQ(damage->text, "+12 Damage <color=#FF0000>(-3)</color>");
    EXPECT_FALSE(defense->gameObject()->activeSelf());  // the result has no defence
    worn->damageBonus = 9;
    // Editing the worn item directly tells the panel nothing, so the lines are redrawn by hand
    // after each change.
    ui->ShowItemStats(Named("Sword"));
    EXPECT_EQ(damage->text, "+12 Damage <color=#00FF00>(+3)</color>");
    worn->damageBonus = 12;
    ui->ShowItemStats(Named("Sword"));
    EXPECT_EQ(damage->text, "+12 Damage");

    // A result worn nowhere is compared with nothing; a non-equipment result hides every line.
    sword->equipmentSlotType = Slot::None;
    ui->ShowItemStats(Named("Sword"));
    EXPECT_EQ(damage->text, "+12 Damage <color=#00FF00>(+12)</color>");
    sword->itemType = ItemInfo::ItemType::Material;
    ui->ShowItemStats(Named("Sword"));
    EXPECT_FALSE(damage->gameObject()->activeSelf());
    sword->itemType = ItemInfo::ItemType::Equipment;

    // This label dates from the selection above, when the inventory held no ore; the later
    // ShowItemStats calls redrew the stats.
    EXPECT_EQ(craftLabel->text, "Insufficient Ingredients");
    Place(4, ore, 2);
    // Selecting the recipe again makes the panel count the ore that was placed directly in the
    // inventory.
    ui->OnRecipeSelected(Named("Sword"));
    ASSERT_EQ(ui->ingredientItems.size(), 1u);
    EXPECT_EQ(ui->ingredientItems[0]->GetComponent<IngredientItemUI>()->quantityText->text, "2/3");
    // With 2 of 3 ore the click is still handled, but it animates the row that falls short instead
    // of starting a craft.
    ui->OnCraftButtonClicked();
    EXPECT_FALSE(crafting->isCrafting);
    EXPECT_TRUE(engine::Tweens::IsTweening(&ui->ingredientItems[0]->transform()));  // the short row is punched

    // The third ore goes into another slot, so the requirement is met only if the count runs over
    // both stacks: 2 + 1 = 3.
    Place(5, ore, 1);
    ui->OnRecipeSelected(Named("Sword"));
    EXPECT_EQ(craftLabel->text, "Craft");
    ui->OnCraftButtonClicked();
    EXPECT_TRUE(crafting->isCrafting);
    EXPECT_EQ(craftLabel->text, "Crafting...");
    EXPECT_FALSE(craftButton->interactable);
    // Long enough for the craft to finish. It uses up the three ore, so without a new selection
    // the row drops to 0/3 and the label returns to the missing ingredients.
    RunFor(3.1);
    EXPECT_EQ(craftLabel->text, "Insufficient Ingredients");  // the open details follow the completion
    EXPECT_EQ(ui->ingredientItems[0]->GetComponent<IngredientItemUI>()->quantityText->text, "0/3");

    toggle->SetIsOn(false);
    ui->OnRecipeSelected(Named("Helmet"));
    // The ore is gone as well, so both reasons apply to the Helmet; the missing level is the one
    // shown.
    EXPECT_EQ(craftLabel->text, "Requires Level 10");
}

TEST_F(Panels, TheProfessionsPageRefreshesOnOpeningAndOnBothEventsOfAGrant) {
    // Generated tables give the costs used below: 150 for level 2, 300 for level 3 and 550 for
    // level 4.
    for (ProfessionData& p : professions->professions) p.GenerateExperienceTable();
    engine::Object* page = engine::Object::Create("ProfessionsPanel");
    engine::Object* rows = engine::Object::Create("Rows", &page->transform());
    auto row = [&](ProfessionType type) {
        engine::Object* o = engine::Object::Create("Row", &rows->transform());
        auto* e = o->AddComponent<ProfessionUIEntry>();
        e->targetProfession = type;
        e->professionNameText = engine::Ref<engine::Text>(MakeText("Name", o));
        e->levelText = engine::Ref<engine::Text>(MakeText("Level", o));
        e->experienceText = engine::Ref<engine::Text>(MakeText("Experience", o));
        e->experienceBarFill =
            engine::Ref<engine::Image>(engine::Object::Create("Fill", &o->transform())->AddComponent<engine::Image>());
        return e;
    };
    ProfessionUIEntry* mining = row(ProfessionType::Mining);
    // A second row for the same profession stays unbound; only the first one is filled.
    ProfessionUIEntry* second = row(ProfessionType::Mining);
    auto* panel = page->AddComponent<ProfessionsPanelController>();
    panel->contentContainer = engine::Ref<engine::Object>(rows);
    // The page is closed before its first frame, so the grant below happens while it is not
    // listening.
    page->SetActive(false);
    Step();

    professions->AddExperience(ProfessionType::Mining, 100);  // closed: not followed
    page->SetActive(true);
    Step();
    EXPECT_EQ(mining->professionNameText->text, "Mining");
    EXPECT_EQ(mining->levelText->text, "Level 1");
    EXPECT_EQ(mining->experienceText->text, "100/150");
    EXPECT_FLOAT_EQ(mining->experienceBarFill->fillAmount(), 100.f / 150.f);
    EXPECT_FALSE(second->bound());

    // A grant of two levels: the experience event refreshes the row, then the level-up event again.
    int levelUps = 0;
    // Registered after the page opened, so it runs behind the panel's own handler and overwrites
    // the level that handler has just written. The level can read correctly afterwards only if the
    // level-up event refreshes the row a second time.
    ProfessionManager::OnExperienceGained.Add([&](ProfessionType, int) { mining->levelText->text = "stale"; });
    ProfessionManager::OnProfessionLevelUp.Add([&](ProfessionType, int) {
        ++levelUps;
        EXPECT_EQ(mining->levelText->text, "Level 3");  // the panel's handler came first
    });
    // 100 + 350 = 450 pays for level 2 (150) and level 3 (300) with nothing left over, hence
    // 0/550. Two levels are gained, yet the event fires once, with the final level.
    professions->AddExperience(ProfessionType::Mining, 350);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(mining->levelText->text, "Level 3");
    EXPECT_EQ(mining->experienceText->text, "0/550");
}
