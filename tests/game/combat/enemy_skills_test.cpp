// Enemy skills and their projectiles: the skill hit on the player, choosing and casting a skill,
// the cast's safety end, projectiles and the black hole.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/BlackHoleEffect.h"
#include "game/combat/EnemyProjectile.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"
#include "tests/support/TestWorld.h"

namespace {

using SkillType = EnemySkillData::SkillType;
using engine::Vector3;

// These tests drive enemy skills from the cast through to what reaches the player. The fixture
// builds a player with health, block and movement components and registers it with the
// GameManager. The casting tests then wrap skill data in slots, hand them to a fresh caster and
// step the cast by hand: TryUseSkill or StartSkillCast opens it, TriggerSkillEffect delivers it.
// That is needed because the cast clip carries no events of its own. Results are read from the
// player's health and status timers and from the caster's cooldowns.
std::shared_ptr<EnemySkillData> Skill(SkillType type, float damage = 20.f) {
    auto d = std::make_shared<EnemySkillData>();
    d->skillType = type;
    d->damage = damage;
    return d;
}

class EnemySkills : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        player = engine::Object::Create("Player");
        player->tag = "Player";
        auto* body = player->AddComponent<engine::CharacterController>();
        body->center = Vector3(0.f, 1.f, 0.f);
        stats = player->AddComponent<OyuncuUI>();
        player->AddComponent<OyuncuMekanikleriUI>();
        movement = player->AddComponent<OyuncuHareket>();
        auto* hub = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;
        Frames(2);
        // Set after the two frames, so nothing the components do while starting up can replace
        // these values.
        stats->OyuncuAzamiCani = stats->OyuncuCani = 1000.f;
        // With a zero factor health does not creep back, so the tests can compare it to a
        // thousandth.
        stats->canYenilemeKatsayisi = 0.f;
    }
    // An enemy at `at` with the given slots, a cast clip of `clipLength` s (none for 0) and no events.
    EnemySkillController* MakeCaster(const Vector3& at, std::vector<EnemySkillConfig> slots, float clipLength = 1.f) {
        engine::Object* e = engine::Object::Create("Caster");
        e->transform().SetPosition(at);
        auto* h = e->AddComponent<HasarVer>();
        h->Can = h->azamiCan = 100.f;
        // A clip length of 0 leaves the caster without any Animation component, not with an empty
        // clip.
        if (clipLength > 0.f) {
            auto* anim = e->AddComponent<engine::Animation>();
            anim->clips.push_back({"Cast", clipLength, engine::WrapMode::Once, {}});
        }
        auto* c = e->AddComponent<EnemySkillController>();
        // The slots go in before the first step, so the controller's first frame already sees
        // them.
        c->skills = std::move(slots);
        Step();
        return c;
    }
    static EnemySkillConfig Slot(std::shared_ptr<EnemySkillData> d) {
        EnemySkillConfig c;
        c.skillData = std::move(d);
        // Must match the clip name pushed in MakeCaster, or the cast has no clip to play.
        c.castAnimationName = "Cast";
        return c;
    }
    engine::Object* player = nullptr;
    OyuncuUI* stats = nullptr;
    OyuncuHareket* movement = nullptr;
};

TEST_F(EnemySkills, TheSkillHitIsSoftenedByDefenceAndTalentsNeverBelowAFifth) {
    struct Case {
        float damage, defence, reduction, expected;
    };
    // The expected values fit a loss of 1% per 2 points of defence, with the talent reduction
    // applied to what remains: 50 at defence 60 and reduction 20 gives 50 x 0.7 = 35, then 35 x
    // 0.8 = 28. Defence 200 and 300 both stop at a fifth, 20 to 4. A negative reduction must not
    // raise the damage.
    const Case cases[] = {{20, 40, 0, 16},  {20, 200, 0, 4}, {20, 300, 0, 4},   {20, 0, 10, 18}, {20, 40, 50, 8},
                          {20, 0, -20, 20}, {0, 0, 0, 0},    {50, 100, 20, 20}, {50, 60, 20, 28}};
    for (const Case& c : cases)
        EXPECT_NEAR(EnemySkillController::SkillHitDamage(c.damage, c.defence, c.reduction), c.expected, 1e-4f)
            << c.damage << " at defence " << c.defence << ", reduction " << c.reduction;
}

