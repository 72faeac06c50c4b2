// What a cast does to the world: each effect reaches the enemies it should and no others, with
// the power of the spell's level times the equipment's ability multiplier; the ice arrow flies,
// explodes and freezes; the fissure knocks up once; the meteor's parts blast once on the ground.
#include <algorithm>
#include <cmath>

#include "engine/content/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/Inventory/Inventory.h"
#include "game/combat/HasarVer.h"
#include "game/player/Ok.h"
#include "game/shell/GameManager.h"
#include "game/spells/FX_HitSpawner.h"
#include "game/spells/HS_ParticleCollisionInstance.h"
#include "game/spells/MysticProjectileScript.h"
#include "game/spells/SkillHasarVer.h"
#include "tests/game/spells/SpellWorld.h"

using namespace engine;
using spell_testing::Hero;
using spell_testing::Table;

namespace {

class EffectsTest : public spell_testing::SpellWorld {
protected:
    // A caster with the shipped effect templates and power tables that name their spell:
    // storm rings 25 and 15, fissure 45, ice arrow 30, meteor 60, phoenix 80 at level 1.
    Hero Caster() {
        Hero h = MakeCaster();
        book->thunderStormSkillPowerlari_1 = Table(25.f, 5.f);
        book->thunderStormSkillPowerlari_2 = Table(15.f, 3.f);
        book->fireFissureSkillPowerlari = Table(45.f, 8.f);
        book->iceArrowSkillPowerlari = Table(30.f, 6.f);
        book->meteorSkillPowerlari = Table(60.f, 10.f);
        book->firePhoenixSkillPowerlari = Table(80.f, 12.f);
        return h;
    }
    // An enemy with a body on the enemy layer, a spell receiver and plenty of health (it heals 1 a
    // second, which the checks allow for).
    HasarVer* Enemy(const Vector3& at, const char* name = "Enemy") {
        Object* o = Object::Create(name);
        o->layer = 15;
        o->transform().SetPosition(at);
        o->AddComponent<CharacterController>()->center = {0.f, 1.f, 0.f};
        o->AddComponent<MeshRenderer>()->primitive = PrimitiveType::Capsule;
        auto* health = o->AddComponent<HasarVer>();
        health->Can = health->azamiCan = 10000.f;
        o->AddComponent<SkillHasarVer>();
        return health;
    }
    static float Taken(const HasarVer* e) { return e->azamiCan - e->Can; }
    void Cast(const Hero& h, const char* spell, Object* target = nullptr) {
        SkillEvents::TriggerSkillEffectSpawn(
            SkillEventData(spell, h.position(), h.object->transform().forward(), target, -1));
    }
};

TEST_F(EffectsTest, ThunderstormRingsReachNineNineButNotTenFive) {
    Hero h = Caster();
    HasarVer* near = Enemy({9.9f, 0.f, 0.f}, "Near");
    HasarVer* far = Enemy({-10.5f, 0.f, 0.f}, "Far");
    Step();
    Cast(h, "ThunderStorm");
    RunFor(0.25);
    EXPECT_NEAR(Taken(near), 0.f, 0.01f) << "the first ring lands 0.3 s after the enemy is found";
    RunFor(0.1);
    EXPECT_NEAR(Taken(near), 25.f, 4.f);
    RunFor(1.2);  // phase two: the second ring at once, then every 2 s
    EXPECT_NEAR(Taken(near), 40.f, 4.f);
    RunFor(2.1);
    EXPECT_NEAR(Taken(near), 55.f, 4.f);
    EXPECT_NEAR(Taken(far), 0.f, 0.01f);
    // The orbs grew to 1.5 and follow the hero 1.8 m up.
    Object* orbs = effects->pooledThunderStormEffect2.Get();
    ASSERT_TRUE(orbs);
    EXPECT_FLOAT_EQ(orbs->transform().localScale().x, 1.5f);
    EXPECT_NEAR(orbs->transform().position().y, h.position().y + 1.8f, 1e-4f);

    // While the hero is dead the second ring is cleared every frame and nothing strikes.
    h.stats->olduMu = true;
    Step();
    EXPECT_FALSE(effects->efektOzelSaldiri_2_2_OlustuMu);
    effects->efektOzelSaldiri_2_2_OlustuMu = true;
    RunFor(2.5);
    EXPECT_FALSE(effects->efektOzelSaldiri_2_2_OlustuMu);
    EXPECT_FALSE(near->GetComponent<SkillHasarVer>()->ozelSaldiri_2_2_HasarAldiMi) << "no ring has struck";

    // The storm fades out: the orbs shrink away and switch off.
    h.stats->olduMu = false;
    effects->DeactivateThunderStormEffect();
    RunFor(1.0);
    EXPECT_FALSE(orbs->activeSelf());
}

TEST_F(EffectsTest, SpellDamageIsThePowerTimesTheAbilityMultiplier) {
    struct Case {
        float bonus;
        float expected;
    } const cases[] = {{0.f, 25.f}, {20.f, 30.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        Rebuild();
        Hero h = Caster();
        auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
        auto* inventory = hub->gameObject()->AddComponent<Inventory>();
        auto charm = std::make_shared<ItemInfo>();
        charm->abilityDamageBonus = c.bonus;
        inventory->equippedItems.assign(ItemInfo::kEquipmentSlotCount, nullptr);
        inventory->equippedItems[0] = charm;
        hub->inventory = inventory;
        HasarVer* e = Enemy({3.f, 0.f, 0.f});
        Step();
        Cast(h, "ThunderStorm");
        RunFor(0.4);
        EXPECT_NEAR(Taken(e), c.expected, 0.5f);
    }
}

TEST_F(EffectsTest, IceArrowFliesExplodesInFourMetresAndFreezesForThreeSeconds) {
    Hero h = Caster();
    HasarVer* target = Enemy({0.f, 0.f, 12.f}, "Target");
    HasarVer* beside = Enemy({2.5f, 0.f, 12.f}, "Beside");
    HasarVer* beyond = Enemy({0.f, 0.f, 18.f}, "Beyond");
    Step();
    Cast(h, "IceArrow", target->gameObject());
    Object* arrow = effects->pooledIceArrowEffect.Get();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->tag, "Ice_Arrow");
    const Vector3 start = arrow->transform().position();
    RunFor(0.2);
    EXPECT_NEAR(Vec3::Distance(arrow->transform().position(), start), 25.f * 0.2f, 0.6f) << "25 m/s";
    RunFor(0.5);
    auto* missile = arrow->GetComponent<MysticProjectileScript>();
    EXPECT_TRUE(missile->exploded());
    for (HasarVer* e : {target, beside}) {
        EXPECT_NEAR(Taken(e), 30.f, 4.f) << e->gameObject()->name << " is hit once";
        EXPECT_TRUE(e->GetComponent<SkillHasarVer>()->buzIcindeHapsolduMu);
    }
    EXPECT_NEAR(Taken(beyond), 0.f, 0.01f);
    EXPECT_FALSE(beyond->GetComponent<SkillHasarVer>()->buzIcindeHapsolduMu);
    EXPECT_FALSE(target->GetComponent<SkillHasarVer>()->iceShells.empty()) << "the ice shell is on";
    // A second explosion request does nothing; the missile goes off 1.5 s after its first.
    missile->Explode(target->transform().position());
    EXPECT_NEAR(Taken(target), 30.f, 4.f);
    RunFor(1.3);
    EXPECT_FALSE(arrow->activeSelf());
    RunFor(1.7);
    EXPECT_FALSE(target->GetComponent<SkillHasarVer>()->buzIcindeHapsolduMu) << "thawed after 3 s";
    RunFor(0.5);
    EXPECT_TRUE(target->GetComponent<SkillHasarVer>()->iceShells.empty());
}

TEST_F(EffectsTest, IceArrowWithNothingInItsWayFliesFiveSecondsThenExplodes) {
    Hero h = Caster();
    Cast(h, "IceArrow");
    Object* arrow = effects->pooledIceArrowEffect.Get();
    ASSERT_TRUE(arrow);
    const Vector3 start = arrow->transform().position();
    auto* missile = arrow->GetComponent<MysticProjectileScript>();
    RunFor(4.9);
    EXPECT_FALSE(missile->exploded());
    RunFor(0.2);
    EXPECT_TRUE(missile->exploded());
    EXPECT_NEAR(Vec3::Distance(arrow->transform().position(), start), 125.f, 1.f);
}

TEST_F(EffectsTest, FissureKnocksUpOncePerFiveSecondsAndAReusedOneStrikesAgain) {
    Hero h = Caster();
    HasarVer* e = Enemy({0.f, 0.f, 4.f});
    Step();
    Cast(h, "FireFissure", e->gameObject());
    float highest = 0.f;
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, e->transform().position().y);
    }
    EXPECT_NEAR(Taken(e), 45.f, 4.f);
    EXPECT_NEAR(highest, 4.5f, 0.05f) << "knocked up 4.5 m";
    EXPECT_NEAR(e->transform().position().y, 0.f, 1e-3f) << "and put back down";
    // A second fissure within the 5 s re-arm does not hit it again, however long it touches.
    Cast(h, "FireFissure", e->gameObject());
    RunFor(3.9);
    EXPECT_NEAR(Taken(e), 45.f, 6.f);
    // Past the fade and the re-arm, the reused fissure shows its spikes again and strikes.
    RunFor(1.2);
    Object* fissure = effects->pooledFireFissureEffect.Get();
    ASSERT_TRUE(fissure);
    EXPECT_FALSE(fissure->activeSelf());
    EXPECT_FLOAT_EQ(fissure->transform().GetChild(0)->localScale().x, 0.f) << "the fade leaves the spikes at 0";
    Cast(h, "FireFissure", e->gameObject());
    EXPECT_FLOAT_EQ(fissure->transform().GetChild(0)->localScale().x, 1.f);
    RunFor(0.3);
    EXPECT_NEAR(Taken(e), 90.f, 8.f);
}

