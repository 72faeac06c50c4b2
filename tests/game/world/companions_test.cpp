// Companions: the hire dialogue and its price, the place beside the player after a restart, the
// choice of target in a fight, and death with the return home for a re-hire.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/world/Yoldas.h"
#include "tests/support/Build.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Vector3;

// Builds a player, the game manager and the companion panel of the HUD once per test. The tests
// then act as a player would: walk up, press the interact button and press the options, and read
// the result from the fields and the saved progress.
class Companions : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Saved before the stats component exists, so the progress it starts from already holds
        // this gold.
        engine::ProgressStore::SetInt("SkorInt", 3000);
        player = Object::Create("Player");
        player->tag = "Player";
        stats = player->AddComponent<OyuncuUI>();
        actions = player->AddComponent<OyuncuMekanikleriUI>();
        quests = player->AddComponent<OyuncuGorevKontrol>();
        auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;

        Object* hudObject = Object::Create("HUD");
        game = Object::Create("GamePanel", &hudObject->transform());
        Object* interact = Object::Create("InteractButton", &game->transform());
        interact->AddComponent<engine::Button>();
        panel = Object::Create("YoldasPanel", &hudObject->transform());
        panel->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        line = Object::Create("YoldasAciklamaText", &panel->transform())->AddComponent<engine::Text>();
        // The objects are looked up by name, the number included, so these names have to match
        // what Press and the dialogue ask for.
        for (int n : {1, 2}) {
            Object* option = Object::Create("BtnOyuncudanYoldasa_" + std::to_string(n), &panel->transform());
            option->AddComponent<engine::RectTransform>();
            option->AddComponent<engine::Button>();
            Object::Create("OyuncudanYoldasaText_" + std::to_string(n), &option->transform())
                ->AddComponent<engine::Text>();
        }
        Object* bye = Object::Create("BtnYoldasGoodbye", &panel->transform());
        bye->AddComponent<engine::Button>();
        hud = testing_support::Build<InterfaceRealm>("Hub", [&](InterfaceRealm& h) {
            h.GamePanel = game;
            h.YoldasPanel = panel;
            h.InteractButton = interact;
        });
        Frames(2);
        // Set again after the first frames, so the sums in the tests start from exactly 3000
        // whatever start-up did to the amount.
        stats->SkorInt = 3000;
    }

    // The id decides which saved keys and which party slot belong to the companion: id 1 goes with
    // the "Ilk" keys and slot 0, id 2 with the "Ikinci" keys and slot 1. The position is set
    // before a frame runs, and a killed companion must later stand exactly there.
    Yoldas* Companion(int id, const Vector3& home) {
        auto* y = testing_support::Build<Yoldas>("Yoldas_" + std::to_string(id), [&](Yoldas& c) { c.yoldasID = id; });
        y->transform().SetPosition(home);
        return y;
    }
    // Walks up to the companion and opens its dialogue.
    void Talk(Yoldas* y) {
        player->transform().SetPosition(y->transform().position() + Vector3(1.f, 0.f, 0.f));
        RunFor(0.6);
        // The quest component must have noticed the companion during the wait, as the interact
        // button acts on that. A failed ASSERT leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_EQ(quests->EtkilesimdekiYoldas.Get(), y->gameObject());
        hud->OnInteractButtonClick();
        ASSERT_TRUE(y->yoldasDiyalogAktifMi);
    }
    // Runs the button's onClick directly, with no pointer event. The name is looked up under the
    // companion panel.
    void Press(const char* button) {
        panel->transform().Find(button)->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }

    Object *player = nullptr, *game = nullptr, *panel = nullptr;
    OyuncuUI* stats = nullptr;
    OyuncuMekanikleriUI* actions = nullptr;
    OyuncuGorevKontrol* quests = nullptr;
    InterfaceRealm* hud = nullptr;
    engine::Text* line = nullptr;
};

