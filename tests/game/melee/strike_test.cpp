// The melee hit: who is struck and for how much, the critical share over many swings, the slash
// effects' life in the world, the hit effect, the swing sound and grunt, and the movement hand-off.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Konusma.h"
#include "game/player/SilahSesEfektiKontrol.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/TalentManager.h"
#include "tests/support/Talents.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "tests/game/melee/MeleeWorld.h"

using namespace engine;
using melee_testing::Enemy;
using player_testing::Hero;

namespace {

// Calls the slash controller's methods directly, instead of waiting for a clip to fire them, and
// reads the outcome from enemy health, the hero's flags, the audio log and the text log. The
// damage tests place enemies by angle and distance around the origin, call Ready, strike, and
// compare the health lost with a share of kBase. Ready belongs between making the enemies and
// striking, because Taken counts down from the 100 it sets. Tests that do not pin
// baseCriticalChance to 0 or 100 have to accept either plain or critical damage.
constexpr float kBase = 10.f;  // melee damage with no stat screen, talents or equipment

// Adds only helpers. The slashController used throughout comes from the base class, and a test
// that needs its own effect objects puts a new controller there.
class StrikeTest : public melee_testing::MeleeWorld {
protected:
    // Lets the new enemies start, then gives each full health, so a strike's damage reads exactly.
    void Ready(std::initializer_list<Enemy*> enemies) {
        // Stepping first keeps the enemies' own start from overwriting the health set below.
        // Calling Ready again refills the same enemies, which lets a loop reuse them, but it does
        // not touch the olduMu flag.
        TestWorld::Step();
        for (Enemy* e : enemies) e->health->Can = 100.f;
    }
    // Only meaningful after Ready; a test that fills health to another value has to do its own
    // subtraction.
    static float Taken(const Enemy& e) { return 100.f - e.health->Can; }
    // Zero degrees is +Z and positive angles turn towards +X: At(90, 2) is about (2, 0, 0), and
    // At(180, 1) is about (0, 0, -1).
    static Vector3 At(float degrees, float distance) {
        const float r = degrees * 3.14159265f / 180.f;
        return {std::sin(r) * distance, 0.f, std::cos(r) * distance};
    }
};

// The enemy behind is the closest of the three at 1.0, yet it must neither be hurt nor take the
// main target's place from the one at 1.5. Without a critical the losses are 10, 3 and 0; with one
// they are 15, 4.5 and 0.
TEST_F(StrikeTest, NearestTakesFullDamageOthersInTheConeThirtyPercentNoneBehind) {
    Hero h = MakeFighter();
    Enemy nearer = MakeEnemy(At(20.f, 1.5f));
    Enemy farther = MakeEnemy(At(-30.f, 2.5f));
    Enemy behind = MakeEnemy(At(180.f, 1.f));
    struct Case {
        float chance;
        float factor;
    };
    for (const Case& c : {Case{0.f, 1.f}, Case{100.f, 1.5f}}) {
        Ready({&nearer, &farther, &behind});
        h.actions->baseCriticalChance = c.chance;
        // Goes through the swing's own event method, which shows that activating the slash also
        // deals the damage.
        slashController->ActivateSlashEffect_1();
        EXPECT_NEAR(Taken(nearer), kBase * c.factor, 1e-4f) << c.chance;
        EXPECT_NEAR(Taken(farther), kBase * 0.3f * c.factor, 1e-4f) << c.chance;
        EXPECT_EQ(Taken(behind), 0.f) << c.chance;
        EXPECT_TRUE(nearer.health->caniAzaldiMi && nearer.health->hitAnimasyonuOynasinMi);
        EXPECT_FALSE(nearer.health->caniAzalabilirMi);
    }
    EXPECT_TRUE(h.actions->slashEffect_1_Tetiklendi);
}

TEST_F(StrikeTest, WeaponEnchantAddsTheFireSwordPowerBeforeTheShares) {
    Hero h = MakeFighter();
    auto* book = Object::Create("SkillBook")->AddComponent<SkillSecmeEkraniKontrol>();
    book->fireSwordSkillPowerlari = {5.f, 8.f, 12.f};
    // Levels count from 1: level 2 takes the second entry, 8.
    book->FireSwordLeveli = 2;
    slashController->skillSecmeEkraniKontrol = book;
    Enemy main = MakeEnemy(At(0.f, 1.5f));
    Enemy side = MakeEnemy(At(30.f, 2.5f));
    struct Case {
        bool enchant;
        float bonus;
    };
    for (const Case& c : {Case{false, 0.f}, Case{true, 8.f}}) {
        Ready({&main, &side});
        h.actions->silahEnchantiAktifMi = c.enchant;
        h.actions->baseCriticalChance = 100.f;
        slashController->DealDamageToCurrentEnemy();
        EXPECT_NEAR(Taken(main), (kBase + c.bonus) * 1.5f, 1e-4f) << c.enchant;
        EXPECT_NEAR(Taken(side), (kBase + c.bonus) * 0.3f * 1.5f, 1e-4f) << c.enchant;
    }
}

TEST_F(StrikeTest, DamageGrowsWithTheAttackStatAndTalents) {
    Hero h = MakeFighter();
    Object* hub = Object::Create("GameManager");
    auto* gm = hub->AddComponent<GameManager>();
    gm->inventory = hub->AddComponent<Inventory>();
    engine::ProgressStore::SetInt("SaldiriHasariLeveli", 5);  // loaded by the stat screen at its first frame
    auto* stats = Object::Create("StatPanel")->AddComponent<StatEkraniKontrol>();
    gm->statEkraniKontrol = engine::Ref<StatEkraniKontrol>(stats);  // the damage reads the hub's stat screen
    auto* talents = Object::Create("Talents")->AddComponent<TalentManager>();
    testing_support::GiveTalentBonus(*talents, StatType::AttackDamage, 3.f);
    Enemy e = MakeEnemy(At(0.f, 1.5f));
    // This step is also the stat panel's first frame, so the level stored above is in force by the
    // time of the strike.
    Ready({&e});
    ASSERT_EQ(GameManager::Instance.Get(), gm);
    h.actions->baseCriticalChance = 0.f;
    slashController->DealDamageToCurrentEnemy();
    // Level 5 counts as four steps of 0.5, so level 1 adds nothing: 10 + 2 + 3 = 15.
    EXPECT_NEAR(Taken(e), 10.f + 0.5f * 4.f + 3.f, 1e-4f);
}

// Two enemies over 4000 swings give 8000 rolls. The standard deviation of the share is then about
// sqrt(0.25 * 0.75 / 8000) = 0.0048, so the tolerance of 0.015 is roughly three deviations; fewer
// swings would need a wider one.
TEST_F(StrikeTest, CriticalShareAndFactorOverManySwings) {
    Hero h = MakeFighter();
    Enemy a = MakeEnemy(At(0.f, 1.5f));
    Enemy b = MakeEnemy(At(10.f, 2.5f));
    h.actions->baseCriticalChance = 25.f;
    int crits = 0, hits = 0;
    const int swings = 4000;
    for (int i = 0; i < swings; ++i) {
        // Refilled before each swing so that neither enemy runs out of health. No world step runs
        // in between, so every strike has to land even though thousands fall within one frame.
        a.health->Can = b.health->Can = 1000.f;
        slashController->DealDamageToCurrentEnemy();
        for (const Enemy* e : {&a, &b}) {
            // The enemy at 1.5 is the main target and loses 10 or 15; the one at 2.5 loses 3 or
            // 4.5.
            const float base = e == &a ? kBase : kBase * 0.3f;
            const float taken = 1000.f - e->health->Can;
            const bool crit = std::fabs(taken - base * 1.5f) < 1e-3f;
            ASSERT_TRUE(crit || std::fabs(taken - base) < 1e-3f) << "damage is either plain or 1.5 times: " << taken;
            crits += crit ? 1 : 0;
            ++hits;
        }
    }
    const double share = static_cast<double>(crits) / hits;
    EXPECT_NEAR(share, 0.25, 0.015) << "each enemy rolls its own critical";
}

TEST_F(StrikeTest, ConeRangeAndLife) {
    struct Case {
        const char* name;
        Vector3 at;
        bool dead;
        bool struck;
    };
    // The 60 degree row spells out (sqrt(3), 0, 1), a point 2 units away, instead of using At,
    // which keeps the rounding of pi off the cone's edge; that edge counts as inside. An enemy
    // straight above has no horizontal direction to measure an angle from and is still struck.
    const Case cases[] = {
        {"ahead", At(0.f, 2.f), false, true},
        {"60 degrees", Vector3(std::sqrt(3.f), 0.f, 1.f), false, true},
        {"61 degrees", At(61.f, 2.f), false, false},
        {"behind", At(180.f, 2.f), false, false},
        {"straight above", Vector3(0.f, 2.5f, 0.f), false, true},
        {"out of range", At(0.f, 4.2f), false, false},
        {"dead", At(0.f, 2.f), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero h = MakeFighter();
        Enemy e = MakeEnemy(c.at);
        Ready({&e});
        // Set after Ready so that the enemy's first frame cannot undo it.
        e.health->olduMu = c.dead;
        h.actions->baseCriticalChance = 0.f;
        slashController->DealDamageToCurrentEnemy();
        EXPECT_NEAR(Taken(e), c.struck ? kBase : 0.f, 1e-4f);
        // Each row builds its own hero and enemy. Without the reset, enemies from earlier rows
        // would still stand in the cone and could take the main target's place.
        rt().Reset();
    }
}

// The dead enemy is nearer, so a search that picked the nearest before checking for life would
// leave the living one with the 30 percent share, 3 instead of 10.
TEST_F(StrikeTest, DeadNearerEnemyIsNotTheMainTarget) {
    Hero h = MakeFighter();
    Enemy dead = MakeEnemy(At(0.f, 1.f));
    Enemy alive = MakeEnemy(At(0.f, 2.5f));
    Ready({&dead, &alive});
    dead.health->olduMu = true;
    h.actions->baseCriticalChance = 0.f;
    slashController->DealDamageToCurrentEnemy();
    EXPECT_EQ(Taken(dead), 0.f);
    EXPECT_NEAR(Taken(alive), kBase, 1e-4f);
    EXPECT_TRUE(Log::Contains("[SlashEffectController] Wolf - Zaten ölü, atlandı"));
}

TEST_F(StrikeTest, SwingSoundAndGruntOnHitAndMiss) {
    Hero h = MakeFighter();
    auto* src = h.object->AddComponent<AudioSource>();
    src->playOnAwake = false;
    auto* voice = h.object->AddComponent<Konusma>();
    voice->TemelSaldiriSesleri = {AudioClip::Create("grunt", 0.4f)};
    Object* weapon = Object::Create("Weapon", &h.object->transform());
    weapon->AddComponent<AudioSource>()->playOnAwake = false;
    auto* sword = weapon->AddComponent<SilahSesEfektiKontrol>();
    sword->SilahSesleriTemasVar = {AudioClip::Create("hit", 0.3f)};
    sword->SilahSesleriTemasYok = {AudioClip::Create("miss", 0.3f)};
    slashController->silahSesEfektiKontrol = sword;
    slashController->konusma = voice;
    TestWorld::Step();
    // Drops anything logged during the first step, so the counts below belong to the strikes
    // alone.
    AudioLog::Clear();

    // No enemy exists yet, which makes this swing a miss.
    slashController->DealDamageToCurrentEnemy();
    EXPECT_EQ(AudioLog::Count("miss"), 1);
    EXPECT_EQ(AudioLog::Count("hit"), 0);
    EXPECT_EQ(src->clip->name, "grunt") << "the grunt plays on a miss too";

    Enemy a = MakeEnemy(At(0.f, 1.5f));
    Enemy b = MakeEnemy(At(15.f, 2.f));
    Ready({&a, &b});
    slashController->DealDamageToCurrentEnemy();
    EXPECT_EQ(AudioLog::Count("hit"), 1) << "two enemies struck, one clip";
    EXPECT_GE(sword->audioSource->pitch, 0.9f);
    EXPECT_LE(sword->audioSource->pitch, 1.1f);

    sword->SilahSesleriTemasVar.clear();
    slashController->DealDamageToCurrentEnemy();
    // The log is not cleared between strikes, so a count still at 1 means this strike added no hit
    // clip.
    EXPECT_EQ(AudioLog::Count("hit"), 1) << "an empty list plays nothing";
}

TEST_F(StrikeTest, SlashStaysInTheWorldForItsTimeThenGoesHome) {
    Hero h = MakeFighter(false);
    Object* model = Object::Create("Model", &h.object->transform());
    Object* fx = Object::Create("SlashEffect_2", &model->transform());
    fx->transform().SetLocalPosition({0.f, 1.f, 1.f});
    auto* particles = fx->AddComponent<ParticleSystem>();
    particles->main.loop = false;
    // The controller is added once the effect hangs under the model, and its slot is filled before
    // the first step, because that step is when it hides the effect and records the parent to
    // return it to.
    slashController = h.object->AddComponent<SlashEffectController>();
    slashController->slashEffect_2 = fx;
    TestWorld::Step();
    EXPECT_FALSE(fx->activeSelf()) << "hidden at home until its swing";
    EXPECT_EQ(slashController->originalParent_2.Get(), model);

    slashController->ActivateSlashEffect_2();
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(particles->isPlaying()) << "the warm-up's pause does not hold the slash back";
    EXPECT_EQ(fx->transform().parent(), nullptr);
    // Moving the hero tells a detached slash from an attached one: still parented, it would follow
    // to x = 5.
    h.object->transform().SetPosition({5.f, 0.f, 0.f});
    TestWorld::Step();
    EXPECT_NEAR(fx->transform().position().x, 0.f, 1e-4f) << "left where the swing drew it";

    Time::timeScale = 0.f;  // the slash's time is real time
    // With scaled time stopped, a timer counting game time would never run out and the slash would
    // still be showing.
    RunFor(0.85);
    // Put back before the checks because the time scale is global.
    Time::timeScale = 1.f;
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(fx->transform().parent(), &model->transform());
    // The slash comes home to the parent's origin, not to the (0, 1, 1) it was given above.
    EXPECT_EQ(fx->transform().localPosition(), Vec3::zero);

    // An empty slot must only log a message, not fail on the missing object.
    slashController->ActivateSlashEffect_3();
    EXPECT_TRUE(Log::Contains("[SlashEffectController] Slash Effect 3 referansı atanmamış!"));
}

TEST_F(StrikeTest, HitEffectOnEveryStruckEnemyAndDamageWithoutIt) {
    MakeFighter();
    Enemy a = MakeEnemy(At(0.f, 1.5f));
    Enemy b = MakeEnemy(At(20.f, 2.f));
    Ready({&a, &b});
    slashController->DealDamageToCurrentEnemy();
    EXPECT_EQ(VFXPool::Instance()->CreatedCount(), 0) << "no template, no effect";
    // The critical chance is not pinned here, so only the fact of damage is checked, not its
    // amount.
    EXPECT_GT(Taken(a), 0.f);

    slashController->hitEffectTemplate = Template{"fx/MeleeHit"};
    slashController->DealDamageToCurrentEnemy();
    // One effect for each struck enemy; both are in use at once, so the pool cannot serve the
    // second by reusing the first.
    EXPECT_EQ(VFXPool::Instance()->CreatedCount(), 2);
}

TEST_F(StrikeTest, MovingDuringASwingHandsOverToLocomotion) {
    struct Case {
        float speed;
        bool cleared;
        const char* trigger;  // "" for none
    };
    for (const Case& c : {Case{0.f, false, ""}, Case{3.f, true, "triggerToWalk"}, Case{6.f, true, "triggerToRun"}}) {
        SCOPED_TRACE(c.speed);
        Hero h = MakeFighter();
        h.actions->saldiriYapiliyorMu = h.actions->ilkSaldiriYapiliyorMu = true;
        h.actions->speedYedek = c.speed;
        // Remembered because a standing hero must leave the last trigger untouched, whatever it
        // was.
        const int before = h.actions->lastSetTrigger;
        slashController->CheckMovementTransition();
        EXPECT_EQ(!h.actions->saldiriYapiliyorMu, c.cleared);
        if (*c.trigger)
            EXPECT_EQ(h.actions->lastSetTrigger, Animator::StringToHash(c.trigger));
        else
            EXPECT_EQ(h.actions->lastSetTrigger, before);
        rt().Reset();
    }
}

// The enemy stands straight ahead within reach and the layer mask is set by hand, so the absent
// action controller is the only thing left to stop the hit. The first message comes from the
// start-up step in Ready, the second from the strike itself.
TEST_F(StrikeTest, WithoutTheActionControllerNothingIsStruck) {
    Floor();
    Object* lone = Object::Create("Lone");
    auto* c = lone->AddComponent<SlashEffectController>();
    c->dusmanLayer = LayerMask::GetMask("Dusman");
    Enemy e = MakeEnemy(At(0.f, 1.f));
    Ready({&e});
    EXPECT_TRUE(Log::Contains("[SlashEffectController] OyuncuMekanikleriUI bulunamadı! Hasar verme çalışmayacak."));
    c->ActivateSlashEffect_1();
    EXPECT_EQ(Taken(e), 0.f);
    EXPECT_TRUE(Log::Contains("[SlashEffectController] OyuncuMekanikleriUI referansı yok!"));
}

// Needs no world, since the check is static. Matching is exact: "Wolf" passes, while "wolf" and
// the empty tag do not.
TEST(SlashEffectControllerTags, EnemyTags) {
    for (const char* t : {"Orc", "Goblin", "BassizSovalye", "Dragon", "Wolf"})
        EXPECT_TRUE(SlashEffectController::IsDusmanTag(t)) << t;
    for (const char* t : {"", "Player", "YardimciCollider", "wolf", "KirilabilirKutu"})
        EXPECT_FALSE(SlashEffectController::IsDusmanTag(t)) << t;
}

}  // namespace