TEST_F(EffectsTest, MeteorPartsBlastOnceOnTheGroundWithTheUnscaledPower) {
    Hero h = Caster();
    HasarVer* e = Enemy({1.f, 0.f, 22.f});  // out of every part's path, within 20 m of the blasts
    Step();
    Cast(h, "Meteor");
    Object* shower = effects->pooledMeteorEffect.Get();
    ASSERT_TRUE(shower);
    std::vector<FX_HitSpawner*> parts = shower->GetComponentsInChildren<FX_HitSpawner>(true);
    ASSERT_FALSE(parts.empty());
    for (Ok* ok : shower->GetComponentsInChildren<Ok>(true)) {
        EXPECT_FLOAT_EQ(ok->OkHasari, 60.f);
        EXPECT_TRUE(ok->isPiercing);
    }
    int blastFrames = 0;
    for (int i = 0; i < 60 * 5; ++i) {
        Step();
        if (h.actions->meteorPatladiMi) ++blastFrames;
    }
    for (FX_HitSpawner* p : parts) {
        EXPECT_TRUE(p->hasExploded) << p->gameObject()->name;
        EXPECT_FALSE(p->gameObject()->activeSelf());
    }
    // Every frame of a blast hits for 0.2 of the power; the parts' own contact is unscaled.
    EXPECT_GT(blastFrames, 0);
    EXPECT_NEAR(Taken(e), 12.f * static_cast<float>(blastFrames), 12.f * 6.f)
        << "blast frames plus the particle collisions near it";
}

