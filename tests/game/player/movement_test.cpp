// The hero's movement: joystick speed with its factors, turning, gravity and the jump impulse,
// burn ticks, slow, knockback, the debuff tint, the rider's ground snap and the travel count.
#include <cmath>
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Professions/GatheringController.h"
#include "game/player/ConsumableHandler.h"
#include "game/progression/AchievementsManager.h"
#include "game/world/MountSystem/MountController.h"
#include "tests/game/player/PlayerWorld.h"

using namespace engine;
using player_testing::Hero;
using player_testing::HeroOptions;

namespace {

class MovementTest : public player_testing::PlayerWorld {};

// Height is left out, so falling or settling on the floor does not count as travel.
float HorizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(MovementTest, JoystickForwardForOneSecondCoversTenUnitsTimesTheFactors) {
    Floor();
    // Pivot turned to +X and tilted: the hero walks along its levelled forward.
    Object* pivot = Pivot(90.f, 30.f);
    struct Case {
        const char* name;
        std::function<void(Hero&)> setup;
        float distance;
    };
    auto mount = [](float speed) {
        auto d = std::make_shared<MountData>();
        d->speedMultiplier = speed;
        return d;
    };
    // The factors multiply the base speed of 10: the sprint gives 10 x 1.75 = 17.5, the slow
    // halves that to 8.75, and the mount, sprint and slow together give 10 x 2 x 1.75 x 0.5 =
    // 17.5. Mining and blocking stop the hero altogether.
    const Case cases[] = {
        {"on foot", [](Hero&) {}, 10.f},
        {"flame sprint", [](Hero& h) { h.actions->yetenekHizliKossunMu = true; }, 17.5f},
        {"slow 0.5 and sprint",
         [](Hero& h) {
             h.actions->yetenekHizliKossunMu = true;
             // The slow lasts 5 s, longer than the one-second walk, so it covers the whole
             // distance.
             h.movement->ApplySlow(0.5f, 5.f);
         },
         8.75f},
        {"mount x2", [&](Hero& h) { h.object->GetComponent<MountController>()->OnMounted.Invoke(mount(2.f)); }, 20.f},
        {"mount x2, sprint and slow",
         [&](Hero& h) {
             // Only the event is raised and isMounted stays false. The speed of the mount is then
             // tested without the rules for a rider.
             h.object->GetComponent<MountController>()->OnMounted.Invoke(mount(2.f));
             h.actions->yetenekHizliKossunMu = true;
             h.movement->ApplySlow(0.5f, 5.f);
         },
         17.5f},
        {"mining", [](Hero& h) { h.actions->isMining = true; }, 0.f},
        {"blocking", [](Hero& h) { h.actions->bloklasinMi = true; }, 0.f},
    };
    std::vector<Hero> heroes;
    float lane = 0.f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The lanes are 6 apart along Z while everyone walks along +X, so the heroes never cross.
        heroes.push_back(MakeHero({0.f, 0.f, lane}, pivot, {.controller = ""}));
        lane += 6.f;
    }
    Frames(5);  // settle on the floor; Start adds the riding controller
    for (size_t i = 0; i < heroes.size(); ++i) cases[i].setup(heroes[i]);
    std::vector<Vector3> from;
    // Taken after settling and after the setups, so only the second of walking is measured.
    for (Hero& h : heroes) from.push_back(h.position());

    TouchControls::SetAxis("Joystick", 0.f, 1.f);
    RunFor(1.0);
    for (size_t i = 0; i < heroes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Vector3 d = heroes[i].position() - from[i];
        EXPECT_NEAR(d.x, cases[i].distance, 0.05f);
        EXPECT_NEAR(d.z, 0.f, 1e-3f);
        EXPECT_NEAR(heroes[i].position().y, 0.f, 0.1f);
    }
    // The walkers face the way they go, upright; the pivot was levelled.
    Vector3 e = heroes[0].object->transform().eulerAngles();
    EXPECT_NEAR(e.y, 90.f, 0.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, e.x), 0.f, 0.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, e.z), 0.f, 0.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, pivot->transform().eulerAngles().x), 0.f, 0.1f);
}

TEST_F(MovementTest, StartAddsTheCompanionComponentsOnce) {
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot);
    // Added before Start runs, which must find this one and not add a second. The other two are
    // missing and must each be added once.
    auto* own = h.object->AddComponent<GatheringController>();
    Step();
    EXPECT_EQ(h.object->GetComponents<GatheringController>().size(), 1u);
    EXPECT_EQ(h.object->GetComponent<GatheringController>(), own);
    EXPECT_EQ(h.object->GetComponents<ConsumableHandler>().size(), 1u);
    EXPECT_EQ(h.object->GetComponents<MountController>().size(), 1u);
    // The mount's data is kept while riding and forgotten on the way down.
    auto* mc = h.object->GetComponent<MountController>();
    // The events are raised by hand, because only the listeners in the movement component are
    // under test.
    mc->OnMounted.Invoke(std::make_shared<MountData>());
    EXPECT_TRUE(h.movement->_activeMountData);
    mc->OnDismounted.Invoke();
    EXPECT_FALSE(h.movement->_activeMountData);
}

