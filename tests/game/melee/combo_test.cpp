// The four-step attack combo: presses and the combo window, holding the button, the done flags
// and their 0.3 s life, the refused presses, and the critical-hit rules.
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/player/OyuncuUI.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/TalentSystem/TalentManager.h"
#include "tests/support/Talents.h"
#include "tests/game/melee/MeleeWorld.h"

using namespace engine;
using player_testing::Hero;

namespace {

// The helpers read the playing step from the animator, not from the flags of the action
// controller, so the tests can check one against the other. Both run loops are bounded, so a state
// that never comes ends the wait instead of hanging the run.
class ComboTest : public melee_testing::MeleeWorld {
protected:
    // The attack step the state machine plays, 0 for none.
    static int PlayingStep(const Hero& h) {
        // The state name is built from the number, so the controller's states must be called
        // SALDIRI_1 to SALDIRI_4. While another state plays, the result is 0.
        for (int k = 1; k <= 4; ++k)
            if (h.InState(("SALDIRI_" + std::to_string(k)).c_str())) return k;
        return 0;
    }
    // Runs until the hero plays step k (at most `seconds`); false when it never comes.
    bool RunUntilStep(const Hero& h, int k, double seconds = 2.0) {
        // The state is checked before the world advances, so a step that is already playing
        // returns true without running a frame. A limit of 0.5 s allows about 30 frames.
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            if (PlayingStep(h) == k) return true;
            TestWorld::Step();
        }
        // The loop's last frame runs after its check, so the state is read once more here.
        return PlayingStep(h) == k;
    }
    // Runs until the step's normalized time reaches `at`.
    void RunIntoStep(const Hero& h, float at) {
        // This reads whichever state is current on layer 0 and does not check that it is an attack
        // step, so call RunUntilStep first. After 600 frames it gives up without reporting it; the
        // caller's own checks must notice.
        for (int i = 0; i < 600 && h.animator->GetCurrentAnimatorStateInfo(0).normalizedTime < at; ++i)
            TestWorld::Step();
    }
};

TEST_F(ComboTest, TapStartsStepOneWhichEndsOnItsOwnAndStartsOverNextTime) {
    Hero h = MakeFighter();
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_TRUE(h.actions->ilkSaldiriYapilsinMi);
    ASSERT_TRUE(RunUntilStep(h, 1));
    // The flags are read one frame after the state first appears: by then the request must be used
    // up and the playing flags set.
    TestWorld::Step();
    EXPECT_TRUE(h.actions->saldiriYapiliyorMu);
    EXPECT_TRUE(h.actions->ilkSaldiriYapiliyorMu);
    EXPECT_FALSE(h.actions->ilkSaldiriYapilsinMi);
    // No press arrives in these 1.2 s, so the step has to end by itself. If its done flag stayed
    // set, the next press could ask for step 2 instead of step 1.
    RunFor(1.2);
    EXPECT_EQ(PlayingStep(h), 0) << "a lone tap plays one step";
    EXPECT_FALSE(h.actions->saldiriYapiliyorMu);
    EXPECT_FALSE(h.actions->ilkSaldiriYapildiMi) << "a step that ends with no press waiting clears its done flag";
    RunFor(0.2);
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_TRUE(h.actions->ilkSaldiriYapilsinMi) << "the next press starts at step 1 again";
    EXPECT_FALSE(h.actions->ikinciSaldiriYapilsinMi);
}

TEST_F(ComboTest, PressBeforeTheComboPointWaitsAndChainsAtIt) {
    Hero h = MakeFighter();
    h.actions->BtnTemelSaldiri_OnClick();
    ASSERT_TRUE(RunUntilStep(h, 1));
    // 0.3 lies before the combo point, so the press can only be remembered. It must also come more
    // than a tenth of a second after the first press, or the filter would drop it.
    RunIntoStep(h, 0.3f);
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_TRUE(h.actions->komboTalebiVar) << "the press waits for the window";
    EXPECT_FALSE(h.actions->ikinciSaldiriYapilsinMi);
    // The combo point lies between 0.3 and 0.7 of the step. Passing it turns the waiting press
    // into a request for step 2, while step 1 is still the state being played.
    RunIntoStep(h, 0.7f);
    EXPECT_TRUE(h.actions->ilkSaldiriYapildiMi);
    EXPECT_TRUE(h.actions->ikinciSaldiriYapilsinMi) << "the combo point asks for step 2";
    EXPECT_FALSE(h.actions->komboTalebiVar);
    EXPECT_EQ(PlayingStep(h), 1);
    ASSERT_TRUE(RunUntilStep(h, 2, 0.5)) << "step 2 starts from the request";
}

