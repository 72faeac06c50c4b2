// The three traps: the fire statue's timed burn and its sound, the gas vent's once-a-second poison,
// and the spike plate's one hit per activation.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Traps/FireStatueTrap.h"
#include "game/combat/Traps/PoisonGasTrap.h"
#include "game/combat/Traps/SpikeTrap.h"
#include "game/combat/Traps/TrapHits.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
// Enemies heal a point a second: their health is read to that much.
constexpr float kRegen = 1.5f;

// The player stands at the origin with 1000 health and no regeneration, so what he has lost is
// exactly the sum of the trap hits.
class Traps : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        player = MakePlayer("Player", {0.f, 0.f, 0.f});
        Frames(2);
        // Health is set only after the two frames, so nothing the component does while starting
        // can overwrite it.
        stats->OyuncuAzamiCani = stats->OyuncuCani = 1000.f;
        stats->canYenilemeKatsayisi = 0.f;
    }
    engine::Object* MakePlayer(const char* name, const Vector3& at) {
        engine::Object* p = engine::Object::Create(name);
        p->tag = "Player";
        p->transform().SetPosition(at);
        p->AddComponent<engine::CharacterController>()->center = Vector3(0.f, 1.f, 0.f);
        // Overwrites the fixture's member, so stats belongs to the player made last.
        stats = p->AddComponent<OyuncuUI>();
        auto* hub = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = p;
        hub->oyuncuUI = stats;
        return p;
    }
    HasarVer* MakeEnemy(const Vector3& at) {
        engine::Object* e = engine::Object::Create("Enemy");
        e->transform().SetPosition(at);
        e->AddComponent<engine::CharacterController>()->center = Vector3(0.f, 1.f, 0.f);
        auto* h = e->AddComponent<HasarVer>();
        h->Can = h->azamiCan = 1000.f;
        return h;
    }
    // A trap object at the origin with a trigger box of the given size.
    template <class T>
    T* MakeTrap(const Vector3& size, const Vector3& scale = Vector3(1.f)) {
        engine::Object* o = engine::Object::Create("Trap");
        o->transform().SetLocalScale(scale);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        box->center = Vector3(0.f, 1.f, 0.f);
        T* t = o->AddComponent<T>();
        // With if constexpr this assignment is not compiled for SpikeTrap, so that type needs no
        // damageArea member.
        if constexpr (!std::is_same_v<T, SpikeTrap>) t->damageArea = box;
        return t;
    }
    // The controller is switched off while the position changes, so the body is set down at the
    // new place instead of walking there through whatever lies between.
    void Move(engine::Object* o, const Vector3& to) {
        auto* body = o->GetComponent<engine::CharacterController>();
        body->SetEnabled(false);
        o->transform().SetPosition(to);
        body->SetEnabled(true);
    }
    engine::Object* player = nullptr;
    OyuncuUI* stats = nullptr;
};

