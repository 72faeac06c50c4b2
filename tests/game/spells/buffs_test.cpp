// The buff spells (fire sword, magic shield, wings) taken at the press for mana, their 10 s and
// their cooldowns; the heal applier's one heal per effect; the wings' regeneration and visual; the
// flame sprint with its stamina, trail and overlay; the shield sphere's fade.
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "game/player/KanatKontrol.h"
#include "game/player/OyuncuBlokKontrol.h"
#include "game/player/OyuncuBuffKontrol.h"
#include "game/shell/WarningUI.h"
#include "game/shell/ZirhKuresiKontrol.h"
#include "tests/game/spells/SpellWorld.h"

using namespace engine;
using spell_testing::Hero;

namespace {

// Tests here drive the hero through its button handlers or by setting its flags directly, let game
// time pass with Step, Frames or RunFor, then read stats, flags and HUD objects. The waits within
// a test add up, so changing one RunFor shifts the moment of every later check.
class BuffsTest : public spell_testing::SpellWorld {
protected:
    // A renderer with a material of its own, as the wings mesh and the shield sphere have.
    MeshRenderer* Visual(Hero& h, const char* name) {
        // Parented to the hero, so the visual belongs to his hierarchy like the wings and the
        // sphere it stands in for.
        Object* o = Object::Create(name, &h.object->transform());
        auto* r = o->AddComponent<MeshRenderer>();
        r->sharedMaterials = {std::make_shared<Material>()};
        return r;
    }
};

TEST_F(BuffsTest, BuffsLastTenSecondsThenCoolDown) {
    struct Case {
        const char* name;
        void (OyuncuMekanikleriUI::*press)();
        // Member pointers let one loop body press, then read the flags of, three unrelated buffs.
        bool OyuncuMekanikleriUI::*active;
        bool OyuncuMekanikleriUI::*cooldown;
        int index;
        float cooldownSeconds;
    } const cases[] = {
        {"FireSword", &OyuncuMekanikleriUI::SpellButtonFireSword_OnClick, &OyuncuMekanikleriUI::silahEnchantiAktifMi,
         &OyuncuMekanikleriUI::fireSwordCdDemi, 6, 8.f},
        {"MagicShield", &OyuncuMekanikleriUI::SpellButtonMagicShield_OnClick, &OyuncuMekanikleriUI::zirhKuresiAktifMi,
         &OyuncuMekanikleriUI::magicShieldCdDemi, 7, 10.f},
        {"Wings", &OyuncuMekanikleriUI::SpellButtonHolyPower, &OyuncuMekanikleriUI::buyuluKanatAktifMi,
         &OyuncuMekanikleriUI::buyuluKanatCdDemi, 9, 60.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps one buff's mana, notices and cooldown out of the next.
        Rebuild();
        Hero h = MakeCaster();
        // Exactly the cost is enough, and is taken at once.
        h.stats->OyuncuManasi = Cost(c.index);
        (h.actions->*c.press)();
        EXPECT_TRUE(h.actions->*c.active);
        EXPECT_FLOAT_EQ(h.stats->OyuncuManasi, 0.f);
        // Pressed again while active: the already-active notice.
        h.stats->OyuncuManasi = 1000.f;
        (h.actions->*c.press)();
        // Mana was raised to 1000 before this press, so a shortage cannot be what refuses it.
        EXPECT_TRUE(hud->SkillZatenAktifText->enabled());
        RunFor(9.9);
        EXPECT_TRUE(h.actions->*c.active);
        // 9.9 s plus 0.2 s brackets the 10 s end: still active at 9.9, over and cooling at 10.1.
        RunFor(0.2);
        EXPECT_FALSE(h.actions->*c.active);
        EXPECT_TRUE(h.actions->*c.cooldown);
        RunFor(1.0);
        (h.actions->*c.press)();
        EXPECT_TRUE(hud->SkillHazirDegilText->enabled()) << "the cooldown runs";
        EXPECT_FALSE(h.actions->*c.active);
        // The cooldown began at about 10 s and this wait starts at 11.1 s, so it ends some 1.1 s
        // after the cooldown does. For the fire sword that is 19.1 s against 18 s.
        RunFor(c.cooldownSeconds);
        EXPECT_FALSE(h.actions->*c.cooldown);
        (h.actions->*c.press)();
        EXPECT_TRUE(h.actions->*c.active) << "ready again after duration + cooldown";
    }
}

TEST_F(BuffsTest, WingsRegenerateAndShowThenFade) {
    Hero h = MakeCaster();
    MeshRenderer* wings = Visual(h, "Wings");
    auto* visual = wings->gameObject()->AddComponent<KanatKontrol>();
    visual->Player = h.object;
    Step();
    // Maximum 200 with health at 20 leaves room for the gain, which a nearly full hero would have
    // cut short.
    h.stats->OyuncuAzamiCani = 200.f;
    h.stats->OyuncuCani = 20.f;
    h.stats->canYenilemeKatsayisi = 0.f;
    h.stats->staminaYenilemeKatsayisi = 0.f;
    h.stats->OyuncuStaminasi = 0.f;
    // What the hero regains by himself in a second, then with the wings.
    RunFor(1.0);
    // This baseline is subtracted from the second measurement, so the checks see only what the
    // wings add.
    const float ownStamina = h.stats->OyuncuStaminasi, ownHealth = h.stats->OyuncuCani - 20.f;
    h.stats->OyuncuStaminasi = 0.f;
    h.stats->OyuncuCani = 20.f;
    h.actions->SpellButtonHolyPower();
    ASSERT_TRUE(h.actions->buyuluKanatAktifMi);
    // Emptied after the press, which needs mana to succeed; the reading a second later is then
    // purely what was regained.
    h.stats->OyuncuManasi = 0.f;
    RunFor(1.0);
    // A tenth of the maximum health and mana a second, a fifth of the stamina.
    EXPECT_NEAR(h.stats->OyuncuCani - ownHealth, 20.f + 20.f, 0.7f);
    EXPECT_NEAR(h.stats->OyuncuManasi, 100.f, 2.f);
    EXPECT_NEAR(h.stats->OyuncuStaminasi - ownStamina, 20.f, 0.5f);
    EXPECT_TRUE(wings->enabled());
    RunFor(1.5);
    // 2.5 s after the press, so the 2 s fade has finished and the intensity rests at its full
    // value of 2.
    EXPECT_NEAR(wings->material()->GetFloat("_wing_intensity"), 2.f, 0.05f) << "fades in over 2 s";
    RunFor(8.0);
    EXPECT_FALSE(h.actions->buyuluKanatAktifMi);
    // The wings ended at about 10 s and this reaches 12.7 s, past the 2 s fade-out.
    RunFor(2.2);
    EXPECT_FALSE(wings->enabled()) << "faded out over 2 s and hidden";
}

TEST_F(BuffsTest, OneHealingEffectHealsOnce) {
    Hero h = MakeCaster();
    h.object->AddComponent<OyuncuBuffKontrol>();
    // The level-1 power is 30, which gives the steps 100 to 130 to 160 below.
    book->healSkillPowerlari = spell_testing::Table(30.f, 6.f);
    h.stats->OyuncuAzamiCani = 500.f;
    h.stats->OyuncuCani = 100.f;
    // With natural regeneration off, the health can be compared exactly.
    h.stats->canYenilemeKatsayisi = 0.f;
    Step();
    // Raising the flag by hand skips the press and the cast event, so the mana checked below is
    // charged by the heal itself. The flag stays up for many frames, yet only one heal may land.
    effects->efektOzelSaldiri_1_OlustuMu = true;  // the heal aura's 1.5 s
    RunFor(1.5);
    effects->efektOzelSaldiri_1_OlustuMu = false;
    EXPECT_FLOAT_EQ(h.stats->OyuncuCani, 130.f);
    EXPECT_FLOAT_EQ(h.stats->OyuncuManasi, 1000.f - Cost(0)) << "the heal pays its mana";
    // The flag has to be seen down before it rises again, otherwise the second heal would count as
    // part of the first.
    RunFor(1.0);
    effects->efektOzelSaldiri_1_OlustuMu = true;  // the next cast, re-armed
    Step();
    EXPECT_FLOAT_EQ(h.stats->OyuncuCani, 160.f);
}

TEST_F(BuffsTest, FlameSprintCostsFortyRunsFiveSecondsAndLaysItsTrailOnlyWhileMoving) {
    Hero h = MakeCaster();
    WarningUI* toast = Toast();
    auto* overlay = Object::Create("SprintPerde", &hud->transform())->AddComponent<Image>();
    auto* text = Object::Create("SprintText", &hud->transform())->AddComponent<Text>();
    h.actions->sprintCooldownPerde = overlay;
    h.actions->sprintCooldownText = text;
    Step();
    h.stats->staminaYenilemeKatsayisi = 0.f;
    // Just under the cost of 40, so the press must be refused; exactly 40 is accepted below and
    // leaves 0.
    h.stats->OyuncuStaminasi = 39.9f;
    h.actions->SpellButtonFlameSprintDown();
    EXPECT_FALSE(h.actions->sprintAktif);
    EXPECT_EQ(toast->warningText->text, "Not enough stamina!");

    h.stats->OyuncuStaminasi = 40.f;
    h.actions->SpellButtonFlameSprintDown();
    h.actions->SpellButtonFlameSprintUp();  // releasing never ends it
    ASSERT_TRUE(h.actions->sprintAktif);
    EXPECT_TRUE(h.actions->yetenekHizliKossunMu);
    EXPECT_FLOAT_EQ(h.stats->OyuncuStaminasi, 0.f);
    // Standing still lays nothing; moving lays a piece every 0.15 s.
    RunFor(1.1);
    EXPECT_EQ(raised.size(), 0u);
    // 1.1 s into the 5 s sprint 3.9 s remain, and the text rounds up to 4.
    EXPECT_EQ(text->text, "4");
    TouchControls::HoldAxis("Joystick", 0.f, 1.f, 1.2f);
    RunFor(1.2);
    TouchControls::ReleaseAxis("Joystick");
    // 1.2 s of movement at one piece per 0.15 s gives at most 8; the lower bound leaves room for
    // getting under way.
    ASSERT_GE(raised.size(), 6u);
    EXPECT_LE(raised.size(), 8u);
    EXPECT_EQ(raised[0].skillName, "FlameSprint");
    EXPECT_EQ(raised[0].skillSlotIndex, 8);
    // 1.1 + 1.2 + 2.9 is 5.2 s, just past the sprint's 5 s.
    RunFor(2.9);
    EXPECT_FALSE(h.actions->sprintAktif);
    EXPECT_TRUE(h.actions->sprintCooldownda);
    EXPECT_FALSE(h.actions->yetenekHizliKossunMu);
    // The cooldown tells its remaining seconds to one decimal.
    RunFor(1.6);
    // Plenty of stamina, so only the cooldown can refuse this press.
    h.stats->OyuncuStaminasi = 100.f;
    h.actions->SpellButtonFlameSprintDown();
    // The press comes 6.8 s after the start, 1.8 s into a 5 s cooldown, which leaves 3.2 s. The
    // overlay text shows the same time rounded up to 4.
    EXPECT_EQ(toast->warningText->text, "Sprint on cooldown! (3.2s)");
    EXPECT_EQ(text->text, "4");
    RunFor(3.3);
    EXPECT_FALSE(h.actions->sprintCooldownda);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

TEST_F(BuffsTest, ShieldSphereFadesWithTheShield) {
    Hero h = MakeCaster();
    MeshRenderer* sphere = Visual(h, "ZirhKuresi");
    sphere->material()->SetFloat("_TintStrength", 1.f);
    sphere->material()->SetFloat("_CoreStrength", 1.f);
    auto* fade = sphere->gameObject()->AddComponent<ZirhKuresiKontrol>();
    fade->Player = h.object;
    Frames(2);
    EXPECT_FALSE(sphere->enabled()) << "hidden by the second frame without the shield";
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlainStore::GetInt("secilenZirhKuresi", -1), 0);
    // Set directly, so no button press or mana is involved and the test decides when the shield
    // drops.
    h.actions->zirhKuresiAktifMi = true;
    RunFor(1.0);
    EXPECT_TRUE(sphere->enabled());
    EXPECT_GT(sphere->material()->GetFloat("_TintStrength"), 0.5f);
    RunFor(3.0);
    // After 4 s the strength has settled at 2.5, not at the 1 the material was given above.
    EXPECT_NEAR(sphere->material()->GetFloat("_TintStrength"), 2.5f, 0.05f);
    h.actions->zirhKuresiAktifMi = false;
    RunFor(3.0);
    EXPECT_FALSE(sphere->enabled());
}

TEST_F(BuffsTest, BlockShieldShowsWhileBlocking) {
    Hero h = MakeCaster();
    Object* holder = Object::Create("BlokKontrol", &h.object->transform());
    Object* shield = Object::Create("Shield", &holder->transform());
    // The component is handed only the player, so it has to find the shield among its own
    // children; the child is therefore created first.
    holder->AddComponent<OyuncuBlokKontrol>()->Player = h.object;
    Step();
    EXPECT_FALSE(shield->activeSelf());
    h.actions->bloklasinMi = true;
    Step();
    EXPECT_TRUE(shield->activeSelf());
}

}  // namespace