TEST_F(ComboTest, PressInsideTheWindowSetsTheNextTriggerAtOnce) {
    Hero h = MakeFighter();
    h.actions->BtnTemelSaldiri_OnClick();
    ASSERT_TRUE(RunUntilStep(h, 1));
    RunIntoStep(h, 0.75f);
    // With the window closed the press would take the waiting path of the previous test, and the
    // checks below would say nothing about the direct one.
    ASSERT_TRUE(h.actions->komboWindowActive);
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_EQ(h.actions->lastSetTrigger, h.actions->triggerToSaldiri_2);
    EXPECT_FALSE(h.actions->ikinciSaldiriYapilsinMi) << "no request: the trigger is already set";
    EXPECT_TRUE(h.actions->ilkSaldiriYapildiMi);
    // No frame has run since the press, so the press itself moved step 1 from playing to done.
    EXPECT_FALSE(h.actions->ilkSaldiriYapiliyorMu);
    EXPECT_TRUE(RunUntilStep(h, 2, 0.3));
}

TEST_F(ComboTest, HoldingPlaysTheFourStepsAndBackToTheFirstWithTheSmoothTurn) {
    Hero h = MakeFighter();
    Object* enemy = Object::Create("Target");
    // The hero starts facing +Z and the enemy stands on +X, so facing it takes a quarter turn and
    // moves forward().x from 0 towards 1.
    enemy->transform().SetPosition({3.f, 0.f, 0.f});
    h.actions->suAnkiDusman = enemy;
    h.actions->BtnTemelSaldiri_Down();
    std::vector<int> order;
    // The button goes down once and stays down; there are no further presses. Six entries are
    // enough to see the chain wrap from step 4 to step 1 and go on, with 420 frames as the limit.
    for (int f = 0; f < 60 * 7 && order.size() < 6; ++f) {
        TestWorld::Step();
        const int s = PlayingStep(h);
        // Frames of the same step collapse into one entry and frames without a step are skipped,
        // so the list shows the order of the steps but not a gap between them.
        if (s != 0 && (order.empty() || order.back() != s)) order.push_back(s);
    }
    h.actions->BtnTemelSaldiri_Up();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_FALSE(h.actions->attackButtonHeld);
    // 0.9 allows about 26 degrees off the exact direction, since the turn is gradual.
    EXPECT_GT(h.actions->transform().forward().x, 0.9f) << "the hero faces the enemy";
}

TEST_F(ComboTest, StepFourInTheWindowChainsToStepOneWithASmoothTurn) {
    Hero h = MakeFighter();
    Object* enemy = Object::Create("Target");
    enemy->transform().SetPosition({-3.f, 0.f, 0.f});
    h.actions->suAnkiDusman = enemy;
    // Step 4 playing inside its window.
    h.actions->saldiriYapiliyorMu = h.actions->dorduncuSaldiriYapiliyorMu = true;
    // The flags alone put the controller in step 4; the animator is not playing it. The press must
    // therefore decide from the flags.
    h.actions->komboWindowActive = true;
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_EQ(h.actions->lastSetTrigger, h.actions->triggerToSaldiri_1);
    EXPECT_TRUE(h.actions->dorduncuSaldiriYapildiMi);
    EXPECT_TRUE(h.actions->smoothDonmeyeBasla);
    // The enemy is at x = -3, so the target rotation must carry +Z onto (-1, 0, 0). The press only
    // stores this target: no frame runs before the next check, so the hero still faces +Z.
    const Vector3 aim = h.actions->hedefRotasyon * Vec3::forward;
    EXPECT_NEAR(aim.x, -1.f, 1e-4f);
    EXPECT_GT(h.actions->transform().forward().z, 0.99f) << "no snap: the turn is smooth";
}

