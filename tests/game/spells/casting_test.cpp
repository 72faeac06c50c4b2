// The cast spells from button to effect: the checks of a press in their order and the one notice
// of each refusal, the one effect event of every cast (clip event, fallbacks, the Meteor timer,
// the 3 s safety), the record it carries, the dispatch's mana, cooldown and live flags, and the
// cooldown overlays.
#include <functional>

#include "engine/core/Time.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/world/MountSystem/MountController.h"
#include "tests/game/spells/SpellWorld.h"

using namespace engine;
using spell_testing::Hero;

namespace {

using Press = void (OyuncuMekanikleriUI::*)();
struct SpellCase {
    const char* name;
    int index;
    int unlockLevel;
    Press press;
    bool OyuncuMekanikleriUI::*request;
    bool OyuncuMekanikleriUI::*progress;
    bool OyuncuMekanikleriUI::*cooldown;
};
const SpellCase kSpells[] = {
    {"Healing", 0, 7, &OyuncuMekanikleriUI::SpellButtonHeal_OnClick, &OyuncuMekanikleriUI::ozelSaldiri_1_YapilsinMi,
     &OyuncuMekanikleriUI::ozelSaldiri_1_YapiliyorMu, &OyuncuMekanikleriUI::healCdDemi},
    {"ThunderStorm", 1, 5, &OyuncuMekanikleriUI::SpellButtonThunderstorm_OnClick,
     &OyuncuMekanikleriUI::ozelSaldiri_2_YapilsinMi, &OyuncuMekanikleriUI::ozelSaldiri_2_YapiliyorMu,
     &OyuncuMekanikleriUI::yildirimCdDemi},
    {"FireFissure", 2, 9, &OyuncuMekanikleriUI::SpellButtonFireFissure_OnClick,
     &OyuncuMekanikleriUI::ozelSaldiri_3_YapilsinMi, &OyuncuMekanikleriUI::ozelSaldiri_3_YapiliyorMu,
     &OyuncuMekanikleriUI::fireFissureCdDemi},
    {"IceArrow", 3, 3, &OyuncuMekanikleriUI::spellButtonIceArrow_OnClick,
     &OyuncuMekanikleriUI::ozelSaldiri_4_YapilsinMi, &OyuncuMekanikleriUI::ozelSaldiri_4_YapiliyorMu,
     &OyuncuMekanikleriUI::buzOkuCdDemi},
    {"Meteor", 4, 1, &OyuncuMekanikleriUI::SpellButtonMeteor_OnClick, &OyuncuMekanikleriUI::ozelSaldiri_5_YapilsinMi,
     &OyuncuMekanikleriUI::ozelSaldiri_5_YapiliyorMu, &OyuncuMekanikleriUI::meteorCdDemi},
    {"FirePhoenix", 5, 25, &OyuncuMekanikleriUI::SpellButtonFirePhoenix_OnClick,
     &OyuncuMekanikleriUI::ozelSaldiri_6_YapilsinMi, &OyuncuMekanikleriUI::ozelSaldiri_6_YapiliyorMu,
     &OyuncuMekanikleriUI::firePhoenixCdDemi},
};

class CastingTest : public spell_testing::SpellWorld {
protected:
    // Back to a hero who may cast anything: nothing running, nothing cooling, notices hidden.
    void Reset(Hero& h) {
        OyuncuMekanikleriUI& a = *h.actions;
        a.ResetAllActionFlags();
        a.isMining = a.isCraftingUIOpen = false;
        for (bool* cd : {&a.healCdDemi, &a.yildirimCdDemi, &a.fireFissureCdDemi, &a.buzOkuCdDemi, &a.meteorCdDemi,
                         &a.firePhoenixCdDemi})
            *cd = false;
        a.slashEffect_1_Tetiklendi = false;
        a.isGrounded = true;
        h.stats->OyuncuLeveli = 30;
        h.stats->OyuncuManasi = 1000.f;
        book->skillSecmeEkraniAcikMi = false;
        for (Text* t : {hud->YetersizManaText.Get(), hud->SkillHazirDegilText.Get(), hud->SkillZatenAktifText.Get()})
            t->SetEnabled(false);
        if (MountController* m = h.object->GetComponent<MountController>()) m->isMounted = m->isMounting = false;
    }
};

// Each check refuses before the later ones are asked, so a later failing condition changes
// nothing about a refusal that came first.
TEST_F(CastingTest, PressChecksRunInOrderWithOneNoticePerRefusal) {
    Hero h = MakeCaster();
    h.object->AddComponent<MountController>();
    enum Shown { kNone, kMana, kNotReady, kActive };
    struct Check {
        const char* what;
        std::function<void(Hero&, const SpellCase&)> setup;  // also breaks every later check
        bool accepted;
        Shown notice;
        bool onlyStorm = false;
    };
    auto later = [](Hero& h, const SpellCase& s, int from) {
        // Conditions of the checks from `from` on, all failing.
        OyuncuMekanikleriUI& a = *h.actions;
        if (from <= 4) a.*s.cooldown = true;
        if (from <= 5) h.stats->OyuncuManasi = 0.f;
        if (from <= 6) a.isGrounded = false;
    };
    const Check checks[] = {
        {"mounted: only dismounts",
         [&](Hero& h, const SpellCase& s) {
             h.object->GetComponent<MountController>()->isMounting = true;
             h.stats->OyuncuLeveli = 0;
             later(h, s, 4);
         },
         false, kNone},
        {"mining",
         [&](Hero& h, const SpellCase& s) {
             h.actions->isMining = true;
             h.stats->OyuncuLeveli = 0;
             later(h, s, 4);
         },
         false, kNone},
        {"below the unlock level: the level notice only",
         [&](Hero& h, const SpellCase& s) {
             h.stats->OyuncuLeveli = s.unlockLevel - 1;
             book->skillSecmeEkraniAcikMi = true;
             later(h, s, 4);
         },
         false, kNone},
        {"spell screen open: silent",
         [&](Hero& h, const SpellCase& s) {
             book->skillSecmeEkraniAcikMi = true;
             later(h, s, 4);
         },
         false, kNone},
        {"storm already under way",
         [&](Hero& h, const SpellCase& s) {
             h.actions->ozelSaldiri_2_YapiliyorMu = true;
             later(h, s, 4);
         },
         false, kActive, true},
        {"cooling down", [&](Hero& h, const SpellCase& s) { later(h, s, 4); }, false, kNotReady},
        {"too little mana", [&](Hero& h, const SpellCase& s) { later(h, s, 5); }, false, kMana},
        {"mana exactly the cost, in the air",
         [&](Hero& h, const SpellCase& s) {
             h.stats->OyuncuManasi = Cost(s.index);
             later(h, s, 6);
         },
         false, kNone},
        {"busy with a swing whose hit has not landed",
         [&](Hero& h, const SpellCase&) { h.actions->saldiriYapiliyorMu = true; }, false, kNone},
        {"busy with a swing whose hit has landed: cut",
         [&](Hero& h, const SpellCase&) {
             h.actions->saldiriYapiliyorMu = true;
             h.actions->slashEffect_1_Tetiklendi = true;
         },
         true, kNone},
        {"busy with another cast before its effect",
         [&](Hero& h, const SpellCase& s) {
             const SpellCase& other = kSpells[(s.index + 1) % 6];
             h.actions->*other.progress = true;
         },
         false, kNone},
        {"busy with another cast whose effect is out: cut",
         [&](Hero& h, const SpellCase& s) {
             const SpellCase& other = kSpells[(s.index + 1) % 6];
             h.actions->*other.progress = true;
             *h.actions->EffectRaisedFlag(other.name) = true;
         },
         true, kNone},
        {"free, at the unlock level with the mana of the cost",
         [&](Hero& h, const SpellCase& s) {
             h.stats->OyuncuLeveli = s.unlockLevel;
             h.stats->OyuncuManasi = Cost(s.index);
         },
         true, kNone},
    };
    for (const SpellCase& s : kSpells) {
        for (const Check& c : checks) {
            if (c.onlyStorm && s.index != 1) continue;
            SCOPED_TRACE(std::string(s.name) + ": " + c.what);
            Reset(h);
            c.setup(h, s);
            const float mana = h.stats->OyuncuManasi;
            (h.actions->*s.press)();
            EXPECT_EQ(h.actions->*s.request, c.accepted);
            EXPECT_EQ(h.actions->*s.progress, c.accepted || (c.onlyStorm && s.index == 1));
            EXPECT_EQ(h.stats->OyuncuManasi, mana) << "the press never spends";
            EXPECT_EQ(hud->YetersizManaText->enabled(), c.notice == kMana);
            EXPECT_EQ(hud->SkillHazirDegilText->enabled(), c.notice == kNotReady);
            EXPECT_EQ(hud->SkillZatenAktifText->enabled(), c.notice == kActive);
        }
    }
    // A press while mounted (not mounting) gets the hero off the mount and casts nothing.
    Reset(h);
    h.object->GetComponent<MountController>()->isMounted = true;
    h.actions->SpellButtonMeteor_OnClick();
    EXPECT_FALSE(h.actions->ozelSaldiri_5_YapilsinMi);
}

// Repeated presses while a notice shows do not restart it: it hides 2 s after the first.
TEST_F(CastingTest, NoticesNeverStack) {
    Hero h = MakeCaster();
    h.actions->meteorCdDemi = true;
    h.actions->cdMeteor = 100.f;
    for (int i = 0; i < 5; ++i) {
        h.actions->SpellButtonMeteor_OnClick();
        RunFor(0.3);
    }
    EXPECT_TRUE(hud->SkillHazirDegilText->enabled());
    RunFor(0.6);  // 2.1 s after the first press
    EXPECT_FALSE(hud->SkillHazirDegilText->enabled());
}

// Whichever way the effect moment comes (the clip's event, the 1.5 s fallback, the Meteor's 0.4 s
// timer, the cast-end event, the rescue), each cast raises its spell once.
TEST_F(CastingTest, EachCastRaisesItsEffectOnce) {
    struct Way {
        const char* what;
        const char* controller;
    };
    const Way ways[] = {{"the clip's event", "Caster"}, {"the fallback", "MuteCaster"}};
    for (const Way& w : ways) {
        for (const SpellCase& s : kSpells) {
            SCOPED_TRACE(std::string(w.what) + ": " + s.name);
            Rebuild();
            Hero h = MakeCaster(30, w.controller);
            const float start = static_cast<float>(Time::time);
            (h.actions->*s.press)();
            ASSERT_TRUE(h.actions->*s.request);
            RunFor(0.2);
            // Every other road to the effect, while the cast is current.
            h.actions->OnSkillEffectSpawn();
            RunFor(3.5);
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(raised[0].skillName, s.name);
            EXPECT_NEAR(raisedAt[0] - start, 0.2f, 0.05f) << "raised by the direct call, and never again";
        }
    }
}

// Without the direct call the clip's event or the fallback raise it, at their times.
TEST_F(CastingTest, EffectMomentComesFromTheClipOrTheFallback) {
    struct Way {
        const char* what;
        const char* controller;
        float expected;  // seconds after the press, Meteor aside
    };
    const Way ways[] = {{"the clip's event", "Caster", 0.45f * 1.2f}, {"the fallback", "MuteCaster", 1.5f}};
    for (const Way& w : ways) {
        for (const SpellCase& s : kSpells) {
            SCOPED_TRACE(std::string(w.what) + ": " + s.name);
            Rebuild();
            Hero h = MakeCaster(30, w.controller);
            const float start = static_cast<float>(Time::time);
            (h.actions->*s.press)();
            RunFor(3.5);
            h.actions->OnCastAnimationEnd();
            h.actions->HandleAnimationStateRescue();
            ASSERT_EQ(raised.size(), 1u);
            const float expected = s.index == 4 ? 0.4f : w.expected;
            EXPECT_NEAR(raisedAt[0] - start, expected, 0.12f);
        }
    }
}

// A cast whose clip never ends is freed after 3 s and the hero goes back to idle.
TEST_F(CastingTest, SafetyFreesAStuckCastAfterThreeSeconds) {
    Hero h = MakeCaster(30, "MuteCaster");
    h.actions->SpellButtonFireFissure_OnClick();
    RunFor(2.9);
    EXPECT_EQ(h.actions->currentActiveSkillName, "FireFissure");
    EXPECT_TRUE(h.actions->ozelSaldiri_3_YapiliyorMu);
    RunFor(0.4);
    EXPECT_TRUE(h.actions->currentActiveSkillName.empty());
    EXPECT_FALSE(h.actions->ozelSaldiri_3_YapiliyorMu);
    RunFor(0.3);
    EXPECT_TRUE(h.InState("IDLE"));
}

TEST_F(CastingTest, TheRecordCarriesTheCastToEveryListenerOnceInOrder) {
    Hero h = MakeCaster();
    Object* enemy = Object::Create("Wolf");
    enemy->transform().SetPosition({0.f, 0.f, 5.f});
    h.actions->suAnkiDusman = enemy;
    h.object->transform().SetPosition({2.f, 0.f, 3.f});
    std::vector<std::string> order;
    Object* second = Object::Create("Second");
    SkillEvents::AddListener(second, [&](const SkillEventData&) { order.push_back("second"); });
    SkillEvents::AddListener(second, [&](const SkillEventData&) { order.push_back("second again"); });  // replaces
    SkillEvents::RemoveListener(Object::Create("NeverListened"));

    h.actions->currentActiveSkillName = "IceArrow";
    h.actions->OnSkillEffectSpawn();
    ASSERT_EQ(raised.size(), 1u);
    const SkillEventData& d = raised[0];
    EXPECT_EQ(d.skillName, "IceArrow");
    EXPECT_NEAR(glm::distance(d.playerPosition, h.position()), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(d.playerForward, h.object->transform().forward()), 0.f, 1e-4f);
    EXPECT_EQ(d.enemyTarget.Get(), enemy);
    EXPECT_EQ(d.skillSlotIndex, -1);
    EXPECT_EQ(order, std::vector<std::string>{"second again"});

    SkillEvents::RemoveListener(second);
    h.actions->suAnkiDusman.Reset();
    h.actions->skillEffect_IceArrow_Tetiklendi = false;
    h.actions->OnSkillEffectSpawn();
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_FALSE(raised[1].enemyTarget);
    EXPECT_EQ(order.size(), 1u);
}

// What each record does to mana, cooldown flags and live flags; unknown names change nothing.
TEST_F(CastingTest, DispatchChargesManaAtTheEffectAndRaisesTheCooldown) {
    struct Case {
        const char* name;
        int records;
        float manaSpent;  // in units of the spell's level-1 cost
        int costIndex;
        bool OyuncuMekanikleriUI::*cooldown;
        bool SkillBuyuEfektiKontrol::*live;
    };
    const Case cases[] = {
        {"Healing", 1, 0, 0, &OyuncuMekanikleriUI::healCdDemi, &SkillBuyuEfektiKontrol::efektOzelSaldiri_1_OlustuMu},
        {"ThunderStorm", 1, 1, 1, nullptr, &SkillBuyuEfektiKontrol::efektOzelSaldiri_2_1_OlustuMu},
        {"FireFissure", 1, 1, 2, &OyuncuMekanikleriUI::fireFissureCdDemi,
         &SkillBuyuEfektiKontrol::efektOzelSaldiri_3_OlustuMu},
        {"IceArrow", 2, 1, 3, &OyuncuMekanikleriUI::buzOkuCdDemi, nullptr},
        {"Meteor", 2, 2, 4, &OyuncuMekanikleriUI::meteorCdDemi, nullptr},
        {"FirePhoenix", 1, 1, 5, &OyuncuMekanikleriUI::firePhoenixCdDemi, nullptr},
        {"FlameSprint", 1, 0, 8, nullptr, nullptr},
        {"MagicShield", 1, 0, 7, nullptr, nullptr},
        {"BuyuluKanat", 1, 0, 9, nullptr, nullptr},
        {"HolyPower", 1, 0, 9, nullptr, nullptr},
        {"", 1, 0, 0, nullptr, nullptr},
    };
    Hero h = MakeCaster();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.actions->healCdDemi = h.actions->fireFissureCdDemi = h.actions->buzOkuCdDemi = false;
        h.actions->meteorCdDemi = h.actions->firePhoenixCdDemi = false;
        h.stats->OyuncuManasi = 5.f;  // below every cost: the charge is neither checked nor floored
        for (int i = 0; i < c.records; ++i)
            SkillEvents::TriggerSkillEffectSpawn(SkillEventData(c.name, Vec3::zero, Vec3::forward, nullptr, -1));
        EXPECT_FLOAT_EQ(h.stats->OyuncuManasi, 5.f - c.manaSpent * Cost(c.costIndex));
        if (c.cooldown) {
            EXPECT_TRUE(h.actions->*c.cooldown);
        }
        if (c.live) {
            EXPECT_TRUE(effects->*c.live);
        }
        RunFor(3.1);
        if (c.live) {
            EXPECT_FALSE(effects->*c.live) << "live flags are timed";
        }
    }
    // The storm's lingering phase follows its first 1.5 s.
    EXPECT_TRUE(effects->efektOzelSaldiri_2_2_OlustuMu);
}