TEST_F(Companions, AHireAndARehireEachChargeOncePerDialogue) {
    Yoldas* y = Companion(1, {10.f, 0.f, 0.f});
    ASSERT_NO_FATAL_FAILURE(Talk(y));
    Press("BtnOyuncudanYoldasa_1");
    EXPECT_NE(line->text.find("( 2500 "), std::string::npos) << line->text;
    Press("BtnOyuncudanYoldasa_2");
    Press("BtnOyuncudanYoldasa_2");
    // The second press on the pay option must change nothing: 3000 - 2500 = 500.
    EXPECT_EQ(stats->SkorInt, 500);
    Press("BtnYoldasGoodbye");
    EXPECT_TRUE(y->oyuncuylaBirlikteMi);
    EXPECT_EQ(actions->yoldaslar[0].Get(), y);
    EXPECT_EQ(engine::ProgressStore::GetInt("IlkYoldasAlindiMi", 0), 1);
    // The store is read as well as the field, because the hire and the gold paid for it have to
    // survive a restart together.
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", 0), 500);

    // Killed, it lies down, leaves the party, and just over 10 s later stands at home for a re-hire.
    player->transform().SetPosition({40.f, 0.f, 0.f});
    // Health at zero is enough to cause the death; the companion notices it within the next
    // frames. The player has been moved 30 units away from its home, so a return there cannot be
    // confused with following the player.
    y->yoldasCani = 0.f;
    RunFor(0.3);
    EXPECT_TRUE(y->oldumu);
    EXPECT_FALSE(y->oyuncuylaBirlikteMi);
    EXPECT_EQ(engine::ProgressStore::GetInt("IlkYoldasTekrarKiralanabilirMi", 0), 1);
    RunFor(9.5);
    // 9.8 s after the death it is still down; the 0.8 s below bring it to 10.6 s, past the
    // ten-second wait.
    EXPECT_TRUE(y->oldumu);
    RunFor(0.8);
    EXPECT_FALSE(y->oldumu);
    EXPECT_TRUE(y->tekrarKiralanabilirMi);
    EXPECT_EQ(y->transform().position(), Vector3(10.f, 0.f, 0.f));

    // The re-hire costs 500, once, however often the pay option is pressed.
    ASSERT_NO_FATAL_FAILURE(Talk(y));
    EXPECT_EQ(line->text, VyLocalization::Get("YoldasIlkAciklamaRespawn"));
    Press("BtnOyuncudanYoldasa_1");
    Press("BtnOyuncudanYoldasa_2");
    Press("BtnOyuncudanYoldasa_2");
    // 500 - 500 = 0, and the second press does not charge again.
    EXPECT_EQ(stats->SkorInt, 0);
    EXPECT_FLOAT_EQ(y->yoldasCani, y->yoldasAzamiCani);
    Press("BtnYoldasGoodbye");
    EXPECT_TRUE(y->oyuncuylaBirlikteMi);
    // The default is 1 here, so the check passes only if 0 was really written.
    EXPECT_EQ(engine::ProgressStore::GetInt("IlkYoldasTekrarKiralanabilirMi", 1), 0);
}

TEST_F(Companions, TooLittleGoldChargesNothing) {
    stats->SkorInt = 100;
    Yoldas* y = Companion(3, {10.f, 0.f, 0.f});
    ASSERT_NO_FATAL_FAILURE(Talk(y));
    Press("BtnOyuncudanYoldasa_1");
    // The pay option already says the gold is too little before it is pressed; pressing it anyway
    // changes the main line, and the gold stays at 100.
    EXPECT_EQ(panel->transform()
                  .Find("BtnOyuncudanYoldasa_2/OyuncudanYoldasaText_2")
                  ->gameObject()
                  ->GetComponent<engine::Text>()
                  ->text,
              VyLocalization::Get("YoldasIcinYetersizAltin"));
    Press("BtnOyuncudanYoldasa_2");
    EXPECT_EQ(line->text, VyLocalization::Get("YoldasYetersizAltin"));
    EXPECT_EQ(stats->SkorInt, 100);
    Press("BtnYoldasGoodbye");
    EXPECT_FALSE(y->oyuncuylaBirlikteMi);
}