TEST_F(MovementTest, GravityLandsTheHeroAndJumpGivesTheImpulse) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero high = MakeHero({0.f, 3.f, 0.f}, pivot, {.controller = ""});
    // No floor lies under this hero, so it falls for the full two seconds. At 20 per second
    // squared it would reach 40 without the limit.
    Hero overVoid = MakeHero({1000.f, 0.f, 0.f}, pivot, {.controller = ""});
    RunFor(2.0);
    EXPECT_NEAR(high.position().y, 0.f, 0.1f);
    EXPECT_TRUE(high.cc->isGrounded());
    // On the ground the speed is set to -2 and then gets one frame of gravity, 20 / 60, which
    // makes about -2.33.
    EXPECT_FLOAT_EQ(high.movement->dikeyHiz, -2.f - 20.f / 60.f);  // held down on the ground
    EXPECT_FLOAT_EQ(overVoid.movement->dikeyHiz, -20.f);           // falling no faster than 20

    // A jump: 8 up on its first frame, then gravity; the impulse comes once per jump.
    high.actions->ilkZiplamaYukseliyorMu = true;
    // The flag stays up over both frames. The second must show 8 - 40 / 60 = 7.33, where a
    // repeated impulse would show 7.67 again.
    float y0 = high.position().y;
    Step();
    EXPECT_FLOAT_EQ(high.movement->dikeyHiz, 8.f - 20.f / 60.f);
    EXPECT_GT(high.position().y, y0);
    Step();
    EXPECT_FLOAT_EQ(high.movement->dikeyHiz, 8.f - 2.f * 20.f / 60.f);
    high.actions->ilkZiplamaYukseliyorMu = false;
    RunFor(2.0);
    EXPECT_NEAR(high.position().y, 0.f, 0.1f);
}

TEST_F(MovementTest, BurnDealsItsWholeTotalInEqualTicks) {
    struct Case {
        float total, duration, dt;
        int ticks;
        float firstTickAt;
    };
    // The number of ticks is the duration divided by 0.5 and rounded, and each deals the total
    // divided by that number. With 10 over 2 s that is 4 ticks of 2.5.
    const Case cases[] = {
        {10.f, 2.f, 1.f / 60.f, 4, 0.5f},   // the enemies' burn: 2.5 every half second
        {9.f, 1.25f, 1.f / 60.f, 2, 0.5f},  // round(2.5) = 2 (halves to even)
        {4.f, 1.75f, 1.f / 60.f, 4, 0.5f},  // round(3.5) = 4: the fourth is dealt as the burn ends
        {3.f, 0.2f, 1.f / 60.f, 1, 0.2f},   // shorter than a tick: dealt at its end
        {10.f, 2.f, 0.03f, 4, 0.5f},        // a slower frame rate loses nothing either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " over " << c.duration << " s at dt " << c.dt);
        rt().Reset();
        Object* pivot = Pivot(0.f);
        Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = "", .stats = true});
        Step(c.dt);
        // Room for the whole burn, and no regeneration to blur the drops.
        h.stats->OyuncuAzamiCani = 1000.f;
        h.stats->canYenilemeKatsayisi = 0.f;
        h.stats->OyuncuCani = 1000.f;
        h.movement->ApplyBurn(c.total, c.duration);
        std::vector<std::pair<float, float>> drops;  // time, amount
        float t = 0.f, last = h.stats->OyuncuCani;
        // Runs one second past the end of the burn, so a tick too late or too many would show up.
        while (t < c.duration + 1.f) {
            Step(c.dt);
            t += c.dt;
            if (h.stats->OyuncuCani < last) drops.push_back({t, last - h.stats->OyuncuCani});
            last = h.stats->OyuncuCani;
        }
        float dealt = 0.f;
        int ticks = 0;
        for (auto& [when, amount] : drops) {
            // Ticks that fall in one frame show as one drop of several ticks.
            float n = std::round(amount / (c.total / c.ticks));
            EXPECT_NEAR(amount, n * c.total / c.ticks, 1e-3f);
            ticks += static_cast<int>(n);
            dealt += amount;
            // The last damage may come at most one frame after the burn ends.
            EXPECT_LE(when, c.duration + c.dt + 1e-4f);
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_NEAR(dealt, c.total, 1e-3f);
        ASSERT_FALSE(drops.empty());
        EXPECT_NEAR(drops.front().first, c.firstTickAt, c.dt + 1e-4f);
        EXPECT_LE(h.movement->burnTimer, 0.f);
    }
}

