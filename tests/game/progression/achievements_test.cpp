// Achievements: one rank paid per tap, the rows' texts, the story's single payout, the toast's
// timer, the next goal's description and what the loader accepts from the stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Text;

// Drives the manager's click handlers against a panel tree built in memory and checks gold, row
// texts and stored values. SetUp creates the player, stats and quest objects; each test then calls
// Make, which adds the manager, starts it and returns it. Tests write counts and ranks straight
// into its fields and call a page refresh or a claim to make them take effect. Rows are found by
// child position, so the tree Make builds and the indices given to RowText have to agree. Values
// the manager should load must be in the store before Make runs.
class Achievements : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The expected texts are English literals, and the language is global, so it is set again
        // here for each test; the German and Turkish set further down would otherwise carry over.
        VyLocalization::language = "ENGLISH";
        player = Object::Create("Player");
        stats = player->AddComponent<OyuncuUI>();
        quests = player->AddComponent<OyuncuGorevKontrol>();
        auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        // The hub points at the same component the tests read gold from, so a payment made through
        // the hub shows up in stats.
        hub->oyuncuUI = stats;
    }
    // The manager with its five pages of 6, 6, 6, 5 and 4 rows, the toast and the description box.
    AchievementsManager* Make() {
        Object* o = Object::Create("Achievements");
        // The object stays inactive while its fields are filled, so start-up finds the key lists,
        // tables and panel in place. With empty key lists it could not load the stored ranks.
        o->SetActive(false);
        auto* a = o->AddComponent<AchievementsManager>();
        Object* panel = Object::Create("AchievementPanel", &o->transform());
        // Kinds run on from page to page: kind 7 is row 1 of page 1, since page 0 holds kinds 0 to
        // 5.
        const int rows[] = {6, 6, 6, 5, 4};
        for (int p = 0; p < 5; ++p) {
            Object* page = Object::Create("Page", &panel->transform());
            for (int r = 0; r < rows[p]; ++r) {
                Object* row = Object::Create("Row", &page->transform());
                // The order fixes the child indices used with RowText: 0 is the claim marker, 1
                // the progress, 2 the title and 3 the reward.
                for (const char* child : {"Claim", "Progress", "Title", "Reward"})
                    Object::Create(child, &row->transform())->AddComponent<Text>();
            }
        }
        a->AchievementPanel = panel;
        Object* toast = Object::Create("Toast", &o->transform());
        Object::Create("Name", &toast->transform())->AddComponent<Text>();
        a->AchiKazanildiUyari = Object::Create("Label", &toast->transform())->AddComponent<Text>();
        Object* box = Object::Create("Box", &o->transform());
        a->AchiAciklama = Object::Create("Text", &box->transform())->AddComponent<Text>();
        a->ToplamAltinText = Object::Create("Gold", &o->transform())->AddComponent<Text>();
        a->oyuncuGorevKontrol = quests;
        // A rank's gold is this 10 times its kill goal: the 5-kill goal pays 50 and the 50-kill
        // goal 500.
        a->defeatAchiOdulMerkezPuanlari.assign(AchievementsManager::kKindCount, 10);
        for (int i = 0; i < AchievementsManager::kKindCount; ++i) {
            // The three key lists are all indexed by kind: one key for the kills, one for the rank
            // reached and one for the rank already paid.
            a->defeatAchiKeyleri.push_back("Kills_" + std::to_string(i));
            a->tamamlananDefeatAchiSeviyesiKeyler.push_back("Reached_" + std::to_string(i));
            a->defeatAchiOdulSeviyeKeyleri.push_back("Claimed_" + std::to_string(i));
        }
        // Entry r of a goal table and of its reward table belongs to rank r + 1. With two ranks
        // claimed, the row counts towards entry 2, here 25.
        a->kirilabilirKutuGerekliMiktarlar = {5, 10, 25, 50, 100};
        a->kirilabilirKutuAchiOdulMiktarlari = {100, 200, 300, 400, 500};
        a->gorevAchiGerekliMiktarlar = {5, 10, 25, 50, 100};
        a->gorevAchiOdulMiktarlari = {1, 2, 3, 4, 5};
        a->travelAchiGerekliMiktarlar = {10, 20, 30, 40, 50};
        a->travelAchiOdulMiktarlari = {7, 8, 9, 10, 11};
        // The stores are read between here and the return, after the keys above are known.
        o->SetActive(true);
        Step();
        return a;
    }
    Text* RowText(AchievementsManager* a, int page, int row, int child) {
        engine::Transform* r = a->AchievementPanel->transform().GetChild(page)->GetChild(row);
        return r->GetChild(child)->gameObject()->GetComponent<Text>();
    }
    Object* player = nullptr;
    OyuncuUI* stats = nullptr;
    OyuncuGorevKontrol* quests = nullptr;
};

