// The stat panel: upgrades for gold while a stat is below the hero's level, their stored values,
// the load that lets the stat totals win over the stored values, and defence reaching the hit.
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/StatEkraniKontrol.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Each test calls Build once to get a live panel, then presses the panel's button handlers
// directly and reads the results from three places: the level fields on the screen, the gold in
// the record, and the values in ProgressStore. Anything the panel should find already stored has
// to be written before Build.
class StatUpgradesTest : public testing_support::TestWorld {
protected:
    // The hub with the hero and an inventory, and the panel with its eight entries.
    void Build(int playerLevel, int gold) {
        // The panel stays inactive until its entries, its warning and the hub's references are all
        // in place, so the screen is first activated fully wired.
        Object* hubObject = Object::Create("GameManager");
        hub = hubObject->AddComponent<GameManager>();
        inventory = hubObject->AddComponent<Inventory>();
        hub->inventory = inventory;
        Object* hero = Object::Create("Player");
        hero->tag = "Player";
        record = hero->AddComponent<OyuncuUI>();
        actions = hero->AddComponent<OyuncuMekanikleriUI>();
        hub->oyuncu = hero;
        hub->oyuncuUI = record;
        Object* panel = Object::Create("StatEkraniKontrol");
        panel->SetActive(false);
        screen = panel->AddComponent<StatEkraniKontrol>();
        for (int e = 0; e < 8; ++e) {
            Object* entry = Object::Create("Entry" + std::to_string(e), &panel->transform());
            // Five children give every entry an index 2, the one LevelText reads.
            for (int c = 0; c < 5; ++c) Object::Create("Child", &entry->transform())->AddComponent<Text>();
            screen->Statlar.emplace_back(entry);
        }
        auto* warning = Object::Create("LevelWarning", &panel->transform())->AddComponent<Text>();
        warning->SetEnabled(false);
        screen->LevelOyuncuLeveliniGecemezText = warning;
        hub->statEkraniKontrol = screen;
        panel->SetActive(true);
        Frames(2);
        // Assigned after the two frames, so nothing start-up writes to the record can replace the
        // level and gold the test asked for.
        record->OyuncuLeveli = playerLevel;
        record->SkorInt = gold;
    }
    // Reads the text on the third child of the entry; entry 0 shows the level held in canLeveli.
    std::string LevelText(int entry) {
        return screen->Statlar[static_cast<size_t>(entry)]
            ->transform()
            .GetChild(2)
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    }

    GameManager* hub = nullptr;
    Inventory* inventory = nullptr;
    OyuncuUI* record = nullptr;
    OyuncuMekanikleriUI* actions = nullptr;
    StatEkraniKontrol* screen = nullptr;
};

// The expected costs fit 5 * level * level + 55 * level + 40, where level is the one being left:
// level 2 gives 20 + 110 + 40 = 170.
TEST_F(StatUpgradesTest, CostGrowsWithTheLevel) {
    const struct { int level, cost; } cases[] = {{1, 100}, {2, 170}, {3, 250}, {10, 1090}, {30, 6190}};
    for (const auto& c : cases) EXPECT_EQ(StatEkraniKontrol::GetUpgradeCost(c.level), c.cost) << c.level;
}