// The expected values fit base * max(floor, 1 - defence / 200). For 7.5 at defence 180 the factor
// is 0.1, giving 0.75. At 190 it would be 0.05, so the floor of 0.1 holds and the result stays
// 0.75. With a floor of 0.2, 50 at defence 250 still gives 10.
TEST_F(Traps, DefenceSoftensATrapHitDownToItsFloor) {
    struct Case {
        float base, defence, floor, expected;
    };
    const Case cases[] = {{7.5f, 0, 0.1f, 7.5f}, {7.5f, 180, 0.1f, 0.75f}, {7.5f, 190, 0.1f, 0.75f},
                          {10, 100, 0.1f, 5},    {50, 160, 0.2f, 10},      {50, 100, 0.2f, 25},
                          {50, 250, 0.2f, 10},   {10, 300, 0.1f, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(trap_hits::Taken(c.base, c.defence, c.floor), c.expected, 1e-4f)
            << c.base << " at defence " << c.defence;
}

TEST_F(Traps, AStandingVictimOfTheStatueIsHitFourTimesASecondAndAReturnIsHitAtOnce) {
    auto* statue = MakeTrap<FireStatueTrap>({3.f, 2.f, 3.f});
    statue->alwaysActive = true;
    // The trap was already enabled when alwaysActive was set. Switching it off and on restarts its
    // cycle with the new setting.
    statue->SetEnabled(false);
    statue->SetEnabled(true);
    RunFor(0.9);
    // The first hit lands at once and the others a quarter of a second apart, at about 0, 0.25,
    // 0.5 and 0.75 s, so 0.9 s holds four.
    EXPECT_NEAR(stats->OyuncuCani, 1000.f - 4 * 7.5f, 1e-3f);
    Move(player, {10.f, 0.f, 0.f});
    RunFor(0.1);
    // Read while he is away, so the check below counts only the hit that follows his return.
    float out = stats->OyuncuCani;
    Move(player, {0.f, 0.f, 0.f});
    RunFor(0.05);
    EXPECT_NEAR(stats->OyuncuCani, out - 7.5f, 1e-3f);
}

TEST_F(Traps, TheStatuesCycleAndSoundFollowItsTimesAndTheDistance) {
    auto* statue = MakeTrap<FireStatueTrap>({3.f, 2.f, 3.f});
    statue->initialDelay = 1.f;
    statue->activeDuration = 2.f;
    statue->inactiveDuration = 3.f;
    statue->SetEnabled(false);
    statue->SetEnabled(true);
    // With a delay of 1 s and 2 s of fire the statue burns from 1 to 3 s. The checks fall at 0.9,
    // 1.1 and 3.1 s, just beside each change.
    RunFor(0.9);
    EXPECT_FALSE(statue->isActive);
    RunFor(0.2);
    EXPECT_TRUE(statue->isActive);
    RunFor(2.0);
    EXPECT_FALSE(statue->isActive);
    // Switched off in mid-cycle it starts over with its delay.
    statue->SetEnabled(false);
    statue->SetEnabled(true);
    EXPECT_FALSE(statue->isActive);
    struct Case {
        float distance, volume;
    };
    // The volume is full up to 2 m and falls evenly to zero at 15 m: at 8.5 m it is (15 - 8.5) /
    // 13 = 0.5. Beyond 15 m it stays at zero and does not go negative.
    for (const Case c : {Case{1.f, 1.f}, Case{2.f, 1.f}, Case{8.5f, 0.5f}, Case{15.f, 0.f}, Case{30.f, 0.f}})
        EXPECT_NEAR(statue->TargetVolume(c.distance), c.volume, 1e-4f) << c.distance;
}

// The gas takes 10 on entry and 10 more each second after. The enemy comes half a second later
// than the player, so at about 1.1 s the player has been hit twice and the enemy once. One timer
// shared by both would hit them together.
TEST_F(Traps, TwoVictimsOfTheGasAreTimedApart) {
    auto* vent = MakeTrap<PoisonGasTrap>({8.f, 2.f, 8.f});
    vent->alwaysActive = true;
    Step();
    RunFor(0.5);
    // The box is 8 m wide and reaches 4 m to each side, so this enemy and the later one at -2 both
    // stand in the gas with the player.
    HasarVer* enemy = MakeEnemy({2.f, 0.f, 0.f});
    Step();
    RunFor(0.1);
    EXPECT_NEAR(stats->OyuncuCani, 990.f, 1e-3f);
    EXPECT_NEAR(enemy->Can, 990.f, kRegen);
    RunFor(0.5);  // the player's second second has begun, not yet the enemy's
    EXPECT_NEAR(stats->OyuncuCani, 980.f, 1e-3f);
    EXPECT_NEAR(enemy->Can, 990.f, kRegen);
    RunFor(0.5);
    EXPECT_NEAR(enemy->Can, 980.f, kRegen);
    // A new victim is its own key, whatever stood there before.
    engine::Destroy(enemy->gameObject());
    Step();
    HasarVer* next = MakeEnemy({-2.f, 0.f, 0.f});
    Step();
    RunFor(0.05);
    EXPECT_NEAR(next->Can, 990.f, kRegen);
}

TEST_F(Traps, APlateStrikesOnceHalfASecondAfterItIsSteppedOnAndReArmsAfterItsCycle) {
    // The player is moved away first, so that the enemy is the one who sets off the plate.
    Move(player, {20.f, 0.f, 0.f});
    // A box of size 1 at scale 2 is 2 m wide in the world, so the player's later place at 0.5, 0.5
    // lies on the plate.
    auto* plate = MakeTrap<SpikeTrap>({1.f, 1.f, 1.f}, {2.f, 2.f, 2.f});
    Step();
    HasarVer* enemy = MakeEnemy({0.f, 0.f, 0.f});
    Step();
    EXPECT_TRUE(plate->isTriggered);
    RunFor(0.4);
    EXPECT_NEAR(enemy->Can, 1000.f, kRegen);
    Move(player, {0.5f, 0.f, 0.5f});  // steps on while armed: no new activation, but he is struck
    RunFor(0.15);
    // At 0.55 s both have lost 50, although the player stepped on 0.4 s after the enemy: those
    // struck are the ones standing there at the strike, not only the one who set it off.
    EXPECT_NEAR(enemy->Can, 950.f, kRegen);
    EXPECT_FLOAT_EQ(stats->OyuncuCani, 950.f);
    RunFor(4.9);  // 5.45 s in
    EXPECT_TRUE(plate->isTriggered);
    // This brings the time to 5.85 s, so the cycle ends between 5.45 and 5.85 s. Both victims are
    // still on the plate, and their standing there has not triggered it again.
    RunFor(0.4);
    EXPECT_FALSE(plate->isTriggered);
    EXPECT_GE(enemy->Can, 950.f);  // healing since, never struck twice
}

TEST_F(Traps, AVictimWithTwoCollidersOnThePlateIsStruckOnce) {
    auto* extra = engine::Object::Create("Hitbox", &player->transform());
    extra->tag = "Player";
    auto* box = extra->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->center = Vector3(0.f, 0.5f, 0.f);
    auto* plate = MakeTrap<SpikeTrap>({1.f, 1.f, 1.f}, {2.f, 2.f, 2.f});
    Step();
    // Called directly, so the half-second wait plays no part. The player is found through his
    // controller and through the child's box, and counting both would leave him at 900.
    plate->ApplyDamageToEntitiesInBounds();
    EXPECT_FLOAT_EQ(stats->OyuncuCani, 950.f);
}

TEST_F(Traps, APlateSwitchedOffWhileTriggeredFiresAgainWhenSwitchedOn) {
    auto* plate = MakeTrap<SpikeTrap>({1.f, 1.f, 1.f}, {2.f, 2.f, 2.f});
    Step();
    ASSERT_TRUE(plate->isTriggered);
    plate->gameObject()->SetActive(false);
    // Ten seconds is longer than a whole cycle, but the plate is off and cannot finish it. The
    // triggered state has to be cleared by the switching itself, or the plate would never fire
    // again.
    RunFor(10.0);
    // He is moved off before the plate comes back, so it is not set off at once and the check
    // below sees the cleared state.
    Move(player, {20.f, 0.f, 0.f});
    plate->gameObject()->SetActive(true);
    Step();
    EXPECT_FALSE(plate->isTriggered);
    Move(player, {0.f, 0.f, 0.f});
    RunFor(0.6);
    EXPECT_FLOAT_EQ(stats->OyuncuCani, 950.f);
}

TEST_F(Traps, NothingMovesWhileTheGameStandsStill) {
    auto* plate = MakeTrap<SpikeTrap>({1.f, 1.f, 1.f}, {2.f, 2.f, 2.f});
    Step();
    ASSERT_TRUE(plate->isTriggered);
    engine::Time::timeScale = 0.f;
    // Three seconds is six times the wait before a strike, so spikes that ignored timeScale would
    // have risen by now.
    RunFor(3.0);
    EXPECT_FALSE(plate->isSpikesUp);
    EXPECT_FLOAT_EQ(stats->OyuncuCani, 1000.f);
    // The wait goes on from where it stood, and 0.6 s is enough for the strike. This also restores
    // the global scale for later tests.
    engine::Time::timeScale = 1.f;
    RunFor(0.6);
    EXPECT_FLOAT_EQ(stats->OyuncuCani, 950.f);
}

}  // namespace
