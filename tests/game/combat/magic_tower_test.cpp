// The magic tower's waves: the table and the formulas after it, the arenas, the kill count, the
// claim and next-wave buttons and the developer key.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/store/Stores.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/BuyuluKuleSpawner.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"
#include "tests/support/TestWorld.h"

namespace {

// Each test stores the level it wants under "BuyuluKuleSeviyesi" first and only then calls
// MakeTower, because the tower takes its level from the store as it starts. With nothing stored it
// begins at wave 1.
class MagicTower : public testing_support::TestWorld {
protected:
    // A spawner with its fifteen points and a table whose row i has i % 5 + 1 enemies, health
    // 100 + i, hit 10 + i, gold 100 + 10 i, potions i % 3 and 2.
    BuyuluKuleSpawner* MakeTower() {
        player = engine::Object::Create("Player");
        stats = player->AddComponent<OyuncuUI>();
        auto* hub = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;
        engine::Object* o = engine::Object::Create("BuyuluKuleSpawner");
        // The object stays inactive while the table, texts and panels are filled in, so the
        // spawner starts at SetActive(true) below with all of them in place. Activated earlier, it
        // would start with an empty table.
        o->SetActive(false);
        auto* t = o->AddComponent<BuyuluKuleSpawner>();
        for (int i = 0; i < 15; ++i)
            engine::Object::Create("Nokta_" + std::to_string(i), &o->transform())
                ->transform()
                .SetPosition({static_cast<float>(i) * 3.f, 0.f, 30.f});
        // Row i serves level i + 1. Row 2, used by level 3, has 3 enemies with health 102 and hit
        // 12, gold 120, and 2 healing and 2 mana potions.
        for (int i = 0; i < 30; ++i) {
            t->MobSablonlari.push_back(engine::Template{"combat/Wolf"});
            t->MobMiktarlari.push_back(i % 5 + 1);
            t->mobCanlari.push_back(100 + i);
            t->mobHasarlari.push_back(10 + i);
            t->levelOdulleri.push_back(100 + 10 * i);
            t->canPotuOdulleri.push_back(i % 3);
            t->manaPotuOdulleri.push_back(2);
            t->mobAdlari.push_back("BuyuluKuleMob_" + std::to_string(i + 1));
        }
        auto text = [&](const char* name) {
            return engine::Ref<engine::Text>(engine::Object::Create(name)->AddComponent<engine::Text>());
        };
        t->KuleSeviyesiText = text("Wave");
        t->KalanDusmanSayisiText = text("Left");
        t->KazanilacakAltinText = text("Gold");
        t->KazanilacakCanPotText = text("Heal");
        t->KazanilacakManaPotText = text("Mana");
        auto* button = engine::Object::Create("Claim")->AddComponent<engine::RectTransform>();
        engine::Object::Create("Label", &button->transform())->AddComponent<engine::RectTransform>();
        t->OdulAlButonu = button;
        engine::Object* screen = engine::Object::Create("Loading");
        screen->SetActive(false);
        for (int i = 0; i < 3; ++i) engine::Object::Create("Part", &screen->transform());
        t->SahteGecisEkrani = screen;
        t->GamePanel = engine::Object::Create("GamePanel");
        o->SetActive(true);
        // Two frames let the tower start and place its first wave, which the tests read as soon as
        // this returns.
        Frames(2);
        return t;
    }
    // Collects the living enemies among the tower's direct children. The alive() check keeps out
    // those killed in an earlier wave, so the size is the current wave's count. The order is the
    // child order, which the placement test matches to the points.
    std::vector<HasarVer*> Wave(BuyuluKuleSpawner& t) {
        std::vector<HasarVer*> out;
        for (engine::Transform* c : t.transform().children())
            if (auto* h = c->gameObject()->GetComponent<HasarVer>(); h && h->alive()) out.push_back(h);
        return out;
    }
    engine::Object* player = nullptr;
    OyuncuUI* stats = nullptr;
};

// Levels 1 to 30 read row level - 1. Later ones still take the count from row (level - 1) % 30,
// while the other values leave the table: the expected numbers fit health and gold 250 + 25 *
// level and hit 10 + level, so level 31 gives 1025 and 41. The arena changes every three waves,
// (level - 1) / 3 % 3 + 1: level 9 gives 8 / 3 = 2, so arena 3, and level 12 gives 3 % 3 = 0, so
// arena 1.
TEST_F(MagicTower, WavesAfterTheTableRepeatItsRowsAndGrowByFormula) {
    BuyuluKuleSpawner* t = MakeTower();
    struct Case {
        int level, row, count, health, hit, gold, arena;
    };
    const Case cases[] = {{1, 0, 1, 100, 10, 100, 1},     {30, 29, 5, 129, 39, 390, 1},  {31, 0, 1, 1025, 41, 1025, 2},
                          {60, 29, 5, 1750, 70, 1750, 2}, {61, 0, 1, 1775, 71, 1775, 3}, {4, 3, 4, 103, 13, 130, 2},
                          {9, 8, 4, 108, 18, 180, 3},     {12, 11, 2, 111, 21, 210, 1},  {13, 12, 3, 112, 22, 220, 2}};
    for (const Case& c : cases) {
        BuyuluKuleSpawner::Wave w = t->WaveOf(c.level);
        EXPECT_EQ(w.row, c.row) << c.level;
        EXPECT_EQ(w.count, c.count) << c.level;
        EXPECT_EQ(w.health, c.health) << c.level;
        EXPECT_EQ(w.hit, c.hit) << c.level;
        EXPECT_EQ(w.gold, c.gold) << c.level;
        EXPECT_EQ(BuyuluKuleSpawner::ArenaOf(c.level), c.arena) << c.level;
    }
    // Row 0 holds 0 healing and 2 mana potions, so the fours show that potions also leave the
    // table after level 30.
    EXPECT_EQ(t->WaveOf(31).healPotions, 4);
    EXPECT_EQ(t->WaveOf(31).manaPotions, 4);
}

TEST_F(MagicTower, AWaveSharesItsGoldAndPlacesItsEnemiesOnTheArenasPoints) {
    engine::ProgressStore::SetInt("BuyuluKuleSeviyesi", 3);  // row 2: three enemies, gold 120
    BuyuluKuleSpawner* t = MakeTower();
    std::vector<HasarVer*> wave = Wave(*t);
    ASSERT_EQ(wave.size(), 3u);
    for (size_t i = 0; i < wave.size(); ++i) {
        // The wave's 120 gold is split over its three enemies, 120 / 3 = 40, and the experience of
        // each is the same share.
        EXPECT_EQ(wave[i]->Skor, 40);
        EXPECT_EQ(wave[i]->TecrubeDegeri, 40);
        EXPECT_TRUE(wave[i]->skirmishModdaMi);
        EXPECT_FLOAT_EQ(wave[i]->azamiCan, 102.f);
        EXPECT_FLOAT_EQ(wave[i]->GetComponent<OyuncuHasarAl>()->dusmanHasari, 12.f);
        // The points stand 3 m apart, so a tolerance of 0.6 allows some scatter but still ties
        // each enemy to its own point.
        EXPECT_NEAR(wave[i]->transform().position().x, 3.f * static_cast<float>(i), 0.6f);  // arena 1: points 0..4
    }
    EXPECT_EQ(t->KazanilacakCanPotText->text, "2 " + VyLocalization::Get("CanPotu"));
    // MakeTower never positions the player, so this x can only come from the tower moving him to
    // the arena.
    EXPECT_NEAR(player->transform().position().x, 325.6236f, 1e-3f);
}

// Values below 1 become 1 and the largest int becomes kMaxLevel. Without the upper limit, a health
// that grows by 25 a level would overflow int, which the check for a positive health guards
// against.
TEST_F(MagicTower, AStoredLevelOutOfReasonIsKeptWithinTheFormulas) {
    for (int stored : {-5, 0, 2147483647}) {
        // Each stored value gets a fresh runtime, or the tower, player and hub of the previous
        // turn would still be there. The level is stored after the reset and before the tower is
        // made.
        rt().Reset();
        engine::ProgressStore::SetInt("BuyuluKuleSeviyesi", stored);
        BuyuluKuleSpawner* t = MakeTower();
        EXPECT_EQ(t->buyuluKuleSeviyesi, stored < 1 ? 1 : BuyuluKuleSpawner::kMaxLevel) << stored;
        EXPECT_GT(t->WaveOf(t->buyuluKuleSeviyesi).health, 0) << stored;
    }
}

TEST_F(MagicTower, AWaveWithoutHealingPotionsShowsItsManaOnTheFirstLine) {
    BuyuluKuleSpawner* t = MakeTower();  // wave 1: no healing potions
    // With no healing potions the line is left empty instead of showing a zero, and the mana line
    // moves to the height checked next.
    EXPECT_EQ(t->KazanilacakCanPotText->text, "");
    EXPECT_NEAR(t->KazanilacakManaPotText->transform().localPosition().y, -61.8f, 1e-3f);
    EXPECT_EQ(t->KazanilacakManaPotText->text, "2 " + VyLocalization::Get("ManaPotu"));
}

TEST_F(MagicTower, TheLastKillStoresTheNextWaveAndTheRewardIsPaidOnce) {
    engine::ProgressStore::SetInt("BuyuluKuleSeviyesi", 2);  // row 1: two enemies, one healing and two mana potions
    BuyuluKuleSpawner* t = MakeTower();
    // The counts are read before any click, so the checks below measure only what the reward adds.
    int heal = stats->healPotMiktari, mana = stats->manaPotMiktari;
    t->BtnOdulAl_OnClick();  // not cleared yet
    EXPECT_EQ(stats->healPotMiktari, heal);
    std::vector<HasarVer*> wave = Wave(*t);
    ASSERT_EQ(wave.size(), 2u);
    // Setting the health to zero is enough to kill: the frames that follow notice the death and
    // update the count.
    wave[0]->Can = 0.f;
    Frames(2);
    EXPECT_EQ(t->KalanDusmanSayisiText->text, VyLocalization::Get("KalanDusmanlar") + ": 1");
    EXPECT_FALSE(t->bolumTamamlandiMi);
    wave[1]->Can = 0.f;
    Frames(2);
    EXPECT_TRUE(t->bolumTamamlandiMi);
    // The store moves on to 3 at the last kill, while the running level stays 2 until the next
    // wave starts. The rewards claimed below are therefore still those of wave 2.
    EXPECT_EQ(engine::ProgressStore::GetInt("BuyuluKuleSeviyesi", 0), 3);
    EXPECT_EQ(t->buyuluKuleSeviyesi, 2);
    EXPECT_EQ(t->OdulAlButonu->sizeDelta(), engine::Vector2(160.f, 30.f));
    t->BtnOdulAl_OnClick();
    // The second click must add nothing. Paid twice, the potions would rise by 2 and 4 instead of
    // 1 and 2.
    t->BtnOdulAl_OnClick();
    EXPECT_EQ(stats->healPotMiktari, heal + 1);
    EXPECT_EQ(stats->manaPotMiktari, mana + 2);
    EXPECT_TRUE(t->odulAlindiMi);
}

TEST_F(MagicTower, TheNextWaveStartsBehindThreeSecondsOfLoadingScreen) {
    BuyuluKuleSpawner* t = MakeTower();
    t->BtnSonrakiSeviye_OnClick();  // not cleared: refused
    EXPECT_FALSE(t->sahteGecisEkraniAktifMi);
    // Wave 1 has a single enemy, so this one kill clears it.
    Wave(*t)[0]->Can = 0.f;
    Frames(2);
    ASSERT_TRUE(t->bolumTamamlandiMi);
    t->BtnSonrakiSeviye_OnClick();
    EXPECT_TRUE(t->SahteGecisEkrani->activeSelf());
    EXPECT_FALSE(t->GamePanel->activeSelf());
    // 2.9 s is just short of the three seconds and 3.1 s just past them, so the two checks close
    // in on the moment of the change.
    RunFor(2.9);
    EXPECT_EQ(t->buyuluKuleSeviyesi, 1);
    RunFor(0.2);
    EXPECT_EQ(t->buyuluKuleSeviyesi, 2);
    EXPECT_FALSE(t->SahteGecisEkrani->activeSelf());
    EXPECT_TRUE(t->GamePanel->activeSelf());
    EXPECT_EQ(Wave(*t).size(), 2u);
    EXPECT_FALSE(t->bolumTamamlandiMi);
}

// The tower counts as a dungeon, whose dead stay away until it resets; a wave's enemies are not
// that kind of dead: the next wave's enemy at the same point must fight.
TEST_F(MagicTower, TheNextWaveAtTheSamePointsIsNotHeldDeadByTheLast) {
    // Initialize provides the Instance used on the next line. The dungeon flag is set before the
    // tower is made, so the first wave already falls under the dungeon's rule.
    DungeonStateManager::Initialize();
    DungeonStateManager::Instance->IsInDungeon = true;
    BuyuluKuleSpawner* t = MakeTower();
    // Levels 1 to 3 all lie in arena 1, since (level - 1) / 3 is 0 for each, so every wave starts
    // again from the same points. The table gives wave n exactly n enemies here.
    for (int wave = 1; wave <= 3; ++wave) {
        std::vector<HasarVer*> enemies = Wave(*t);
        ASSERT_EQ(enemies.size(), static_cast<size_t>(wave)) << wave;
        for (HasarVer* e : enemies) {
            ASSERT_TRUE(e->gameObject()->activeInHierarchy()) << "wave " << wave;
            e->Can = 0.f;
        }
        Frames(2);
        ASSERT_TRUE(t->bolumTamamlandiMi) << wave;
        t->BtnSonrakiSeviye_OnClick();
        // 3.1 s outlasts the loading screen, so the next turn finds the new wave already placed.
        RunFor(3.1);
    }
}

TEST_F(MagicTower, TheLevelKeyWorksOnlyInADeveloperBuild) {
    MakeTower();
    for (bool developer : {false, true}) {
        engine::Application::isDebugBuild = developer;
        // The level is put back to 1 on each turn, so a 90 can only come from the key press in
        // that turn.
        engine::ProgressStore::SetInt("BuyuluKuleSeviyesi", 1);
        engine::Input::KeyDown(engine::KeyCode::L);
        Frames(2);
        engine::Input::KeyUp(engine::KeyCode::L);
        // One more step lets the release be seen, so the next turn's KeyDown counts as a new
        // press.
        Step();
        EXPECT_EQ(engine::ProgressStore::GetInt("BuyuluKuleSeviyesi", 0), developer ? 90 : 1) << developer;
    }
    // The flag is static and outlives this test, so it is set back for the tests that follow.
    engine::Application::isDebugBuild = false;
}

}  // namespace