// The shower is made once and reused; its parts fly on from wherever they are. A later cast must
// start every part from its authored point again and fall as the first did, not blast them all at
// once where the last shower left them.
TEST_F(EffectsTest, AReusedMeteorFallsFromTheTopAgainLikeTheFirstCast) {
    Hero h = Caster();
    Step();
    struct Start {
        Transform* part;
        Vector3 localPosition;
        Quaternion localRotation;
    };
    std::vector<Start> starts;
    std::vector<FX_HitSpawner*> parts;
    // Casts the Meteor and gives the frame on which each part blasts (-1: never within 5 s).
    auto castAndTime = [&] {
        Cast(h, "Meteor");
        Object* shower = effects->pooledMeteorEffect.Get();
        EXPECT_TRUE(shower);
        if (!shower) return std::vector<int>{};
        if (starts.empty()) {
            for (int i = 0; i < shower->transform().childCount(); ++i) {
                Transform* t = shower->transform().GetChild(i);
                starts.push_back({t, t->localPosition(), t->localRotation()});
            }
            parts = shower->GetComponentsInChildren<FX_HitSpawner>(true);
        }
        for (const Start& s : starts) {
            EXPECT_NEAR(engine::Vec3::Distance(s.part->localPosition(), s.localPosition), 0.f, 1e-4f)
                << s.part->gameObject()->name << " starts its fall from its authored point";
            EXPECT_NEAR(std::abs(glm::dot(s.part->localRotation(), s.localRotation)), 1.f, 1e-4f)
                << s.part->gameObject()->name;
            EXPECT_TRUE(s.part->gameObject()->activeSelf()) << s.part->gameObject()->name;
        }
        std::vector<int> blastFrame(parts.size(), -1);
        for (int frame = 0; frame < 60 * 5; ++frame) {
            Step();
            for (size_t i = 0; i < parts.size(); ++i)
                if (blastFrame[i] < 0 && parts[i]->hasExploded) blastFrame[i] = frame;
        }
        return blastFrame;
    };
    const std::vector<int> first = castAndTime();
    ASSERT_GE(parts.size(), 2u);
    ASSERT_EQ(first.size(), parts.size());
    for (int f : first) ASSERT_GE(f, 0) << "every part of the first shower blasts";
    const auto [lo, hi] = std::minmax_element(first.begin(), first.end());
    ASSERT_GT(*hi - *lo, 30) << "the first shower's blasts are spread over time";

    h.actions->meteorCdDemi = false;
    const std::vector<int> again = castAndTime();  // while the last shower is still out
    RunFor(10.0);                                  // and once it has gone back to the pool
    h.actions->meteorCdDemi = false;
    const std::vector<int> later = castAndTime();
    for (const std::vector<int>* cast : {&again, &later}) {
        ASSERT_EQ(cast->size(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_NEAR((*cast)[i], first[i], 2)
                << parts[i]->gameObject()->name << " blasts when it did the first time";
    }
}

TEST_F(EffectsTest, ParticleCollisionsHitEnemiesWithinThreeMetresOncePerEvent) {
    Hero h = Caster();
    (void)h;
    HasarVer* near = Enemy({2.5f, 0.f, 0.f}, "Near");
    HasarVer* far = Enemy({4.f, 0.f, 0.f}, "Far");
    Object* fx = Object::Create("Meteor");
    fx->transform().SetPosition({0.f, 10.f, 0.f});
    fx->transform().SetEulerAngles({90.f, 0.f, 0.f});  // emitting straight down
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.duration = 1.f;
    ps->main.loop = false;
    ps->main.startSpeed = 20.f;
    ps->main.startLifetime = 2.f;
    ps->emission.rateOverTime = 3.5f;
    ps->collision.enabled = true;
    auto* collisions = fx->AddComponent<HS_ParticleCollisionInstance>();
    collisions->EffectsOnCollision = {Template{"fx/MeteorEmbers"}};
    collisions->PrewarmCount = 2;
    RunFor(2.0);
    // Three particles, each a hit of 0.2 x 60 on the near enemy only.
    EXPECT_NEAR(Taken(near), 3.f * 12.f, 3.f);
    EXPECT_NEAR(Taken(far), 0.f, 0.01f);
    collisions->applyMeteorDamageToEnemies = false;
    ps->Play();
    RunFor(2.0);
    EXPECT_LT(Taken(near), 3.f * 12.f + 1.f) << "damage off: effects only";
}

}  // namespace