TEST_F(EnemySkills, SlotsAreTriedInOrderWithinTheirRanges) {
    struct Case {
        const char* name;
        SkillType first, second;
        float distance;
        int expectedSlot;  // -1: no cast
    };
    // The 6 m limit of a knockback is inclusive: 6.0 still takes slot 0, while 6.1 falls through
    // to slot 1. In the last case 15.5 m lies just past the 15 m given to the first slot, and the
    // second must refuse as well.
    const Case cases[] = {
        {"knockback at 6 m", SkillType::Knockback, SkillType::Damage, 6.f, 0},
        {"knockback out of reach at 6.1 m, damage next", SkillType::Knockback, SkillType::Damage, 6.1f, 1},
        {"both ready: the earlier one", SkillType::Damage, SkillType::Slow, 5.f, 0},
        {"beyond every cast range", SkillType::Damage, SkillType::Slow, 15.5f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = Skill(c.first);
        first->castRange = 30.f;  // a knockback ignores it
        if (c.first != SkillType::Knockback) first->castRange = 15.f;
        EnemySkillController* caster = MakeCaster(player->transform().position() + Vector3(0.f, 0.f, c.distance),
                                                  {Slot(first), Slot(Skill(c.second))});
        bool started = caster->TryUseSkill(player);
        EXPECT_EQ(started, c.expectedSlot >= 0);
        EXPECT_EQ(caster->currentCastingSkill, c.expectedSlot);
        // The caster is removed and a frame run before the next case, so casters do not pile up
        // around the shared player.
        engine::Destroy(caster->gameObject());
        Step();
    }
}

TEST_F(EnemySkills, NoSkillIsChosenUntilTwoSecondsAfterAnEffect) {
    auto first = Skill(SkillType::Damage, 0.f);
    // Long enough to outlast the two-second pause, so the second attempt has to pass over this
    // slot.
    first->cooldown = 10.f;
    EnemySkillController* caster =
        MakeCaster(Vector3(0.f, 0.f, 4.f), {Slot(first), Slot(Skill(SkillType::Damage, 0.f))});
    ASSERT_TRUE(caster->TryUseSkill(player));
    caster->TriggerSkillEffect();
    // Ends the cast, so the refusal at 1.9 s comes from the pause after the effect and not from a
    // cast still running.
    caster->FinishSkillCast();
    RunFor(1.9);
    EXPECT_FALSE(caster->TryUseSkill(player));
    // Now 2.1 s after the effect: the shared pause is over, but the first slot has about 7.9 of
    // its 10 s left.
    RunFor(0.2);
    ASSERT_TRUE(caster->TryUseSkill(player));
    EXPECT_EQ(caster->currentCastingSkill, 1);  // the first still cools down
}

TEST_F(EnemySkills, ACastWhoseClipNeverCallsBackEndsWithAWarningAndTheBaseCooldown) {
    auto d = Skill(SkillType::Damage);
    d->cooldown = 4.f;
    EnemySkillConfig slot = Slot(d);
    slot.overrideStats = true;
    slot.overrideCooldown = 1.f;  // not used by the forced end
    EnemySkillController* caster = MakeCaster(Vector3(0.f, 0.f, 4.f), {slot}, 1.2f);
    ASSERT_TRUE(caster->TryUseSkill(player));
    // The forced end comes a little after the clip: still casting at 1.25 s for a 1.2 s clip,
    // finished by 1.35 s.
    RunFor(1.25);
    EXPECT_TRUE(caster->isCastingSkill);
    RunFor(0.1);
    EXPECT_FALSE(caster->isCastingSkill);
    EXPECT_TRUE(
        engine::Log::Contains("[EnemySkillController] Caster düşmanının 'Cast' animasyonunda Animation Event "
                              "tamamen eksik!"));
    // The tolerance covers the time the cooldown has already run, at most the 0.1 s since the
    // previous check.
    EXPECT_NEAR(caster->cooldownTimers[d.get()], 4.f, 0.1f);
}

TEST_F(EnemySkills, AKnockbackPushesInFullAndAHealPicksTheMostWounded) {
    auto knock = Skill(SkillType::Knockback, 12.f);
    knock->knockbackForce = 15.f;
    EnemySkillController* caster = MakeCaster(Vector3(0.f, 0.f, -6.4f), {Slot(knock)});
    // At 6.4 m TryUseSkill would refuse a knockback, so the cast is started directly. The caster
    // stands on the negative z side, which makes the push positive.
    caster->StartSkillCast(0, player);
    caster->TriggerSkillEffect();
    EXPECT_NEAR(movement->knockbackVelocity.z, 15.f, 1e-3f);
    EXPECT_NEAR(stats->OyuncuCani, 988.f, 1e-3f);  // no defence, no floor: the blow itself

    auto heal = Skill(SkillType::Heal);
    heal->healAmount = 50.f;
    heal->requiresLineOfSight = false;
    // The allies will stand 2 m to either side of the healer, so distance cannot decide between
    // them.
    EnemySkillController* healer = MakeCaster(Vector3(30.f, 0.f, 0.f), {Slot(heal)});
    auto wounded = [&](float x, float share) {
        engine::Object* o = engine::Object::Create("Ally");
        o->transform().SetPosition(Vector3(x, 0.f, 0.f));
        o->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* h = o->AddComponent<HasarVer>();
        h->azamiCan = 100.f;
        h->Can = share * 100.f;
        return h;
    };
    HasarVer* at60 = wounded(32.f, 0.6f);
    HasarVer* at40 = wounded(28.f, 0.4f);
    Step();
    // Health is written again after the first frame, so start-up cannot disturb the numbers the
    // choice rests on. The healer is at full health and so is no candidate for the most wounded.
    at60->Can = 60.f;
    at40->Can = 40.f;
    healer->hasarVer->Can = 100.f;
    // The player is passed in, yet a heal must replace it with an ally as the target.
    ASSERT_TRUE(healer->TryUseSkill(player));
    EXPECT_EQ(healer->currentTarget.Get(), at40->gameObject());
    healer->TriggerSkillEffect();
    // 40 + 50 = 90, which stays below the ally's maximum of 100, so no cap is involved.
    EXPECT_FLOAT_EQ(at40->Can, 90.f);
}

TEST_F(EnemySkills, AProjectileHurtsBurnsOrSlowsThePlayerAndGoesBackToThePool) {
    struct Case {
        SkillType type;
        float damage;
        bool burns, slows;
    };
    // The last case shows that a slow projectile without damage leaves no slow behind either.
    for (const Case c : {Case{SkillType::Damage, 20.f, true, false}, Case{SkillType::Slow, 20.f, false, true},
                         Case{SkillType::Slow, 0.f, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The player is shared by the three rounds, so health and status effects are cleared
        // before each one.
        stats->OyuncuCani = 1000.f;
        movement->ResetStatusEffects();
        auto d = Skill(c.type, c.damage);
        d->projectilePrefab.path = "fx/EnemyFireball";
        d->projectileSpeed = 20.f;
        EnemySkillController* caster = MakeCaster(Vector3(0.f, 0.f, 8.f), {Slot(d)});
        caster->StartSkillCast(0, player);
        caster->TriggerSkillEffect();
        // 8 m at 20 m/s takes about 0.4 s, so the hit is well past when health is read.
        RunFor(1.0);
        EXPECT_NEAR(stats->OyuncuCani, 1000.f - c.damage, 1e-3f);
        EXPECT_EQ(movement->burnTimer > 0.f, c.burns);
        EXPECT_EQ(movement->slowTimer > 0.f, c.slows);
        RunFor(1.2);  // shrunk away
        // Each round uses the same prefab path and must end with one free instance, not one more
        // per round.
        EXPECT_EQ(VFXPool::Instance()->FreeCount(d->projectilePrefab), 1);
        engine::Destroy(caster->gameObject());
    }
}

TEST_F(EnemySkills, ABlackHoleHitsEveryHalfSecondAndStopsPullingNearItsCentre) {
    // The reference turns false once the object is destroyed, which is how the end of the hole is
    // checked below.
    engine::Ref<engine::Object> hole = engine::Object::Create("BlackHoleLogic");
    hole->transform().SetPosition(Vector3(3.f, 0.f, 0.f));
    auto* b = hole->AddComponent<BlackHoleEffect>();
    // 20 damage over 5 s in half-second ticks makes ten ticks of 2.
    b->Initialize(20.f, 5.f, 10.f, 8.f, nullptr);
    Step();
    EXPECT_NEAR(stats->OyuncuCani, 998.f, 1e-3f);  // the first tick falls on the first frame inside
    RunFor(0.55);
    EXPECT_NEAR(stats->OyuncuCani, 996.f, 1e-3f);
    float x = player->transform().position().x;
    EXPECT_GT(x, 2.4f);  // dragged in...
    RunFor(1.0);
    EXPECT_LE(std::abs(player->transform().position().x - 3.f), 0.55f);  // ...and left at the centre
    // Together with the earlier runs this is a little over 5.5 s, past the hole's 5 s life.
    RunFor(4.0);
    EXPECT_FALSE(hole);
    EXPECT_NEAR(stats->OyuncuCani, 980.f, 1e-3f);  // ten ticks of 2 over the 5 s
}

TEST_F(EnemySkills, NoSkillTimerMovesWhileTheGameStandsStill) {
    auto d = Skill(SkillType::Damage, 0.f);
    d->cooldown = 5.f;
    EnemySkillController* caster = MakeCaster(Vector3(0.f, 0.f, 4.f), {Slot(d)}, 1.f);
    ASSERT_TRUE(caster->TryUseSkill(player));
    caster->TriggerSkillEffect();
    engine::Time::timeScale = 0.f;
    // Three seconds would outlast both the 1 s clip and the 2 s pause if either ran on unscaled
    // time.
    RunFor(3.0);
    EXPECT_TRUE(caster->isCastingSkill);
    // An exact comparison works because no frame ran between the effect and the freeze.
    EXPECT_FLOAT_EQ(caster->cooldownTimers[d.get()], 5.f);
    EXPECT_FLOAT_EQ(caster->globalSkillCooldownTimer, 2.f);
    // The time scale is static, so it is put back rather than left frozen after the test.
    engine::Time::timeScale = 1.f;
}

}  // namespace