// Rank 3 is reached and none is claimed, so three taps pay the 5, 10 and 25 kill goals in turn,
// and a fourth finds nothing to pay.
TEST_F(Achievements, EachTapPaysOneRankAndTheRowShowsWhatComesNext) {
    AchievementsManager* a = Make();
    stats->SkorInt = 0;
    a->yenilenDusmanMiktarlari[0] = 25;
    a->tamamlananDefeatAchiSeviyeleri[0] = 3;
    // The two values above are plain field writes, so the page has to be refreshed before the row
    // can show the first waiting reward.
    a->DuzenleAchiPanelSayfa0();
    struct Tap {
        int gold;            // gold after the tap
        std::string reward;  // the row's reward text after the tap
        bool marker;
    };
    // Gold is a running total: 50, then 50 + 100, then 150 + 250. The reward text is already that
    // of the next rank, and after the last payment it gives the rank and the marker goes off.
    const Tap taps[] = {{50, "100Gold", true}, {150, "250Gold", true}, {400, "Rank 3", false}};
    EXPECT_EQ(RowText(a, 0, 0, 3)->text, "50Gold");
    for (size_t t = 0; t < 3; ++t) {
        a->ClaimRewardDefeatAchi_0_OnClick();
        EXPECT_EQ(stats->SkorInt, taps[t].gold) << "tap " << t;
        // The default of -1 tells a key that was not written from a stored zero.
        EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", -1), taps[t].gold) << "tap " << t;
        EXPECT_EQ(RowText(a, 0, 0, 3)->text, taps[t].reward) << "tap " << t;
        EXPECT_EQ(RowText(a, 0, 0, 0)->enabled(), taps[t].marker) << "tap " << t;
    }
    EXPECT_EQ(engine::ProgressStore::GetInt("Claimed_0", -1), 3);
    EXPECT_EQ(RowText(a, 0, 0, 1)->text, "25 / 50");
    // Nothing waits: the tap explains the next goal and pays nothing.
    a->ClaimRewardDefeatAchi_0_OnClick();
    EXPECT_EQ(stats->SkorInt, 400);
    EXPECT_TRUE(a->achiAciklamaAktifMi);
    EXPECT_EQ(a->AchiAciklama->text, "Kill 50 Orcs\n(500 Gold)");
}

TEST_F(Achievements, TheHundredthKillReachesTheLastRank) {
    AchievementsManager* a = Make();
    a->yenilenDusmanMiktarlari[7] = 100;
    // One check lifts the rank from 0 straight to 5, because 100 is the last rank's count; the
    // ranks between need not have been recorded first.
    a->DefeatAchiKontrolEt(7);
    EXPECT_EQ(a->tamamlananDefeatAchiSeviyeleri[7], 5);
    EXPECT_EQ(engine::ProgressStore::GetInt("Reached_7", -1), 5);
    // Marks all five ranks as paid. With a reward still waiting, the row would show its gold
    // instead of the rank.
    a->defeatAchiOdulSeviyeleri[7] = 5;
    a->DuzenleAchiPanelSayfa1();
    EXPECT_EQ(RowText(a, 1, 1, 1)->text, "100 / 100");
    EXPECT_EQ(RowText(a, 1, 1, 3)->text, "Rank 5");
    // Counts between the rank counts change nothing.
    a->yenilenDusmanMiktarlari[8] = 7;
    // Seven is already past the first goal of 5, yet the rank stays 0: the check looks for a count
    // that equals a goal, not one that has passed it.
    a->DefeatAchiKontrolEt(8);
    EXPECT_EQ(a->tamamlananDefeatAchiSeviyeleri[8], 0);
}

