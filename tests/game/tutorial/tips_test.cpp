/*
 * Checks the gameplay tips inside the running game: a test enters the realm, changes the player's
 * health, level or enemy, runs frames and reads the tutorial manager's current step. Some tips
 * start from state looked at frame by frame, the attack tip also directly from the target bar's
 * SetTarget(). Keys in PlainStore record what was shown or completed and keep tips from repeating,
 * so the tests write or delete those keys to place the player before or after a tip.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/Tutorial/TutorialOverlayUI.h"
#include "game/Tutorial/TutorialTriggerHandler.h"
#include "game/combat/HasarVer.h"
#include "game/combat/TargetEnemyHealthBarUI.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/game/shell/ShellFlowWorld.h"
#include "tests/support/TutorialProgress.h"

namespace {

using namespace engine;

// The first realm for a player who has played the first-play chain but seen none of the tips.
class Tips : public shell_flow::ShellFlowWorld {
protected:
    void SetUp() override {
        ShellFlowWorld::SetUp();
        testing_support::ForgetTutorial();
        // Written before EnterRealm(), so the first-play chain counts as completed by the time the
        // realm starts and does not get in the way of the tips.
        PlainStore::SetInt("Tutorial_Completed_BasicTutorial", 1);
        EnterRealm();
        // Tests use these three without further null checks, so a realm that came up incomplete
        // has to stop here.
        ASSERT_TRUE(Manager() && Handler() && Player());
        Player()->canYenilemeKatsayisi = 0.f;
    }
    void TearDown() override {
        Time::timeScale = 1.f;
        ShellFlowWorld::TearDown();
    }
    static TutorialManager* Manager() { return TutorialManager::Instance.Get(); }
    static TutorialTriggerHandler* Handler() { return TutorialTriggerHandler::Instance.Get(); }
    // Looked up on each call instead of being kept, because a test may enter the realm a second
    // time.
    static OyuncuUI* Player() { return GameManager::Instance ? GameManager::Instance->oyuncuUI.Get() : nullptr; }
    static TutorialOverlayUI* Overlay() { return Manager()->overlayUI.Get(); }
    // Skips objects whose Can is not above 0, and returns null when none is left, which callers
    // assert against.
    static HasarVer* AnEnemy() {
        for (HasarVer* h : Runtime::Get().FindObjectsOfType<HasarVer>())
            if (h->Can > 0.f) return h;
        return nullptr;
    }
};

TEST_F(Tips, TheLowHealthTipIsTheBuiltInArrowOnTheHealPotionButtonShownOnce) {
    // The limit is strict. With a maximum of 100, a value of 40 starts nothing in five frames,
    // while 39.99 starts the tip within one.
    Player()->OyuncuCani = Player()->OyuncuAzamiCani * 0.4f;
    Frames(5);
    EXPECT_FALSE(Manager()->IsTutorialActive()) << "at exactly 40 % it does not start";
    Player()->OyuncuCani = Player()->OyuncuAzamiCani * 0.4f - 0.01f;
    Frames(1);
    ASSERT_EQ(Manager()->CurrentStepID(), "HealthPotion");
    EXPECT_EQ(Time::timeScale, TutorialManager::kPausedTimeScale);
    // The key is written as the tip appears, not when it ends: nothing has been tapped yet.
    EXPECT_EQ(PlainStore::GetInt("Tut_HealthShown", 0), 1);
    Frames(40);
    EXPECT_EQ(Overlay()->instructionText->text, "Your health is low! Drink a health potion.");
    EXPECT_TRUE(Overlay()->arrowPointer->activeSelf());
    EXPECT_FALSE(Overlay()->handPointer->activeSelf());
    // "HealPotionButton" is the id in the manager's registry; the object behind it has a name of
    // its own.
    RectTransform* potion = Manager()->GetTarget("HealPotionButton");
    ASSERT_TRUE(potion);
    EXPECT_EQ(potion->gameObject()->name, "BtnHealPotion");
    const Vector3 frame = Overlay()->spotlightFrame->transform().position();
    const Vector3 centre = TutorialOverlayUI::GetTargetWorldCenter(potion);
    EXPECT_NEAR(frame.x, centre.x, 1e-2f);
    EXPECT_NEAR(frame.y, centre.y, 1e-2f);

    // Any tap ends it; back in a fresh realm with low health, it is not shown again.
    UI::Tap({50, 50});
    Frames(2);
    EXPECT_FALSE(Manager()->IsTutorialActive());
    // The store outlives the realm, so the keys from the first showing still hold the tip back
    // although the health is low again.
    EnterRealm();
    Player()->OyuncuCani = 1.f;
    Frames(3);
    EXPECT_FALSE(Manager()->IsTutorialActive());
}

// The menu already holds the time scale at 0. The tip must neither raise it to kPausedTimeScale
// when it starts nor to 1 when it ends, or the game would move behind the menu.
TEST_F(Tips, ATipDueBehindAMenuLeavesTheGameStopped) {
    ASSERT_TRUE(Click("II"));
    ASSERT_EQ(Time::timeScale, 0.f);
    Player()->OyuncuCani = 1.f;
    Frames(1);
    EXPECT_EQ(Manager()->CurrentStepID(), "HealthPotion");
    EXPECT_EQ(Time::timeScale, 0.f);
    Manager()->AdvanceTutorial();
    EXPECT_EQ(Time::timeScale, 0.f);
}

TEST_F(Tips, TheLevelUpTipWaitsForTheSecondLevelOutOfCombatWithNoQuestPanelOpen) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    ASSERT_TRUE(hud && hud->GorevGunlukPaneli);
    struct Case {
        const char* name;
        int level;
        bool journalOpen;
        bool shows;
    };
    // The case that shows the tip has to be last, since from then on the tip is running and its
    // key is stored. It uses level 3, so the tip is not tied to the moment level 2 is reached.
    const Case cases[] = {
        {"level 1", 1, false, false},
        {"level 2 with the quest journal open", 2, true, false},
        {"level 3, nothing open", 3, false, true},
    };
    for (const Case& c : cases) {
        Player()->OyuncuLeveli = c.level;
        hud->GorevGunlukPaneli->SetActive(c.journalOpen);
        Frames(2);
        EXPECT_EQ(Manager()->CurrentStepID(), c.shows ? "LevelUpStats" : "None") << c.name;
    }
    EXPECT_EQ(PlainStore::GetInt("Tut_LevelUpShown", 0), 1);
    // Its target is the stats button: pressing it opens the stat screen, which stops the game, and
    // ending the tip leaves it stopped.
    Frames(40);
    ASSERT_TRUE(Click("Stats"));
    EXPECT_FALSE(Manager()->IsTutorialActive());
    EXPECT_EQ(Time::timeScale, 0.f);
}

TEST_F(Tips, TheTargetBarStartsTheAttackTipOnceAndAMissingStepIsReportedEachTime) {
    HasarVer* enemy = AnEnemy();
    ASSERT_TRUE(enemy);
    TargetEnemyHealthBarUI* bar = InterfaceRealm::Instance->targetEnemyHealthBarUI.Get();
    ASSERT_TRUE(bar);
    // SetTarget() reaches the trigger handler in the same call, so the step is current without a
    // frame in between.
    bar->SetTarget(enemy);
    EXPECT_EQ(Manager()->CurrentStepID(), "AttackEnemy");
    EXPECT_TRUE(Log::Contains("[TargetEnemyHealthBarUI] Calling TriggerAttackTutorial..."));
    Manager()->AdvanceTutorial();
    bar->SetTarget(enemy);
    EXPECT_FALSE(Manager()->IsTutorialActive()) << "completed";

    TutorialStepPtr kept = Handler()->attackTutorialStep;
    Handler()->attackTutorialStep = nullptr;
    // Emptied so that the count below covers just the two calls that follow.
    Log::Clear();
    Handler()->TriggerAttackTutorial();
    Handler()->TriggerAttackTutorial();
    int warnings = 0;
    for (const auto& e : Log::Entries())
        if (e.text == "[TutorialTriggerHandler] Attack Step is NULL! Please assign it in Inspector.") ++warnings;
    // The attack tip is already completed here, yet both calls warn: a null step is reported
    // whether or not the tip is still due.
    EXPECT_EQ(warnings, 2);
    Handler()->attackTutorialStep = kept;
}

TEST_F(Tips, TheFireFissureTipComesAtTheNextFightAfterTheAttackTipAndTheSecondLevel) {
    OyuncuMekanikleriUI* actions = Player()->oyuncuMekanikleriUI.Get();
    ASSERT_TRUE(actions);
    HasarVer* enemy = AnEnemy();
    ASSERT_TRUE(enemy);
    // The older target bar's path: the HUD driver asks for both tips on every frame with an enemy.
    Player()->useNewTargetHealthBar = false;
    // The cases raise the level to 2 and 3, which would otherwise start the level-up tip and put
    // its id where the expected one is read.
    Handler()->checkLevelUp = false;
    // Sets an enemy for the given number of frames and clears it again. A tip started meanwhile
    // stays current after the fight and can be checked then.
    auto fight = [&](int frames) {
        actions->suAnkiDusman = Ref<Object>(enemy->gameObject());
        Frames(frames);
        actions->suAnkiDusman.Reset();
    };
    struct Case {
        const char* name;
        bool attackDone;
        int level;
        const char* shown;
    };
    // With the attack tip still open it goes first, even at level 3. Once it is done, level 1
    // gives nothing and level 2 gives the spell tip.
    const Case cases[] = {
        {"before the attack tip", false, 3, "AttackEnemy"},
        {"below the second level", true, 1, "None"},
        {"at the second level", true, 2, "FireFissureSpell"},
    };
    for (const Case& c : cases) {
        PlainStore::SetInt("Tutorial_Completed_AttackEnemy", c.attackDone ? 1 : 0);
        Player()->OyuncuLeveli = c.level;
        Frames(2);  // out of combat
        fight(1);
        EXPECT_EQ(Manager()->CurrentStepID(), c.shown) << c.name;
        Manager()->EndTutorial();
        // Removes the completion key so that one case cannot hold the tip back in a later one.
        PlainStore::DeleteKey("Tutorial_Completed_FireFissureSpell");
    }
    // Already fighting when the attack tip completes: the spell tip waits for the next fight.
    PlainStore::SetInt("Tutorial_Completed_AttackEnemy", 0);
    actions->suAnkiDusman = Ref<Object>(enemy->gameObject());
    Frames(1);
    ASSERT_EQ(Manager()->CurrentStepID(), "AttackEnemy");
    Manager()->AdvanceTutorial();
    Frames(3);
    EXPECT_FALSE(Manager()->IsTutorialActive());
    // Two frames without an enemy make the one-frame fight below a new one. The level is still 2
    // from the last case.
    actions->suAnkiDusman.Reset();
    Frames(2);
    fight(1);
    EXPECT_EQ(Manager()->CurrentStepID(), "FireFissureSpell");
}

}  // namespace
