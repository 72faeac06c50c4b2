// The hero's projectile (damage, piercing, sticking, nose droop and lifetime), the weapon's trigger
// helper, the enchant glow and the swing trail.
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "game/player/Ok.h"
#include "game/player/SilahBuyuEfektiKontrol.h"
#include "game/player/SilahSavurmaEfektiKontrol.h"
#include "game/player/VurusSesineYardimci.h"
#include "tests/game/melee/MeleeWorld.h"

using namespace engine;
using melee_testing::Enemy;
using player_testing::Hero;

namespace {

// Covers the projectile, the weapon's trigger helper and the enchant effects on small scenes built
// in code. Projectile hits are made by calling HandleHit directly, so no flight or collision is
// needed, while droop and lifetime are seen by running frames. The trigger and enchant tests
// change a position or a hero flag, run a few frames and read the state that follows.
class ProjectileTest : public melee_testing::MeleeWorld {
protected:
    // Gravity is off, so only the arrow's own code turns or moves it. The arrow has already lived
    // through one frame when it is returned, which timed tests must allow for.
    Ok* MakeArrow(const Vector3& euler = Vec3::zero) {
        Object* o = Object::Create("IceArrow");
        o->transform().SetEulerAngles(euler);
        body = o->AddComponent<Rigidbody>();
        body->useGravity = false;
        Ok* ok = o->AddComponent<Ok>();
        TestWorld::Step();
        return ok;
    }
    // Belongs to the arrow made last; each MakeArrow call replaces it.
    Rigidbody* body = nullptr;
};

TEST_F(ProjectileTest, PiercingHitsEachEnemyOnceUntilReused) {
    Enemy e = MakeEnemy({0.f, 0.f, 5.f});
    Ok* arrow = MakeArrow();
    arrow->isPiercing = true;
    arrow->OkHasari = 7.f;
    // Set after MakeArrow, whose step also runs the enemy's first frame.
    e.health->Can = 100.f;
    arrow->HandleHit(e.object);
    // The repeated hit on the same enemy must cost nothing: 100 - 7 = 93, not 86.
    arrow->HandleHit(e.object);
    EXPECT_FLOAT_EQ(e.health->Can, 93.f);
    EXPECT_EQ(arrow->transform().parent(), nullptr) << "a piercing arrow flies on";
    // Switching the object off and on stands for a return to the pool and a new flight, which has
    // to forget the enemies already hit.
    arrow->gameObject()->SetActive(false);
    arrow->gameObject()->SetActive(true);
    arrow->HandleHit(e.object);
    EXPECT_FLOAT_EQ(e.health->Can, 86.f) << "a new flight hits it again";
}

TEST_F(ProjectileTest, NonPiercingSticksIntoTheFirstEnemyOnly) {
    Enemy a = MakeEnemy({0.f, 0.f, 5.f});
    Enemy b = MakeEnemy({1.f, 0.f, 5.f});
    Ok* arrow = MakeArrow();
    Object* rock = Object::Create("Rock");
    a.health->Can = b.health->Can = 100.f;
    // The rock comes first to show that scenery does not use up the single hit. The first enemy
    // then takes the default damage of 10, and the second, hit after the arrow has stuck, takes
    // none.
    arrow->HandleHit(rock);
    EXPECT_FALSE(arrow->okHasarVerdiMi) << "scenery does not stop it";
    arrow->HandleHit(a.object);
    arrow->HandleHit(b.object);
    EXPECT_FLOAT_EQ(a.health->Can, 90.f);
    EXPECT_FLOAT_EQ(b.health->Can, 100.f);
    EXPECT_TRUE(arrow->okHasarVerdiMi);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(arrow->transform().parent(), &a.object->transform());

    // Reused from its pool: flying again, not kinematic.
    arrow->gameObject()->SetActive(false);
    arrow->gameObject()->SetActive(true);
    EXPECT_FALSE(arrow->okHasarVerdiMi);
    EXPECT_FALSE(body->isKinematic);
}

TEST_F(ProjectileTest, NoseDroopsToItsLimitAndTheArrowEndsAtItsLifetime) {
    struct Case {
        const char* name;
        Vector3 euler;
        bool doNotRotate;
        double at;
        float pitch;
    };
    // 50 degrees after 2 s means 25 a second. At that rate 4.9 s would give 122.5, so the 120 in
    // the second row shows the limit at work.
    const Case cases[] = {
        {"level, after 2 s", Vec3::zero, false, 2.0, 50.f},
        {"level, at the drop limit", Vec3::zero, false, 4.9, 120.f},
        {"nose-up does not droop", Vector3(300.f, 0.f, 0.f), false, 2.0, 300.f},
        {"told not to rotate", Vec3::zero, true, 2.0, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ok* arrow = MakeArrow(c.euler);
        arrow->doNotRotate = c.doNotRotate;
        // One frame less, because MakeArrow has already stepped once.
        RunFor(c.at - 1.0 / 60.0);
        // One frame of droop is about 25 / 60 = 0.42 degrees, so the tolerance forgives a single
        // frame of timing difference.
        EXPECT_NEAR(arrow->yardimciVektor.x, c.pitch, 0.5f);
        EXPECT_TRUE(arrow->gameObject()->activeSelf());
        rt().Reset();
    }
    Ok* arrow = MakeArrow();
    RunFor(5.05);
    EXPECT_FALSE(arrow->gameObject()->activeSelf()) << "returned after 5 s";
}

TEST_F(ProjectileTest, WeaponTriggerTellsWhileItTouchesAnEnemy) {
    Hero h = MakeFighter(false);
    Object* trigger = Object::Create("VurusSesineYardimci", &h.object->transform());
    // With a radius of 0.5 the sphere reaches from 0.5 to 1.5 ahead of the hero, so an enemy moved
    // to z = 1.2 touches it and one at z = 10 does not.
    trigger->transform().SetLocalPosition({0.f, 1.f, 1.f});
    auto* sphere = trigger->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.5f;
    trigger->AddComponent<VurusSesineYardimci>();
    Enemy e = MakeEnemy({0.f, 0.f, 10.f});
    RunFor(0.1);
    EXPECT_FALSE(h.actions->temelSaldiriHasarVerebilirMi);
    e.object->transform().SetPosition({0.f, 0.f, 1.2f});
    RunFor(0.1);
    EXPECT_TRUE(h.actions->temelSaldiriHasarVerebilirMi);
    // Moving the enemy away checks that the flag falls again by itself; left set, it would report
    // a contact that has ended.
    e.object->transform().SetPosition({0.f, 0.f, 10.f});
    RunFor(0.1);
    EXPECT_FALSE(h.actions->temelSaldiriHasarVerebilirMi);
}

TEST_F(ProjectileTest, GlowAndTrailFollowTheEnchant) {
    Hero h = MakeFighter(false);
    // A stored choice of 2 must not matter. The position, rotation and trail lists below hold a
    // single entry each, which fits only index 0.
    PlainStore::SetInt("secilenSilahEnchanti", 2);
    Object* weapon = Object::Create("Weapon", &h.object->transform());
    Object* glow = Object::Create("Glow", &weapon->transform());
    Object* extra = Object::Create("GlowExtra", &weapon->transform());
    extra->SetActive(false);
    Object* trailObject = Object::Create("Trail", &weapon->transform());
    auto* trail = trailObject->AddComponent<ParticleSystem>();
    auto* glowFx = weapon->AddComponent<SilahBuyuEfektiKontrol>();
    glowFx->listSilahEnchant = {glow, extra};
    glowFx->SilahEfektPozisyonlari = {Vector3(0.f, 0.45f, 0.f)};
    glowFx->SilahEfektRotasyonlari = {Vector3(0.f, 90.f, 0.f)};
    auto* trailFx = weapon->AddComponent<SilahSavurmaEfektiKontrol>();
    trailFx->listKosuEnchant = {trail};
    TestWorld::Step();
    EXPECT_EQ(glowFx->secilenEnchant, 0) << "the first variant is always used";
    EXPECT_FALSE(glow->activeSelf());

    h.actions->silahEnchantiAktifMi = true;
    // The effects follow the flag as frames run, so it needs frames after each change before
    // anything can be checked.
    Frames(2);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_NEAR(glow->transform().localPosition().y, 0.45f, 1e-5f);
    ASSERT_TRUE(glowFx->yardimciObje2);
    EXPECT_EQ(glowFx->yardimciObje2->transform().parent(), &weapon->transform());
    EXPECT_TRUE(trail->emission.enabled);
    // Keeps a separate reference to the spawned object, so its destruction can be seen even if the
    // component clears its own field.
    const Ref<Object> made = glowFx->yardimciObje2;

    h.actions->silahEnchantiAktifMi = false;
    Frames(2);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(made) << "the extra effect is destroyed";
    EXPECT_FALSE(trail->emission.enabled);
}

}  // namespace