TEST_F(Achievements, TheFinishedStoryPaysItsSingleAmountOnce) {
    AchievementsManager* a = Make();
    stats->SkorInt = 0;
    // The story is unfinished here, so the tap only describes the goal and its reward.
    a->ClaimRewardAnaGorevAchi_OnClick();
    EXPECT_EQ(stats->SkorInt, 0);
    EXPECT_EQ(a->AchiAciklama->text,
              VyLocalization::Get("AnaHikayeyiBitir") + "\n(2000 " + VyLocalization::Get("Altin") + ")");
    // The flag lives on the quest component, which the manager reaches through the reference set
    // in Make.
    quests->anaGorevTamamlandiMi = 1;
    a->DuzenleAchiPanelSayfa4();
    EXPECT_EQ(RowText(a, 4, 3, 3)->text, "2000" + VyLocalization::Get("Altin"));
    a->ClaimRewardAnaGorevAchi_OnClick();
    // The second tap finds the payment recorded. It adds no gold, and the description drops its
    // reward line.
    a->ClaimRewardAnaGorevAchi_OnClick();
    EXPECT_EQ(stats->SkorInt, 2000);
    EXPECT_EQ(engine::ProgressStore::GetInt("AnaGorevAchiOdulAlindiMi", 0), 1);
    EXPECT_EQ(a->AchiAciklama->text, VyLocalization::Get("AnaHikayeyiBitir"));
    EXPECT_EQ(RowText(a, 4, 3, 1)->text, "1 / 1");
}

TEST_F(Achievements, TableTracksPayAtTheClaimedRankThenStoreIt) {
    AchievementsManager* a = Make();
    stats->SkorInt = 0;
    a->kirilanKutuMiktari = 12;
    a->kirilabilirKutuAchiSeviyesi = 2;
    // The claimed rank, 0 at first, picks the reward before it is raised: entry 0 pays 100, then
    // entry 1 pays 200, which makes 300.
    a->ClaimRewardKutuAchi_OnClick();
    EXPECT_EQ(stats->SkorInt, 100);
    EXPECT_EQ(RowText(a, 4, 0, 3)->text, "200Gold");
    a->ClaimRewardKutuAchi_OnClick();
    EXPECT_EQ(stats->SkorInt, 300);
    EXPECT_EQ(engine::ProgressStore::GetInt("KirilabilirKutuAchiOdulSeviye", -1), 2);
    EXPECT_EQ(RowText(a, 4, 0, 1)->text, "12 / 25");
}

TEST_F(Achievements, StoredRanksAreKeptWithinTheirTables) {
    // The tables have five ranks, so 7 and 9 come back as 5, and -3 comes back as 0.
    engine::ProgressStore::SetInt("GorevAchiSeviyesi", 7);
    engine::ProgressStore::SetInt("GorevAchiOdulSeviyesi", 9);
    engine::ProgressStore::SetInt("TravelAchiSeviyesi", -3);
    engine::ProgressStore::SetInt("Reached_2", 2);
    engine::ProgressStore::SetInt("Claimed_2", 4);
    engine::ProgressStore::SetInt("Kills_2", 250);
    AchievementsManager* a = Make();
    EXPECT_EQ(a->gorevAchiSeviyesi, 5);
    EXPECT_EQ(a->gorevAchiOdulSeviyesi, 5);
    EXPECT_EQ(a->travelAchiSeviyesi, 0);
    EXPECT_EQ(a->tamamlananDefeatAchiSeviyeleri[2], 2);
    // The claimed rank is also held to the rank reached: 4 would fit a five-rank table but becomes
    // 2.
    EXPECT_EQ(a->defeatAchiOdulSeviyeleri[2], 2);
    // Kills stop at the last rank's count, so 250 loads as 100.
    EXPECT_EQ(a->yenilenDusmanMiktarlari[2], 100);
    // A rank-5 row with nothing waiting reads no table past its end.
    a->ClaimRewardGorevAChi_OnClick();
    // The text uses the last goal, 100, and has no gold line because no reward is left.
    EXPECT_EQ(a->AchiAciklama->text, "Complete 100 Quests");
}