TEST_F(ComboTest, DoneFlagsChooseTheNextStepWithinTheirLife) {
    struct Case {
        const char* name;
        bool d1, d2, d3, d4;
        double wait;
        int requested;  // 0: none
    };
    // The furthest done flag picks the step: with 2 and 3 done the press asks for 4. Step 4 alone
    // starts over at 1, but together with step 3 the press asks for nothing. After 0.35 s a lone
    // step 2 flag has outlived its 0.3 s, so the press asks for 1, not 3.
    const Case cases[] = {
        {"nothing done", false, false, false, false, 0.0, 1},
        {"step 1 done", true, false, false, false, 0.1, 2},
        {"step 2 done", false, true, false, false, 0.1, 3},
        {"step 2 done, expired", false, true, false, false, 0.35, 1},
        {"steps 2 and 3 done", false, true, true, false, 0.1, 4},
        {"step 3 done", false, false, true, false, 0.1, 4},
        {"steps 3 and 4 done", false, false, true, true, 0.0, 0},
        {"only step 4 done", false, false, false, true, 0.0, 1},
        // Step 1's flag is timed first: step 2's outlasts it.
        {"steps 1 and 2 done, step 1 expired", true, true, false, false, 0.35, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero h = MakeFighter();
        h.actions->ilkSaldiriYapildiMi = c.d1;
        h.actions->ikinciSaldiriYapildiMi = c.d2;
        h.actions->ucuncuSaldiriYapildiMi = c.d3;
        h.actions->dorduncuSaldiriYapildiMi = c.d4;
        RunFor(c.wait);
        h.actions->BtnTemelSaldiri_OnClick();
        const bool r[] = {h.actions->ilkSaldiriYapilsinMi, h.actions->ikinciSaldiriYapilsinMi,
                          h.actions->ucuncuSaldiriYapilsinMi, h.actions->dorduncuSaldiriYapilsinMi};
        // Exactly the expected request may be set. A requested value of 0 matches no k, so that
        // row demands four false flags.
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(r[k - 1], k == c.requested) << "step " << k;
        rt().Reset();
    }
}

TEST_F(ComboTest, RefusedPresses) {
    struct Case {
        const char* name;
        std::function<void(Hero&)> setup;
    };
    // Most rows block the press through a flag, the last two through the animator state alone. No
    // frame runs between the setup and the press, so the press meets the condition just as it was
    // set.
    const Case cases[] = {
        {"mining", [](Hero& h) { h.actions->isMining = true; }},
        {"crafting", [](Hero& h) { h.actions->isCraftingUIOpen = true; }},
        {"dead", [](Hero& h) { h.stats->olduMu = true; }},
        {"block pose", [](Hero& h) { h.actions->blokIdleDami = true; }},
        {"block requested", [](Hero& h) { h.actions->bloklasinMi = true; }},
        {"healing requested", [](Hero& h) { h.actions->ozelSaldiri_1_YapilsinMi = true; }},
        {"meteor requested", [](Hero& h) { h.actions->ozelSaldiri_5_YapilsinMi = true; }},
        {"jump state", [](Hero& h) { h.animator->Play(Animator::StringToHash("Base Layer.JUMP"), 0, 0.f); }},
        {"cast state", [](Hero& h) { h.animator->Play(Animator::StringToHash("Base Layer.CAST"), 0, 0.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero h = MakeFighter();
        // The "dead" row writes through h.stats, so it has to exist before the setup runs, and the
        // controller has to point at the same object to see the change.
        if (!h.stats) h.stats = h.object->AddComponent<OyuncuUI>();
        h.actions->oyuncuUI = h.stats;
        c.setup(h);
        h.actions->BtnTemelSaldiri_OnClick();
        // With no done flag set, an accepted press would ask for step 1, so this one flag is
        // enough to show the refusal.
        EXPECT_FALSE(h.actions->ilkSaldiriYapilsinMi);
        EXPECT_FLOAT_EQ(h.actions->_lastAttackClickTime, static_cast<float>(Time::time))
            << "a refused press still moves the filter's clock";
        rt().Reset();
    }
}

TEST_F(ComboTest, PressesCloserThanATenthAreIgnored) {
    Hero h = MakeFighter();
    h.actions->BtnTemelSaldiri_OnClick();
    const float first = h.actions->_lastAttackClickTime;
    // Clearing the request by hand makes a second accepted press visible: it would set the flag
    // again.
    h.actions->ilkSaldiriYapilsinMi = false;
    RunFor(0.05);
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_FALSE(h.actions->ilkSaldiriYapilsinMi);
    // Unlike a refused press, an ignored one leaves the clock alone. If it moved the clock,
    // tapping every 0.05 s would keep the filter shut for as long as the tapping lasted.
    EXPECT_EQ(h.actions->_lastAttackClickTime, first);
}

TEST_F(ComboTest, PressDuringASpellWhoseEffectIsOutCancelsIt) {
    Hero h = MakeFighter();
    // A spell that is merely requested refuses the press, as RefusedPresses shows; this one is
    // playing and its effect is already out, so the press goes through and ends it.
    h.actions->ozelSaldiri_4_YapiliyorMu = true;
    h.actions->skillEffect_IceArrow_Tetiklendi = true;
    h.actions->currentActiveSkillName = "IceArrow";
    // Step 4 done alone leads to step 1 anyway, so the request does not prove the flag was
    // cleared; it has its own check below.
    h.actions->dorduncuSaldiriYapildiMi = true;
    h.actions->BtnTemelSaldiri_OnClick();
    EXPECT_TRUE(h.actions->ilkSaldiriYapilsinMi);
    EXPECT_FALSE(h.actions->ozelSaldiri_4_YapiliyorMu);
    EXPECT_FALSE(h.actions->skillEffect_IceArrow_Tetiklendi);
    EXPECT_FALSE(h.actions->dorduncuSaldiriYapildiMi);
    EXPECT_TRUE(h.actions->currentActiveSkillName.empty());
}

TEST_F(ComboTest, NoStepStartsWhileHealingIsRequested) {
    Hero h = MakeFighter();
    h.actions->ilkSaldiriYapilsinMi = true;
    // The spell dispatch takes a request up in the frame it sees it; held here, it stays waiting.
    for (int f = 0; f < 18; ++f) {
        h.actions->ozelSaldiri_1_YapilsinMi = true;
        Step();
    }
    EXPECT_EQ(PlayingStep(h), 0);
    // The request is held back, not dropped.
    EXPECT_TRUE(h.actions->ilkSaldiriYapilsinMi);
}

TEST_F(ComboTest, ClearingKeepsTheDoneFlags) {
    Hero h = MakeFighter();
    h.actions->saldiriYapiliyorMu = h.actions->ikinciSaldiriYapiliyorMu = h.actions->komboWindowActive = true;
    h.actions->slashEffect_2_Tetiklendi = h.actions->ilkSaldiriYapildiMi = true;
    h.actions->ozelSaldiri_3_YapilsinMi = true;
    h.actions->SaldiriFlagleriniTemizle();
    EXPECT_FALSE(h.actions->saldiriYapiliyorMu || h.actions->ikinciSaldiriYapiliyorMu || h.actions->komboWindowActive ||
                 h.actions->slashEffect_2_Tetiklendi || h.actions->ozelSaldiri_3_YapilsinMi);
    // The done flags choose the next step. Clearing this one too would make a following press
    // start at step 1 instead of going on to step 2.
    EXPECT_TRUE(h.actions->ilkSaldiriYapildiMi);
}

TEST_F(ComboTest, EndEventsThatFindTheirWorkUndoneClearAndSayWhy) {
    Hero h = MakeFighter();
    // After step 4 a chain was chosen but step 1 never asked for.
    h.actions->saldiriYapiliyorMu = h.actions->dorduncuSaldiriYapiliyorMu = h.actions->komboGecisiVarMi = true;
    h.actions->slashEffect_4_Tetiklendi = true;
    // The end event is called directly, so the flags set above are the state it finds. The chain
    // flag promises a next step that has no request, and the event must fall back to idle.
    h.actions->OnSaldiri4AnimationEnd();
    EXPECT_TRUE(Log::Contains(
        "[Animation Event] HATA: komboGecisiVarMi = true ama ilkSaldiriYapilsinMi = false! Zorla temizleniyor..."));
    EXPECT_FALSE(h.actions->saldiriYapiliyorMu || h.actions->komboGecisiVarMi || h.actions->slashEffect_4_Tetiklendi);
    EXPECT_EQ(h.actions->lastSetTrigger, h.actions->triggerToIdle);

    // A cast whose effect never spawned.
    h.actions->castAnimasyonuOynuyorMu = h.actions->ozelSaldiri_2_YapiliyorMu = true;
    // The name is part of the expected message, so it must be set before the event, which also
    // empties it.
    h.actions->currentActiveSkillName = "ThunderStorm";
    h.actions->OnCastAnimationEnd();
    EXPECT_TRUE(Log::Contains(
        "[OnCastAnimationEnd] ThunderStorm için CAST fallback kullanıldı ve bitti. Efekt zorla tetikleniyor."));
    EXPECT_FALSE(h.actions->castAnimasyonuOynuyorMu || h.actions->ozelSaldiri_2_YapiliyorMu);
    EXPECT_TRUE(h.actions->currentActiveSkillName.empty());

    // One whose effect did spawn ends quietly.
    Log::Clear();
    h.actions->currentActiveSkillName = "Meteor";
    h.actions->skillEffect_Meteor_Tetiklendi = true;
    h.actions->OnCastAnimationEnd();
    // The bare prefix is searched for, whatever text follows. The ThunderStorm message carries the
    // same prefix, so the log had to be cleared before this part.
    EXPECT_FALSE(Log::Contains("[OnCastAnimationEnd]"));
    EXPECT_FALSE(h.actions->skillEffect_Meteor_Tetiklendi);
}

// ---- critical hits ----

class CriticalTest : public melee_testing::MeleeWorld {};

TEST_F(CriticalTest, ChanceAndMultiplierFromTheirSources) {
    struct Case {
        const char* name;
        float base, stored;
        int chanceLevel, damageLevel;      // 0: no stat screen
        float talentChance, talentDamage;  // < 0: no talent manager
        float chance, multiplier;
    };
    // In the third row the chance is 5 + 10 from stat level 51 + 5 from talents = 20, and the
    // multiplier is 1.5 + 0.1 from level 11 + 10 / 100 = 1.7. The capped row would reach 105. A
    // stored multiplier of 2 falls back to 1.5, while 1.9 is kept.
    const Case cases[] = {
        {"defaults", 5.f, 1.5f, 0, 0, -1.f, -1.f, 5.f, 1.5f},
        {"stat levels 51 and 11", 5.f, 1.5f, 51, 11, -1.f, -1.f, 15.f, 1.6f},
        {"talents and stat levels", 5.f, 1.5f, 51, 11, 5.f, 10.f, 20.f, 1.7f},
        {"capped at 100", 95.f, 1.5f, 51, 1, 0.f, 0.f, 100.f, 1.5f},
        {"stored 2 is corrupt", 5.f, 2.f, 0, 0, -1.f, -1.f, 5.f, 1.5f},
        {"stored 1.9 stays", 5.f, 1.9f, 0, 0, -1.f, -1.f, 5.f, 1.9f},
        {"no lower bound", -10.f, 1.5f, 0, 0, -1.f, -1.f, -10.f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero h = MakeFighter(false);
        if (c.chanceLevel) {
            // The stat screen loads its levels from the progress store at its first frame.
            engine::ProgressStore::SetInt("CriticalChanceLeveli", c.chanceLevel);
            engine::ProgressStore::SetInt("CriticalDamageLeveli", c.damageLevel);
            Object::Create("StatPanel")->AddComponent<StatEkraniKontrol>();
        }
        // A negative value means no manager at all; the 0 in the capped row still creates one,
        // with bonuses of zero.
        if (c.talentChance >= 0.f) {
            auto* talents = Object::Create("Talents")->AddComponent<TalentManager>();
            testing_support::GiveTalentBonus(*talents, StatType::CriticalChance, c.talentChance);
            testing_support::GiveTalentBonus(*talents, StatType::CriticalDamage, c.talentDamage);
        }
        // This frame must come after the stores and objects are set up, so the stat screen can
        // load its levels before the totals are asked for.
        TestWorld::Step();
        h.actions->baseCriticalChance = c.base;
        h.actions->criticalDamageMultiplier = c.stored;
        EXPECT_NEAR(h.actions->GetTotalCriticalChance(), c.chance, 1e-4f);
        EXPECT_NEAR(h.actions->GetTotalCriticalDamageMultiplier(), c.multiplier, 1e-5f);
        rt().Reset();
    }
}

TEST_F(CriticalTest, RollsHitTheChance) {
    Hero h = MakeFighter(false);
    struct Case {
        float chance;
        double low, high;
    };
    // At 30 percent, 20000 rolls give about 6000 hits and the limits allow 5700 to 6300, more than
    // four standard deviations each way. The ends are exact: no hit at 0 and no miss at 100.
    for (const Case& c : {Case{0.f, 0.0, 0.0}, Case{30.f, 0.285, 0.315}, Case{100.f, 1.0, 1.0}}) {
        // With no stat screen and no talent manager in this world, the base chance is the whole
        // chance.
        h.actions->baseCriticalChance = c.chance;
        int crits = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) crits += h.actions->RollCriticalStrike() ? 1 : 0;
        const double share = static_cast<double>(crits) / n;
        EXPECT_GE(share, c.low) << c.chance;
        EXPECT_LE(share, c.high) << c.chance;
    }
}

}  // namespace
