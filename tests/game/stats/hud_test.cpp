// The player's part of the HUD: potions with their cooldowns, warnings and
// reminders, the quick-buy popup, the vignette's health bands, the bars and
// labels and the target bar.
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/HasarVer.h"
#include "game/combat/TargetEnemyHealthBarUI.h"
#include "game/world/Yoldas.h"
#include "tests/game/stats/StatsWorld.h"

using namespace engine;
using stats_testing::Hero;

namespace {

// The arena scene suits these tests because the load leaves the hero where he stands there. The
// tests set values on the record and read the HUD after a click or a frame, depending on which of
// the two updates it.
class HudTest : public stats_testing::StatsWorld {
protected:
    // The potion counts are stored before the hero's first frame, which loads them into the
    // record.
    Hero Begin(int heal = 10, int mana = 10) {
        EnterScene("SkirmishArena");
        ProgressStore::SetInt("HealPotMiktari", heal);
        ProgressStore::SetInt("ManaPotMiktari", mana);
        MakeHud();
        Hero h = Make();
        Step();
        // No regeneration, so every change below is the potion's own.
        h.stats->canYenilemeKatsayisi = h.stats->manaYenilemeKatsayisi = 0.f;
        return h;
    }
    Yoldas* Companion(Hero& h, int id, bool withPlayer, float health) {
        auto* y = Object::Create("Yoldas" + std::to_string(id))->AddComponent<Yoldas>();
        y->yoldasID = id;
        y->oyuncuylaBirlikteMi = withPlayer;
        y->yoldasCani = health;
        // Ids start at 1 and slots at 0, so companion 2 sits in slot 1. An id of 0 would turn into
        // a huge index.
        h.actions->yoldaslar[static_cast<size_t>(id - 1)] = y;
        return y;
    }
};

TEST_F(HudTest, HealthPotionHealsThirtyThenCoolsDownForThreeSeconds) {
    Hero h = Begin();
    OyuncuUI& s = *h.stats;
    Object* overlay = hud->healPotCdPerdesi->gameObject();
    EXPECT_FALSE(overlay->activeSelf()) << "hidden at start";
    s.OyuncuCani = 90.f;
    s.BtnHealPotion_OnClick();
    // The click adds the full 30 at once, 90 + 30 = 120, and leaves the limit to the record's next
    // frame. The count, its stored copy and its label change within the click as well.
    EXPECT_FLOAT_EQ(s.OyuncuCani, 120.f);
    EXPECT_EQ(s.healPotMiktari, 9);
    EXPECT_EQ(ProgressStore::GetInt("HealPotMiktari"), 9);
    EXPECT_EQ(hud->HealPotMiktariText->text, "9");
    Step();
    EXPECT_FLOAT_EQ(s.OyuncuCani, 100.f) << "capped at the next frame";
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_NEAR(hud->healPotCdPerdesi->fillAmount(), 1.f, 0.01f);

    // Well below the maximum, so that a second potion drunk by mistake would show as 80.
    s.OyuncuCani = 50.f;
    RunFor(1.5);
    // The overlay empties evenly over the cooldown: 1.5 of 3 seconds leave half.
    EXPECT_NEAR(hud->healPotCdPerdesi->fillAmount(), 0.5f, 0.02f);
    s.BtnHealPotion_OnClick();
    EXPECT_FLOAT_EQ(s.OyuncuCani, 50.f) << "a press while cooling down changes nothing";
    EXPECT_EQ(s.healPotMiktari, 9);

    // The cooldown counts game time: a paused game keeps it.
    Time::timeScale = 0.f;
    // RunFor goes on counting while the time scale is 0, so 5 seconds pass here that would have
    // ended a real-time cooldown.
    RunFor(5.0);
    EXPECT_TRUE(s.healPotCdDeMi);
    Time::timeScale = 1.f;
    // Together with the 1.5 seconds before the pause this makes 3.1 seconds of game time, just
    // past the cooldown.
    RunFor(1.6);
    EXPECT_FALSE(s.healPotCdDeMi);
    EXPECT_FALSE(overlay->activeSelf());
    s.BtnHealPotion_OnClick();
    EXPECT_FLOAT_EQ(s.OyuncuCani, 80.f);
    EXPECT_EQ(s.healPotMiktari, 8);
}

TEST_F(HudTest, ManaPotionRestoresThirtyAndAtFullManaOnlyShowsTheLabel) {
    Hero h = Begin();
    OyuncuUI& s = *h.stats;
    // The hero starts with full mana, so this press must cost no potion and start no cooldown.
    s.BtnManaPotion_OnClick();
    EXPECT_EQ(s.manaPotMiktari, 10);
    EXPECT_TRUE(hud->ManaZatenDoluText->enabled());
    EXPECT_FALSE(s.manaPotCdDeMi);
    RunFor(2.1);
    EXPECT_FALSE(hud->ManaZatenDoluText->enabled()) << "the label shows for 2 s";

    s.OyuncuManasi = 20.f;
    s.BtnManaPotion_OnClick();
    EXPECT_FLOAT_EQ(s.OyuncuManasi, 50.f);
    EXPECT_EQ(s.manaPotMiktari, 9);
    EXPECT_EQ(ProgressStore::GetInt("ManaPotMiktari"), 9);
    EXPECT_EQ(hud->ManaPotMiktariText->text, "9");
    EXPECT_TRUE(s.manaPotCdDeMi);
    // Pressed during the cooldown: a second potion would bring the mana to 80.
    s.BtnManaPotion_OnClick();
    EXPECT_FLOAT_EQ(s.OyuncuManasi, 50.f);
    RunFor(3.1);
    EXPECT_FALSE(s.manaPotCdDeMi);
}

TEST_F(HudTest, WithoutPotionsTheQuickBuyPopupOpensInstead) {
    struct Case {
        const char* kind;
        // A pointer to the handler lets one body test both buttons.
        void (OyuncuUI::*press)();
    } const cases[] = {{"Heal", &OyuncuUI::BtnHealPotion_OnClick}, {"Mana", &OyuncuUI::BtnManaPotion_OnClick}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rt().Reset();
        Hero h = Begin(0, 0);
        // Both values are lowered first, because at full health or mana the button could answer
        // with the "already full" label instead of the popup.
        h.stats->OyuncuCani = h.stats->OyuncuManasi = 10.f;
        (h.stats->*c.press)();
        EXPECT_TRUE(hud->InsufficientPotionPopupPanel->activeSelf());
        // The popup serves both kinds, so it has to be told which potion was missing.
        EXPECT_EQ(hud->_currentQuickBuyPotionType, c.kind);
        EXPECT_FLOAT_EQ(h.stats->OyuncuCani, 10.f);
        EXPECT_FLOAT_EQ(h.stats->OyuncuManasi, 10.f);
    }
}

TEST_F(HudTest, StoreReminderFiresWhenExactlyThreePotionsAreLeft) {
    struct Case {
        // The count before drinking. The reminder tests for exactly 3 left: 4 becomes 3 and
        // reminds, while 5 becomes 4 and 3 becomes 2 without a word. It therefore does not come
        // back with each further potion.
        int before;
        bool reminds;
    } const cases[] = {{5, false}, {4, true}, {3, false}};
    for (const Case& c : cases) {
        for (bool heal : {true, false}) {
            SCOPED_TRACE(testing::Message() << (heal ? "heal " : "mana ") << c.before);
            rt().Reset();
            Hero h = Begin(c.before, c.before);
            OyuncuUI& s = *h.stats;
            s.OyuncuCani = s.OyuncuManasi = 10.f;
            heal ? s.BtnHealPotion_OnClick() : s.BtnManaPotion_OnClick();
            EXPECT_EQ(s.potBittiHatirlatilsinMi, c.reminds);
            EXPECT_EQ(hud->PotBittiHatirlatmaText->enabled(), c.reminds);
            if (!c.reminds) continue;
            EXPECT_EQ(hud->PotBittiHatirlatmaText->text, heal ? "Few health potions left" : "Few mana potions left");
            // Shown for 10 s of real time, paused game or not.
            Time::timeScale = 0.f;
            // 9.8 seconds and then 10.1 in total bracket the end of the 10 seconds. With the game
            // paused, a reminder on game time would still be showing.
            RunFor(9.8);
            EXPECT_TRUE(hud->PotBittiHatirlatmaText->enabled());
            RunFor(0.3);
            EXPECT_FALSE(hud->PotBittiHatirlatmaText->enabled());
            EXPECT_FALSE(s.potBittiHatirlatilsinMi);
        }
    }
}

// At full health the potion is drunk only for a companion it would heal: one
// that is with the player and hurt. Anything else shows "already full" and
// keeps the potion.
TEST_F(HudTest, AtFullHealthAPotionIsDrunkOnlyForACompanionItHeals) {
    struct Case {
        const char* name;
        bool withPlayer;
        // The third row stands at 99.5: so small a wound does not count as hurt, and the potion is
        // kept.
        float companionHealth;
        bool drunk;
    } const cases[] = {
        {"hurt companion with the player", true, 50.f, true},
        {"hurt companion left behind", false, 50.f, false},
        {"companion barely scratched", true, 99.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Hero h = Begin();
        // Placed in the second slot, so the search for a hurt companion has to look beyond the
        // first one.
        Yoldas* y = Companion(h, 2, c.withPlayer, c.companionHealth);
        h.stats->BtnHealPotion_OnClick();
        EXPECT_EQ(h.stats->healPotMiktari, c.drunk ? 9 : 10);
        // The companion gets the same 30 as the hero would, 50 + 30 = 80.
        EXPECT_FLOAT_EQ(y->yoldasCani, c.companionHealth + (c.drunk ? 30.f : 0.f));
        EXPECT_EQ(hud->CanZatenDoluText->enabled(), !c.drunk);
    }
}

TEST_F(HudTest, LowHealthAndManaMakeThePotionButtonsPulse) {
    Hero h = Begin();
    OyuncuUI& s = *h.stats;
    // The pulse scales the whole button, which is the parent of the cooldown overlay, so the scale
    // is read there.
    Transform& healButton = *hud->healPotCdPerdesi->transform().parent();
    Transform& manaButton = *hud->manaPotCdPerdesi->transform().parent();
    // The pulse starts below 40: 39 sets it off, and exactly 40 further down ends it and puts the
    // scale back to 1.
    s.OyuncuCani = 39.f;
    RunFor(0.2);
    EXPECT_GT(healButton.localScale().x, 1.01f);
    EXPECT_FLOAT_EQ(manaButton.localScale().x, 1.f);
    // The pulse runs in real time.
    Time::timeScale = 0.f;
    const float before = healButton.localScale().x;
    RunFor(0.1);
    // Game time stands still here, so a changed scale can come from nothing but the real clock.
    EXPECT_NE(healButton.localScale().x, before);
    Time::timeScale = 1.f;
    s.OyuncuCani = 40.f;
    Step();
    EXPECT_FLOAT_EQ(healButton.localScale().x, 1.f);

    s.OyuncuManasi = 10.f;
    RunFor(0.2);
    EXPECT_GT(manaButton.localScale().x, 1.01f);
    // A health of 0 is also below the limit, so without a check for death the health button would
    // start pulsing again.
    s.OyuncuCani = 0.f;  // death stops both
    Frames(2);
    EXPECT_FLOAT_EQ(manaButton.localScale().x, 1.f);
    EXPECT_FLOAT_EQ(healButton.localScale().x, 1.f);
}

TEST_F(HudTest, VignetteFollowsTheHealthBands) {
    EnterScene("SkirmishArena");
    MakeHud();
    Hero h = Make();
    // The clip is set before the hero's first frame, which is why this test builds its world by
    // hand instead of calling Begin.
    h.stats->heartbeatClip = AudioClip::Create("Heartbeat", 1.f);
    Step();
    OyuncuUI& s = *h.stats;
    s.canYenilemeKatsayisi = 0.f;
    Image& vignette = *hud->LowHealthVignetteController.Get();
    struct Case {
        // In the two upper bands the scale is fixed, so minimum and maximum are equal. In the
        // lowest it moves between 3.5 and 4, and a single sample can only be checked against that
        // range.
        float health, alpha, minScale, maxScale;
        bool heartbeat;
    } const cases[] = {
        {50.f, 0.15f, 2.8f, 2.8f, false},
        {35.f, 0.35f, 3.15f, 3.15f, false},
        {20.f, 0.55f, 3.5f, 4.f, true},
        {5.f, 0.55f, 3.5f, 4.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        s.OyuncuCani = c.health;
        // The record sets a target and the overlay moves towards it over time. Three seconds let
        // it arrive, so the target and the drawn alpha can be checked separately. The rows share
        // one world and go from band to band.
        RunFor(3.0);
        EXPECT_NEAR(s.targetVignetteAlpha, c.alpha, 1e-4f);
        EXPECT_GE(s.targetVignetteScale, c.minScale - 1e-4f);
        EXPECT_LE(s.targetVignetteScale, c.maxScale + 1e-4f);
        EXPECT_NEAR(vignette.color.a, c.alpha, 0.01f) << "the overlay has caught up";
        EXPECT_FLOAT_EQ(vignette.color.r, 1.f) << "its own colour is kept";
        EXPECT_TRUE(vignette.enabled() && vignette.gameObject()->activeSelf());
        ASSERT_TRUE(s.heartbeatAudioSource);
        EXPECT_EQ(s.heartbeatAudioSource->isPlaying(), c.heartbeat);
    }
    // Back above half health the vignette fades out and switches itself off.
    s.OyuncuCani = 80.f;
    RunFor(3.0);
    // The target drops to 0 first, and the overlay is switched off once it has faded. The
    // heartbeat stops as well.
    EXPECT_EQ(s.targetVignetteAlpha, 0.f);
    EXPECT_FALSE(vignette.enabled());
    EXPECT_FALSE(vignette.gameObject()->activeSelf());
    EXPECT_FALSE(s.heartbeatAudioSource->isPlaying());
}

TEST_F(HudTest, BarsAndLabelsShowTheRecord) {
    ProgressStore::SetInt("SkorInt", 1234567);
    ProgressStore::SetInt("OyuncuTecrubesi", 40);
    ProgressStore::SetInt("OyuncuLeveli", 1);
    Hero h = Begin();
    OyuncuUI& s = *h.stats;
    // A maximum with a fraction shows that the label prints it as it is, "137.5", while the
    // current value is cut to a whole number.
    s.OyuncuAzamiManasi = 137.5f;
    s.OyuncuCani = 90.6f;
    s.OyuncuManasi = 20.f;
    // Begin switches off the regeneration of health and mana, so stamina needs the same here to
    // stay at 35.
    s.staminaYenilemeKatsayisi = 0.f;
    s.OyuncuStaminasi = 35.f;  // as after a flame sprint and a jump
    Step();
    EXPECT_EQ(hud->SkorText->text, "1.234.567");
    EXPECT_EQ(hud->StaminaMiktari->text, "35 / 100");
    EXPECT_EQ(hud->CanMiktari->text, "90 / 100");
    EXPECT_EQ(hud->ManaMiktari->text, "20 / 137.5");
    EXPECT_FLOAT_EQ(hud->OyuncuManaBari->maxValue(), 137.5f);
    // The bar keeps the fraction that the label drops: 90.6 on the bar, 90 in the text.
    EXPECT_FLOAT_EQ(hud->OyuncuCanBari->value(), 90.6f);
    EXPECT_EQ(hud->TecrubeText->text, "40 / 95");
    EXPECT_FLOAT_EQ(hud->OyuncuXPBari->maxValue(), 95.f);
    EXPECT_EQ(hud->OyuncuLevelText->text, "Level 1");

    // A level-up shows the banner, which fades in real time and goes after 10 s
    // of game time.
    s.TecrubeInt = 100;
    Frames(2);  // the labels are written before the frame's levelling, so they
                // follow a frame later
    EXPECT_EQ(hud->OyuncuLevelText->text, "Level 2");
    EXPECT_EQ(hud->TecrubeText->text, "5 / 220");
    EXPECT_TRUE(hud->SeviyeAtladinText->enabled());
    EXPECT_EQ(hud->SeviyeAtladinText->text, "Level 2!");
    RunFor(2.5);
    // The banner is half faded after 2.5 seconds. The 8 seconds that follow bring the total past
    // the 10 after which it is switched off.
    EXPECT_NEAR(hud->SeviyeAtladinText->color.a, 0.5f, 0.03f);
    RunFor(8.0);
    EXPECT_FALSE(hud->SeviyeAtladinText->enabled());

    // A banner text that is not a valid format gets the level appended instead.
    for (const char* broken : {"Level {1}", "Level {0", "Level }"}) {
        SCOPED_TRACE(broken);
        // The three texts are broken in different ways: an index with no argument behind it, an
        // unclosed brace and a stray closing one. None may stop the level-up, which shows the raw
        // text and the level, as in "Level } 5".
        s.cachedLevelAtladinLocalized = broken;
        // Exactly the experience the level asks for, so each pass gains one level. The expected
        // text reads the level afterwards and so names the new one.
        s.TecrubeInt = OyuncuUI::GetNextLevelXP(s.OyuncuLeveli);
        Frames(2);
        EXPECT_EQ(hud->SeviyeAtladinText->text, std::string(broken) + " " + std::to_string(s.OyuncuLeveli));
    }
}

TEST_F(HudTest, TargetBarFollowsTheCurrentEnemyAndTheFirstFightIsReportedOnce) {
    Hero h = Begin();
    Object* barObject = Object::Create("TargetBar", &hudObject->transform());
    barObject->AddComponent<RectTransform>();
    hud->targetEnemyHealthBarUI = barObject->AddComponent<TargetEnemyHealthBarUI>();
    Object* wolf = Object::Create("Wolf");
    auto* health = wolf->AddComponent<HasarVer>();
    Step();
    TargetEnemyHealthBarUI& bar = *hud->targetEnemyHealthBarUI.Get();
    EXPECT_EQ(bar.GetCurrentTarget(), nullptr);
    h.actions->suAnkiDusman = wolf;
    Frames(3);
    // The record is given the enemy object, and the bar has to end up with that object's HasarVer
    // component.
    EXPECT_EQ(bar.GetCurrentTarget(), health);
    EXPECT_EQ(EventCount("first_combat_started"), 1u);
    h.actions->suAnkiDusman.Reset();
    Step();
    EXPECT_EQ(bar.GetCurrentTarget(), nullptr);
    // The enemy is lost and then taken up again. The bar follows the change, but the event must
    // not be sent a second time.
    h.actions->suAnkiDusman = wolf;
    Frames(2);
    EXPECT_EQ(EventCount("first_combat_started"), 1u);
}

// A HUD without its bars and labels costs the record those steps only: the
// frame goes on.
TEST_F(HudTest, MissingHudElementsSkipOnlyTheirSteps) {
    EnterScene("SkirmishArena");
    MakeHud();
    // The elements are removed before the hero is made, so the record finds them missing from its
    // first frame on.
    hud->OyuncuCanBari.Reset();
    hud->OyuncuXPBari.Reset();
    hud->TecrubeText.Reset();
    hud->OlunceCikanMenu.Reset();
    hud->GamePanel.Reset();
    Hero h = Make();
    // The record keeps its own reference to the experience label, so emptying the HUD's field
    // alone would not take the label away.
    h.stats->cachedTecrubeText.Reset();
    Step();
    OyuncuUI& s = *h.stats;
    s.OyuncuManasi = 50.f;
    // Exactly the 95 experience that level 1 asks for, so levelling has to happen although the
    // experience bar and label are gone.
    s.TecrubeInt = 95;
    Step();
    EXPECT_EQ(s.OyuncuLeveli, 2) << "levelling still runs";
    s.OyuncuManasi = 50.f;
    s.manaYenilemeKatsayisi = 6.f;
    RunFor(1.0);
    // At 6 mana per second, one second takes 50 to about 56. The mana label was left in place and
    // has to go on updating beside the missing ones.
    EXPECT_NEAR(s.OyuncuManasi, 56.f, 0.2f) << "regeneration still runs";
    EXPECT_EQ(hud->ManaMiktari->text, std::to_string(static_cast<int>(s.OyuncuManasi)) + " / 100");
    const int gold = s.SkorInt;
    s.OyuncuCani = 0.f;
    Frames(3);
    EXPECT_TRUE(s.olduMu);
    ASSERT_EQ(gold, 300);
    // Without a panel there is nothing to wait for, so the losses are not deferred: 5 % of 300 is
    // 15. A second deduction in the other dead frames would take the gold below 285.
    EXPECT_EQ(s.SkorInt, 285) << "the losses are taken once even without a game panel";
    // Five elements are missing for many frames, yet the message appears once, so the log is not
    // flooded.
    EXPECT_EQ(Log::Count("[OyuncuUI] The HUD lacks a bar or label of the stats; "
                         "those steps are skipped."),
              1);
}

}  // namespace
