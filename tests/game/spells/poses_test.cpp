// The poses that outlast a press: the keyboard jump, the block pose on the model's clip player and
// the death pose, with what death and respawn do to them.
#include "engine/anim/Animation.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "tests/game/spells/SpellWorld.h"

using namespace engine;
using spell_testing::Hero;

namespace {

class PosesTest : public spell_testing::SpellWorld {
protected:
    AnimationState* GiveBlockClip(Hero& h) {
        Object* model = Object::Create("Model", &h.object->transform());
        auto* clips = model->AddComponent<Animation>();
        clips->playAutomatically = false;
        clips->clips.push_back(AnimationClip{"block", 0.45f, WrapMode::ClampForever, {}});
        Step();
        return clips->GetState("block");
    }
    void TapKey(KeyCode k) {
        Input::KeyDown(k);
        Step();
        Input::KeyUp(k);
        Step();
    }
};

TEST_F(PosesTest, SpaceJumpsForItsStaminaAndNotWithout) {
    Hero h = MakeCaster();
    struct Case {
        float stamina;
        bool jumps;
    } const cases[] = {{4.9f, false}, {5.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        h.actions->ilkZiplamaYapilsinMi = h.actions->ilkZiplamaAktifMi = false;
        hud->yetersizStaminaText->SetEnabled(false);
        Frames(2);
        h.stats->OyuncuStaminasi = c.stamina;
        Input::KeyDown(KeyCode::Space);
        Step();
        Input::KeyUp(KeyCode::Space);
        EXPECT_EQ(h.actions->ilkZiplamaYapilsinMi || h.actions->ilkZiplamaYapildiMi, c.jumps);
        EXPECT_EQ(hud->yetersizStaminaText->enabled(), !c.jumps);
        if (c.jumps) {
            EXPECT_NEAR(h.stats->OyuncuStaminasi, 0.f, 0.2f);
        }
        RunFor(1.6);
        EXPECT_FALSE(h.actions->ilkZiplamaYapilsinMi) << "the jump phase never outlasts 1.4 s";
    }
}

TEST_F(PosesTest, BlockRisesHoldsSwaysAndLowers) {
    Hero h = MakeCaster();
    AnimationState* block = GiveBlockClip(h);
    ASSERT_NE(block, nullptr);

    // Released before the held pose: lowered again over as long as it was raised.
    h.actions->BtnKalkanTut_Down();
    RunFor(0.2);
    EXPECT_FALSE(h.actions->blokIdleDami);
    h.actions->BtnKalkanTut_Up();
    Frames(2);
    EXPECT_FALSE(h.actions->bloklasinMi);
    EXPECT_TRUE(h.actions->blokluyorMuydu);
    EXPECT_LT(block->speed, 0.f);
    RunFor(0.25);
    EXPECT_FALSE(h.actions->blokluyorMuydu);

    // Held past 0.3 s: the held pose sways and the hero stops choosing locomotion.
    h.actions->BtnKalkanTut_Down();
    RunFor(0.35);
    EXPECT_TRUE(h.actions->blokIdleDami);
    bool back = false, forth = false;
    for (int f = 0; f < 20; ++f) {
        Step();
        back |= block->speed == -0.01f;
        forth |= block->speed == 0.01f;
    }
    EXPECT_TRUE(back && forth) << "the held pose sways both ways every 0.1 s";
    h.actions->BtnKalkanTut_Up();
    Frames(2);
    EXPECT_FALSE(h.actions->blokIdleDami);
    RunFor(0.4);
    EXPECT_TRUE(h.actions->blokluyorMuydu) << "lowering from the held pose takes 0.45 s";
    RunFor(0.1);
    EXPECT_FALSE(h.actions->blokluyorMuydu);
    EXPECT_FALSE(h.object->GetComponentInChildren<Animation>()->IsPlaying("block"));

    // The keyboard's F does the same.
    Input::KeyDown(KeyCode::F);
    RunFor(0.4);
    EXPECT_TRUE(h.actions->blokIdleDami);
    Input::KeyUp(KeyCode::F);
    Frames(2);
    EXPECT_FALSE(h.actions->bloklasinMi);
}

// Death plays the pose and freezes it at 4.6 s, hiding the storm's cooldown meanwhile; after a
// respawn the next death plays it again.
TEST_F(PosesTest, DeathPoseFreezesAndPlaysAgainAfterARespawn) {
    Hero h = MakeCaster();
    h.actions->yildirimCdDemi = true;
    h.actions->cdYildirim = 20.f;
    Step();
    ASSERT_TRUE(h.actions->cdPerdeleri[1]->gameObject()->activeSelf());
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        h.stats->OyuncuCani = 0.f;
        Frames(2);
        EXPECT_TRUE(h.InState("DEATH"));
        EXPECT_FALSE(h.actions->cdPerdeleri[1]->gameObject()->activeSelf());
        EXPECT_FALSE(h.actions->cdler[1]->gameObject()->activeSelf());
        RunFor(4.5);
        EXPECT_FALSE(h.actions->yereYigildiMi);
        EXPECT_GT(h.animator->speed, 0.f);
        RunFor(0.2);
        EXPECT_TRUE(h.actions->yereYigildiMi);
        EXPECT_EQ(h.animator->speed, 0.f);
        h.stats->BtnRespawn_OnClick();
        EXPECT_FALSE(h.actions->yereYigildiMi);
        EXPECT_EQ(h.actions->olmeSayaci, 0.f);
        RunFor(3.5);  // the loader
        EXPECT_FALSE(h.stats->olduMu);
    }
}

}  // namespace