TEST_F(MovementTest, NothingRunsWhileTheHeroIsDead) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = "", .stats = true});
    Step();
    h.stats->OyuncuCani = 50.f;
    h.movement->ApplyBurn(10.f, 2.f);
    h.movement->ApplySlow(0.5f, 1.f);
    h.stats->olduMu = true;
    Vector3 from = h.position();
    TouchControls::SetAxis("Joystick", 0.f, 1.f);
    // Three seconds are longer than both the burn and the slow, so the untouched timers show that
    // they stand still and do not just run slowly.
    RunFor(3.0);
    EXPECT_FLOAT_EQ(h.stats->OyuncuCani, 50.f);
    EXPECT_FLOAT_EQ(h.movement->burnTimer, 2.f);
    EXPECT_FLOAT_EQ(h.movement->slowTimer, 1.f);
    EXPECT_LT(HorizontalDistance(h.position(), from), 1e-4f);
}

TEST_F(MovementTest, KnockbackPushesForHalfASecondThenStops) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = ""});
    Frames(5);
    Vector3 from = h.position();
    // At a decay of 40 per second, 20 lasts exactly 0.5 s or 30 frames. After 29 frames 20 - 29 x
    // 40 / 60 = 0.67 is left, still above the 0.1 where the push ends.
    h.movement->knockbackVelocity = {20.f, 0.f, 0.f};
    TouchControls::SetAxis("Joystick", 0.f, 1.f);  // input waits while the push lasts
    Frames(29);
    EXPECT_GT(Vec3::Magnitude(h.movement->knockbackVelocity), 0.1f);
    EXPECT_NEAR(h.position().z, from.z, 1e-4f);
    Frames(1);
    EXPECT_LE(Vec3::Magnitude(h.movement->knockbackVelocity), 0.1f);
    // 20 decaying at 40 per second: 5 units in half a second.
    EXPECT_NEAR(h.position().x - from.x, 5.f, 0.25f);
    float x = h.position().x;
    Frames(30);
    EXPECT_NEAR(h.position().x, x, 1e-4f);
    // Half a second of walking at 10 gives about 5 units, so 4 leaves room for the frame in which
    // control returns.
    EXPECT_GT(h.position().z - from.z, 4.f);  // walking again
}

TEST_F(MovementTest, DebuffTintFollowsBurnThenSlowAndSkipsParticlesAndInterface) {
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = ""});
    auto child = [&](const char* name) {
        Object* o = Object::Create(name, &h.object->transform());
        return o;
    };
    auto* body = child("Body")->AddComponent<MeshRenderer>();
    Object* hidden = child("Cape");
    auto* cape = hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);  // inactive renderers are tinted too
    auto* sparks = child("Sparks")->AddComponent<ParticleSystemRenderer>();
    Object* label = child("NameLabel");
    // The layer alone marks this renderer as part of the interface; its type is the same as that
    // of the body.
    label->layer = LayerMask::NameToLayer("UI");
    auto* labelRenderer = label->AddComponent<MeshRenderer>();
    Step();

    // Both property names are read, because shaders differ in which one they use for the colour
    // and the tint sets both.
    auto tint = [](Renderer* r) {
        MaterialPropertyBlock b;
        r->GetPropertyBlock(b);
        return std::pair{b.GetColor("_Color"), b.GetColor("_BaseColor")};
    };
    const Color orange{1.f, 0.4f, 0.1f, 1.f}, blue{0.3f, 0.7f, 1.f, 1.f};
    // The two debuffs run together: orange shows while both last, and blue only after the burn has
    // ended.
    h.movement->ApplySlow(0.5f, 3.f);
    h.movement->ApplyBurn(10.f, 1.f);
    for (Renderer* r : {static_cast<Renderer*>(body), static_cast<Renderer*>(cape)}) {
        EXPECT_EQ(tint(r).first, orange);
        EXPECT_EQ(tint(r).second, orange);
    }
    EXPECT_FALSE(sparks->HasPropertyBlock());
    EXPECT_FALSE(labelRenderer->HasPropertyBlock());

    RunFor(1.1);  // the burn is over, the slow still runs
    EXPECT_EQ(tint(body).first, blue);
    EXPECT_EQ(tint(cape).second, blue);
    // 1.1 + 2.0 = 3.1 s, just past the 3 s of the slow. The property block must then be gone
    // altogether, not merely set to white.
    RunFor(2.0);
    EXPECT_FALSE(body->HasPropertyBlock());
    EXPECT_FALSE(cape->HasPropertyBlock());
    EXPECT_FLOAT_EQ(h.movement->slowDebuffMultiplier, 1.f);

    // Death and respawn clear every debuff at once.
    h.movement->ApplySlow(0.2f, 5.f);
    h.movement->ApplyBurn(5.f, 3.f);
    h.movement->knockbackVelocity = {3.f, 0.f, 0.f};
    h.movement->ResetStatusEffects();
    EXPECT_FLOAT_EQ(h.movement->slowDebuffMultiplier, 1.f);
    EXPECT_FLOAT_EQ(h.movement->slowTimer + h.movement->burnTimer + h.movement->_burnTickTimer, 0.f);
    EXPECT_FLOAT_EQ(h.movement->_burnDamagePerTick, 0.f);
    EXPECT_EQ(h.movement->knockbackVelocity, Vector3(0.f));
    EXPECT_FALSE(body->HasPropertyBlock());
}