TEST_F(StatUpgradesTest, UpgradesSpendGoldUpToThePlayersLevel) {
    Build(3, 420);
    EXPECT_TRUE(screen->IsAnyStatUpgradeable());
    screen->BtnCanUpgrade_OnClick();
    screen->BtnCanUpgrade_OnClick();
    EXPECT_EQ(screen->canLeveli, 3);
    // Leaving level 1 costs 100 and leaving level 2 costs 170, so 420 - 270 = 150 remains.
    EXPECT_EQ(record->SkorInt, 150);
    EXPECT_EQ(LevelText(0), "3");
    EXPECT_EQ(ProgressStore::GetInt("CanLeveli"), 3);
    // Two levels above 1 at 2 health each, on a base of 100.
    EXPECT_FLOAT_EQ(ProgressStore::GetFloat("AzamiCan"), 104.f);
    // At the hero's level: the level warning, nothing spent.
    screen->BtnCanUpgrade_OnClick();
    EXPECT_EQ(record->SkorInt, 150);
    EXPECT_TRUE(screen->LevelOyuncuLeveliniGecemezText->enabled());
    // This stat is still at level 1, below the hero's 3, so the cap met by health does not stop
    // it; it costs 100 of the 150.
    screen->BtnCriticalChanceUpgrade_OnClick();
    EXPECT_EQ(screen->criticalChanceLeveli, 2);
    EXPECT_EQ(record->SkorInt, 50);
    // Not enough gold for the next one: nothing spent.
    screen->BtnManaUpgrade_OnClick();
    // Level 1 is under the cap, so the refusal comes from gold alone: 50 is held and 100 is
    // needed.
    EXPECT_EQ(screen->manaLeveli, 1);
    EXPECT_EQ(record->SkorInt, 50);
    // The stamina buttons change nothing.
    record->SkorInt = 1000;
    // With 1000 gold and a stat at level 1, neither price nor cap can explain the unchanged
    // values.
    screen->BtnStaminaUpgrade_OnClick();
    screen->BtnStaminaYenilenmeUpgrade_OnClick();
    EXPECT_EQ(screen->staminaLeveli, 1);
    EXPECT_EQ(record->SkorInt, 1000);
}

TEST_F(StatUpgradesTest, AtLevelOneNothingCanBeRaised) {
    // The huge purse leaves the level cap as the only possible reason for a refusal.
    Build(1, 100000);
    EXPECT_FALSE(screen->IsAnyStatUpgradeable());
    screen->BtnADUpgrade_OnClick();
    EXPECT_EQ(screen->saldiriHasariLeveli, 1);
}

TEST_F(StatUpgradesTest, DefenceUpgradesLowerTheEnemiesHits) {
    Build(5, 520);
    // Taken before the purchases with the same other arguments, so defence alone separates the two
    // results.
    const float before = OyuncuHasarAl::PlayerHitDamage(40.f, inventory->GetTotalDefense(), 0.f, 0.f);
    for (int i = 0; i < 3; ++i) screen->BtnDPUpgrade_OnClick();
    EXPECT_EQ(screen->savunmaLeveli, 4);
    // The three steps cost 100 + 170 + 250, exactly the 520 given.
    EXPECT_EQ(record->SkorInt, 0);
    EXPECT_FLOAT_EQ(ProgressStore::GetFloat("SavunmaPuani"), 1.5f);
    EXPECT_FLOAT_EQ(actions->savunmaPuani, 1.5f);
    EXPECT_FLOAT_EQ(inventory->GetTotalDefense(), 1.5f);
    // Three upgrades at 0.5 each make 1.5 defence, which takes 0.75 percent off the hit, half a
    // percent per point.
    EXPECT_FLOAT_EQ(OyuncuHasarAl::PlayerHitDamage(40.f, inventory->GetTotalDefense(), 0.f, 0.f),
                    before * (100.f - 0.75f) / 100.f);
}

TEST_F(StatUpgradesTest, LoadingLetsTheTotalsWinOverTheStoredValues) {
    // Stored values from before a level was raised elsewhere; the totals follow the levels.
    ProgressStore::SetInt("CanLeveli", 6);
    ProgressStore::SetFloat("AzamiCan", 100.f);
    ProgressStore::SetFloat("CanYenilenme", 0.2f);
    // Build comes after the store writes because the panel loads its levels while Build runs;
    // level 6 then means 100 + 2 * 5 = 110.
    Build(10, 0);
    EXPECT_EQ(screen->canLeveli, 6);
    EXPECT_EQ(LevelText(0), "6");
    EXPECT_FLOAT_EQ(record->OyuncuAzamiCani, 110.f) << "100 + 2 per level above 1, not the stored 100";
}

}  // namespace