// Mana is compared at the press and spent where the effect spawns.
TEST_F(CastingTest, ManaIsSpentWhenTheEffectSpawnsNotAtThePress) {
    Hero h = MakeCaster();
    h.stats->OyuncuManasi = Cost(4);
    h.actions->SpellButtonMeteor_OnClick();
    EXPECT_FLOAT_EQ(h.stats->OyuncuManasi, Cost(4));
    RunFor(0.35);
    EXPECT_FLOAT_EQ(h.stats->OyuncuManasi, Cost(4));
    RunFor(0.1);
    EXPECT_NEAR(h.stats->OyuncuManasi, 0.f, 0.5f);
    EXPECT_TRUE(h.actions->meteorCdDemi);
}

// A cooldown text shows its whole seconds, rewritten only when they change; the overlay drains
// linearly; nothing moves while the game stands still.
TEST_F(CastingTest, CooldownsCountDownDrainAndStandStillWhenPaused) {
    Hero h = MakeCaster();
    Image* overlay = h.actions->cdPerdeleri[0].Get();
    Text* seconds = h.actions->cdler[0].Get();
    h.actions->healCdDemi = true;
    std::vector<std::string> shown;
    Step();
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_TRUE(seconds->gameObject()->activeSelf());
    shown.push_back(seconds->text);
    for (int f = 0; f < 120; ++f) {
        Step();
        if (shown.back() != seconds->text) shown.push_back(seconds->text);
    }
    EXPECT_NEAR(overlay->fillAmount(), (5.f - 121.f / 60.f) / 5.f, 1e-3f);
    Time::timeScale = 0.f;
    const std::string frozen = seconds->text;
    const float fill = overlay->fillAmount();
    RunFor(2.0);
    EXPECT_EQ(seconds->text, frozen);
    EXPECT_FLOAT_EQ(overlay->fillAmount(), fill);
    Time::timeScale = 1.f;
    while (h.actions->healCdDemi) {
        if (shown.back() != seconds->text) shown.push_back(seconds->text);
        Step();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    EXPECT_FALSE(seconds->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(h.actions->cdHeal, 5.f);

    // The storm's overlay is tinted and drains over 20 s; the wings' stays full until 10 s are left.
    h.actions->yildirimCdDemi = true;
    h.actions->cdYildirim = 20.f;
    h.actions->buyuluKanatCdDemi = true;
    h.actions->cdBuyuluKanat = 60.f;
    RunFor(10.0);
    Image* storm = h.actions->cdPerdeleri[1].Get();
    EXPECT_EQ(storm->color, Color(1.f, 0.3f, 0.3f, 0.6f));
    EXPECT_NEAR(storm->fillAmount(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(h.actions->cdPerdeleri[9]->fillAmount(), 1.f);
    RunFor(45.0);
    EXPECT_NEAR(h.actions->cdPerdeleri[9]->fillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(h.actions->cdler[9]->text, "5");
}

// The storm's cooldown starts with its cast; its lingering effect ends 9.5 s after.
TEST_F(CastingTest, TheStormCoolsDownFromItsCastAndEndsAfterNineAndAHalfSeconds) {
    Hero h = MakeCaster();
    h.actions->SpellButtonThunderstorm_OnClick();
    Step();
    EXPECT_TRUE(h.actions->yildirimCdDemi);
    EXPECT_TRUE(h.actions->thunderStormEfektiAktif);
    RunFor(9.3);
    EXPECT_TRUE(effects->efektOzelSaldiri_2_2_OlustuMu);
    RunFor(0.3);
    EXPECT_FALSE(h.actions->thunderStormEfektiAktif);
    EXPECT_FALSE(effects->efektOzelSaldiri_2_2_OlustuMu);
    // A second press while its cooldown runs is told it is not ready.
    h.actions->SpellButtonThunderstorm_OnClick();
    EXPECT_TRUE(hud->SkillHazirDegilText->enabled());
}

}  // namespace