TEST_F(MovementTest, MountingTurnsNowhereAndOnlyFalls) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 2.f, 0.f}, pivot, {.controller = ""});
    // The MountController is added at the start, so it can only be fetched after a frame.
    Step();
    h.object->GetComponent<MountController>()->isMounting = true;
    Quaternion facing = h.object->transform().rotation();
    // The stick is pushed sideways to give the hero something to ignore: neither place nor facing
    // may follow it, while the fall from 2 to 0 goes on.
    TouchControls::SetAxis("Joystick", 1.f, 0.f);
    RunFor(1.0);
    EXPECT_NEAR(h.position().x, 0.f, 1e-4f);
    EXPECT_NEAR(h.position().y, 0.f, 0.1f);
    EXPECT_LT(Quat::Angle(h.object->transform().rotation(), facing), 0.01f);
}

TEST_F(MovementTest, RiderIsBroughtDownOntoTheGroundBelow) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero rider = MakeHero({0.f, 1.5f, 0.f}, pivot, {.controller = ""});
    Hero walker = MakeHero({6.f, 1.5f, 0.f}, pivot, {.controller = ""});
    Step();
    // Only this hero is marked as riding. The walker starts from the same height and shows how
    // little gravity alone does in the same frames.
    rider.object->GetComponent<MountController>()->isMounted = true;
    Step();
    EXPECT_NEAR(rider.position().y, 0.f, 0.1f);  // snapped down at once
    EXPECT_GT(walker.position().y, 1.f);          // still falling under gravity
}

TEST_F(MovementTest, TravelCountsWalkingNotTeleportsAndRaisesTheAchievement) {
    Floor();
    Object* pivot = Pivot(0.f);
    Object* box = Object::Create("AchiToast");
    Object* title = Object::Create("Title", &box->transform());
    // Switched off here, and the box below is set inactive, so that the checks at the end prove
    // that the achievement turned both on.
    title->AddComponent<Text>()->SetEnabled(false);
    Object* labelObject = Object::Create("Label", &box->transform());
    Object* achievementsObject = Object::Create("Achievements");
    auto* achievements = achievementsObject->AddComponent<AchievementsManager>();
    // Distance is counted in tens of units, so the first level takes 10 units and the second 50.
    achievements->travelAchiGerekliMiktarlar = {1, 5, 10, 20, 50};
    achievements->AchiKazanildiUyari = labelObject->AddComponent<Text>();
    box->SetActive(false);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = ""});
    Frames(3);

    TouchControls::SetAxis("Joystick", 0.f, 1.f);
    RunFor(0.5);  // five units: 0.5 in tens, short of the first threshold
    EXPECT_NEAR(h.movement->seyahatEdilenMesafe, 0.5f, 0.02f);
    EXPECT_EQ(achievements->travelAchiSeviyesi, 0);

    // A teleport of 50 units adds nothing, not even the frame's own step.
    float before = h.movement->seyahatEdilenMesafe;
    // The jump is far longer than a frame of running. The count must stay exactly where it was,
    // although the stick is still pushed.
    h.object->transform().SetPosition(h.position() + Vector3(0.f, 0.f, 50.f));
    Step();
    EXPECT_FLOAT_EQ(h.movement->seyahatEdilenMesafe, before);

    // About 7 units more, with the earlier 5, make 1.2 in tens: past the first threshold of 1 and
    // well short of the next at 5.
    RunFor(0.7);
    EXPECT_EQ(achievements->travelAchiSeviyesi, 1);
    // The default of -1 differs from any level reached here, so a value that was never stored
    // cannot pass.
    EXPECT_EQ(ProgressStore::GetInt("TravelAchiSeviyesi", -1), 1);
    EXPECT_GT(ProgressStore::GetFloat("SeyahatEdilenMesafe", 0.f), 1.f);
    EXPECT_EQ(achievements->suAndaGosterilenAchiSayfaIndexi, 4);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_TRUE(title->GetComponent<Text>()->enabled());
    EXPECT_FALSE(title->GetComponent<Text>()->text.empty());
}

}  // namespace