TEST_F(Companions, AHiredCompanionStandsBesideThePlayerAfterARestart) {
    // Saved before the companion is created, which is how a restart looks to it: hired already,
    // with no dialogue.
    engine::ProgressStore::SetInt("IkinciYoldasAlindiMi", 1);
    player->transform().SetPosition({100.f, 0.f, 50.f});
    Yoldas* y = Companion(2, {0.f, 0.f, 0.f});
    Step();
    EXPECT_TRUE(y->oyuncuylaBirlikteMi);
    EXPECT_EQ(actions->yoldaslar[1].Get(), y);
    // Placed at a fixed offset of (-1.5, 0, 3) from the player: 100 - 1.5 = 98.5 and 50 + 3 = 53.
    // Its own start at the origin no longer counts.
    EXPECT_EQ(y->transform().position(), Vector3(98.5f, 0.f, 53.f));
    // After a restart the health is one point below the maximum, unlike a re-hire, which fills it
    // completely.
    EXPECT_FLOAT_EQ(y->yoldasCani, y->yoldasAzamiCani - 1.f);
}

TEST_F(Companions, ATargetIsTheFirstAttackerNoOtherCompanionHas) {
    engine::ProgressStore::SetInt("IlkYoldasAlindiMi", 1);
    engine::ProgressStore::SetInt("IkinciYoldasAlindiMi", 1);
    Yoldas* first = Companion(1, {0.f, 0.f, 0.f});
    Yoldas* second = Companion(2, {0.f, 0.f, 0.f});
    Object* a = Object::Create("EnemyA");
    Object* b = Object::Create("EnemyB");
    Step();
    // Nobody attacks yet: the player's own enemy.
    actions->suAnkiDusman = b;
    EXPECT_EQ(first->FindStrategicTarget(), b);
    actions->RegisterAttacker(a);
    actions->RegisterAttacker(b);
    // Registered attackers come before the player's own enemy, which is still b, and the earliest
    // one is taken first.
    EXPECT_EQ(first->FindStrategicTarget(), a);
    first->suAnkiDusman = a;
    // The first companion already has a, so the second skips it and takes the next attacker.
    EXPECT_EQ(second->FindStrategicTarget(), b);
    second->suAnkiDusman = b;
    EXPECT_EQ(first->FindStrategicTarget(), a);  // its own target is not taken by another
}

TEST_F(Companions, AHiredCompanionFightsThePlayersEnemy) {
    engine::ProgressStore::SetInt("IlkYoldasAlindiMi", 1);
    Yoldas* y = testing_support::Build<Yoldas>("Yoldas_1", [](Yoldas& c) {
        c.yoldasID = 1;
        // Moves the damage moments of both attack animations to 0.2, so blows land well within the
        // short run below.
        c.saldiriAnimasyonuHasarVermeAni_1 = c.saldiriAnimasyonuHasarVermeAni_2 = 0.2f;
    });
    Object* wolf = Object::Create("Wolf");
    auto* health = wolf->AddComponent<HasarVer>();
    Step();
    // Set after the first frame, so start-up cannot overwrite it, and high enough that the wolf
    // outlasts the fight.
    health->Can = health->azamiCan = 1000.f;
    wolf->transform().SetPosition(player->transform().position() + Vector3(4.f, 0.f, 0.f));
    actions->suAnkiDusman = wolf;
    RunFor(2.5);
    EXPECT_EQ(y->suAnkiDusman.Get(), wolf);
    // At least one full blow must have landed; further ones are allowed, so the test does not
    // depend on the exact attack rhythm.
    EXPECT_LE(health->Can, 1000.f - y->yoldasHasari);
}

}  // namespace