TEST_F(Achievements, OtherLanguagesDescribeTheGoalInTheEnglishOrder) {
    AchievementsManager* a = Make();
    VyLocalization::language = "GERMAN";
    // The language changed after start-up, so the text must be built at the tap. Kind 1 has no
    // kills, so its goal is 5 and its reward 50.
    a->ClaimRewardDefeatAchi_1_OnClick();
    const std::string kill = VyLocalization::Get("Kill"), goblin = VyLocalization::Get("Goblin");
    EXPECT_EQ(a->AchiAciklama->text, kill + " 5 " + goblin + "s\n(50 " + VyLocalization::Get("Altin") + ")");
    VyLocalization::language = "TURKISH";
    a->ClaimRewardDefeatAchi_1_OnClick();
    // Turkish puts the count and the name before the verb and leaves out the plural s that the
    // other languages get.
    EXPECT_EQ(a->AchiAciklama->text, "5 " + VyLocalization::Get("Goblin") + " " + VyLocalization::Get("Kill") +
                                         "\n(50 " + VyLocalization::Get("Altin") + ")");
}

TEST_F(Achievements, TheToastRunsDownOnScaledTimeOnly) {
    AchievementsManager* a = Make();
    a->GosterUyariAchiKazanildi();
    EXPECT_TRUE(a->achiKazanildiUyariAktifMi);
    // With time stopped, six seconds pass without using up any of the toast's time.
    engine::Time::timeScale = 0.f;
    RunFor(6.0);
    EXPECT_TRUE(a->achiKazanildiUyariAktifMi);
    engine::Time::timeScale = 1.f;
    RunFor(3.0);
    // A second toast does not restart the timer.
    a->GosterUyariAchiKazanildi();
    // This makes 5.1 scaled seconds since the first toast. Had the second one restarted the timer,
    // only 2.1 would have counted.
    RunFor(2.1);
    EXPECT_FALSE(a->achiKazanildiUyariAktifMi);
    EXPECT_FALSE(a->AchiKazanildiUyari->enabled());
}

TEST_F(Achievements, TheTabShowsGoldGroupedAndPagesWrapAround) {
    AchievementsManager* a = Make();
    stats->SkorInt = 12345;
    a->BtnAchievementPanel_OnClick();
    // Thousands are grouped with a dot even though the language is English.
    EXPECT_EQ(a->ToplamAltinText->text, "12.345");
    // Opening the panel stops scaled time, so anything that runs on it waits while the panel is
    // up.
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_EQ(a->acikOlanAchiPanelIndexi, 0);
    // Going back from page 0 leads to 4, the last of the five pages, and going forward from there
    // leads to 0.
    a->BtnBirOncekiAchiPanel_OnClick();
    EXPECT_EQ(a->acikOlanAchiPanelIndexi, 4);
    a->BtnBirSonrakiAchiPanel_OnClick();
    EXPECT_EQ(a->acikOlanAchiPanelIndexi, 0);
    a->GecisYapAchiPanelden();
    EXPECT_FALSE(a->achiPaneliAcikMi);
    EXPECT_FALSE(a->AchievementPanel->activeSelf());
}

}  // namespace
