// The action controller: the locomotion choice by speed and combat, the guarded trigger setter,
// the watchdogs, the current enemy and the attacker registry, the mount guard, the rescue and
// the facing, and what it does without its references.
#include <functional>

#include "engine/anim/AnimatorController.h"
#include "engine/content/Register.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/combat/HasarVer.h"
#include "game/world/MountSystem/MountController.h"
#include "tests/game/player/PlayerWorld.h"

using namespace engine;
using player_testing::Hero;
using player_testing::HeroOptions;

// An enemy's health leaves the attacker set when the enemy is destroyed.
class LeavesWhenDestroyed : public Component {
    ENGINE_COMPONENT(LeavesWhenDestroyed)
public:
    // Assigned by the test after AddComponent, so OnDestroy checks it first and a component
    // without a player does nothing.
    Ref<OyuncuMekanikleriUI> player;
    void OnDestroy() override {
        if (player) player->UnregisterAttacker(gameObject());
    }
};
ENGINE_REGISTER(LeavesWhenDestroyed) {}

namespace {

// The cases write the controller's public fields directly. Each rule is then reached from a known
// state, without first playing the input and animation that would lead to it.
class ActionsTest : public player_testing::PlayerWorld {
public:
    // Frames in which the test holds the measured speed, as if the hero moved at it.
    void HoldSpeed(std::vector<Hero>& heroes, const std::vector<float>& speeds, int frames) {
        // Both speed fields are written again before each Step, so whatever the controller works
        // out for them in one frame does not carry into the next.
        for (int f = 0; f < frames; ++f) {
            // speeds is read by the index of the hero, so it must hold at least one entry for
            // each.
            for (size_t i = 0; i < heroes.size(); ++i)
                heroes[i].actions->speed = heroes[i].actions->speedYedek = speeds[i];
            Step();
        }
    }
    // A bare object with a name and a place. A case that needs a living or dead enemy adds
    // HasarVer to it and sets the flag there.
    Object* Enemy(const Vector3& at) {
        Object* e = Object::Create("Wolf");
        e->transform().SetPosition(at);
        return e;
    }
};

// The speeds bracket both limits from each side: 0.05 still stands and 0.08 walks, 0.1 still walks
// and 0.11 runs. The last three rows stand still, so only the combat state can change their
// result.
TEST_F(ActionsTest, LocomotionFollowsSpeedThresholdsAndCombat) {
    struct Case {
        const char* name;
        float speed;
        // An empty function for the rows that vary only the speed. It must be tested before the
        // call, since calling an empty std::function throws.
        std::function<void(ActionsTest&, Hero&)> setup;
        const char* state;
    };
    const Case cases[] = {
        {"standing", 0.f, nullptr, "IDLE"},
        {"0.05 counts as standing", 0.05f, nullptr, "IDLE"},
        {"walking", 0.08f, nullptr, "WALK"},
        {"exactly 0.1 walks", 0.1f, nullptr, "WALK"},
        {"above 0.1 runs", 0.11f, nullptr, "RUN"},
        {"current enemy", 0.f,
         [](ActionsTest& t, Hero& h) { h.actions->suAnkiDusman = t.Enemy(h.position() + Vector3(3.f, 0.f, 0.f)); },
         "COMBAT_IDLE"},
        {"in combat with an attacker", 0.f,
         [](ActionsTest& t, Hero& h) {
             // The attacker is needed along with the flag: the next row shows that the flag alone
             // is dropped and the hero ends in IDLE.
             h.actions->RegisterAttacker(t.Enemy(h.position() + Vector3(3.f, 0.f, 0.f)));
             h.actions->oyuncuKavgadaMi = true;
         },
         "COMBAT_IDLE"},
        {"in-combat flag without attackers is dropped", 0.f,
         [](ActionsTest&, Hero& h) { h.actions->oyuncuKavgadaMi = true; }, "IDLE"},
    };
    std::vector<Hero> heroes;
    std::vector<float> speeds;
    float lane = 0.f;
    // All rows play in one world at the same time, each hero in a lane of its own 10 units further
    // along Z. cases, heroes and speeds share one index, so they must be filled in the same order.
    for (const Case& c : cases) {
        heroes.push_back(MakeHero({0.f, 0.f, lane}, nullptr, {.movement = false}));
        speeds.push_back(c.speed);
        lane += 10.f;
    }
    // One frame passes before the setups, so they change a controller that is already running.
    Step();
    for (size_t i = 0; i < heroes.size(); ++i)
        if (cases[i].setup) cases[i].setup(*this, heroes[i]);
    // Thirty frames leave time for the blend into the expected state to finish before InState is
    // read.
    HoldSpeed(heroes, speeds, 30);
    for (size_t i = 0; i < heroes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(heroes[i].InState(cases[i].state));
    }
    // The last row is the one with the flag but no attacker. Its IDLE state alone would not prove
    // that the flag itself was lowered. A row added after it would make back() pick the wrong
    // hero.
    EXPECT_FALSE(heroes.back().actions->oyuncuKavgadaMi);
}

// Here the speed comes from the movement component and not from HoldSpeed. A full push forward
// gives 10 units per second, far above the 0.1 where running begins, and letting go must bring the
// measured speed to zero.
TEST_F(ActionsTest, JoystickRunsAndReleaseStands) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot);
    // A few frames to start and settle on the floor, so that the stick moves a hero who already
    // stands.
    Frames(5);
    TouchControls::SetAxis("Joystick", 0.f, 1.f);
    RunFor(0.5);
    EXPECT_NEAR(h.actions->speedYedek, 10.f, 0.05f);
    EXPECT_TRUE(h.InState("RUN"));
    TouchControls::ReleaseAxis("Joystick");
    RunFor(0.5);
    EXPECT_FLOAT_EQ(h.actions->speedYedek, 0.f);
    EXPECT_TRUE(h.InState("IDLE"));
}

TEST_F(ActionsTest, WalkAndSprintPlaybackRates) {
    struct Case {
        const char* name;
        float speed;
        bool sprint;
        bool inTransition;  // measured on the frame the trigger starts a blend
        float rate;
    };
    // The walk's rate grows with the speed: at 0.1 it is 0.25 + 0.75 x 0.1 / 6 = 0.2625. The two
    // RUN rows share the speed 3, so only the sprint flag accounts for 1.75 against 1.
    const Case cases[] = {
        {"slow walk", 0.1f, false, false, 0.25f + 0.75f * (0.1f / 6.f)},
        {"sprint in RUN", 3.f, true, false, 1.75f},
        {"run without sprint", 3.f, false, false, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hero is made after the reset, so no row uses an object from the row before.
        rt().Reset();
        std::vector<Hero> heroes{MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false})};
        heroes[0].actions->yetenekHizliKossunMu = c.sprint;
        HoldSpeed(heroes, {c.speed}, 30);
        // Checked ahead of the rate, because a running blend changes it: the second half of this
        // test expects 1 during a blend even with the sprint on.
        EXPECT_FALSE(heroes[0].animator->IsInTransition(0));
        EXPECT_NEAR(heroes[0].animator->speed, c.rate, 1e-5f);
    }
    // The sprint rate is for the run itself, not for a blend out of it.
    rt().Reset();
    std::vector<Hero> heroes{MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false})};
    heroes[0].actions->yetenekHizliKossunMu = true;
    HoldSpeed(heroes, {3.f}, 30);
    // This trigger starts a slow blend, so two frames later the hero is still in RUN and still in
    // transition when the rate is read.
    heroes[0].animator->SetTrigger("triggerToSlow");
    // Speed and sprint flag stay as they were, which leaves the blend as the only difference from
    // the row that expects 1.75.
    HoldSpeed(heroes, {3.f}, 2);
    EXPECT_TRUE(heroes[0].InState("RUN"));
    EXPECT_TRUE(heroes[0].animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(heroes[0].animator->speed, 1.f);
}

TEST_F(ActionsTest, TriggerSetterRules) {
    // The triggers set below have to stay pending to be read, so the hero runs on the Hold
    // controller, where no transition takes them.
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.controller = "Hold", .movement = false});
    // Added before the first Step, so that the riding controller is already there when the action
    // controller starts. Its flags are then set by hand, without a real mount.
    auto* mount = h.object->AddComponent<MountController>();
    Step();
    OyuncuMekanikleriUI& a = *h.actions;
    // GetBool on a trigger is true from the moment it is set until a transition takes it or it is
    // reset.
    auto pending = [&](int trigger) { return h.animator->GetBool(trigger); };
    // Resets both sides: the pending triggers in the animator and the controller's memory of the
    // last one. If lastSetTrigger were left standing, the next part could have the same movement
    // trigger refused as a repeat.
    auto clear = [&] {
        for (int t : {a.triggerToIdle, a.triggerToRun, a.triggerToWalk, a.triggerToSaldiri_1, a.triggerToHeal,
                      a.triggerToCast, a.triggerToJump})
            h.animator->ResetTrigger(t);
        a.lastSetTrigger = -1;
    };

    // A spell that runs lets only spell triggers through, and says so.
    a.ozelSaldiri_1_YapiliyorMu = true;
    a.SetAnimatorTriggerSafe(a.triggerToRun);
    EXPECT_FALSE(pending(a.triggerToRun));
    EXPECT_TRUE(Log::Contains("[SetAnimatorTriggerSafe] Özel saldırı oynarken başka animasyona geçiş engellendi!"));
    a.SetAnimatorTriggerSafe(a.triggerToCast);
    EXPECT_TRUE(pending(a.triggerToCast));
    a.SetAnimatorTriggerSafe(a.triggerToHeal);
    EXPECT_TRUE(pending(a.triggerToHeal));
    EXPECT_FALSE(pending(a.triggerToCast));  // the earlier pending one is withdrawn
    a.ozelSaldiri_1_YapiliyorMu = false;
    clear();

    // Mounting: nothing at all; mounted: attacks and spells but no movement.
    mount->isMounting = true;
    // One trigger of each kind, a movement, an attack and a spell, since the mounted state below
    // treats the kinds differently.
    for (int t : {a.triggerToIdle, a.triggerToSaldiri_1, a.triggerToHeal}) a.SetAnimatorTriggerSafe(t);
    EXPECT_FALSE(pending(a.triggerToIdle) || pending(a.triggerToSaldiri_1) || pending(a.triggerToHeal));
    // A refused trigger must not be remembered either, or a later and rightful request for it
    // would look like a repeat.
    EXPECT_EQ(a.lastSetTrigger, -1);
    mount->isMounting = false;
    mount->isMounted = true;
    a.SetAnimatorTriggerSafe(a.triggerToRun);
    EXPECT_FALSE(pending(a.triggerToRun));
    a.SetAnimatorTriggerSafe(a.triggerToSaldiri_1);
    EXPECT_TRUE(pending(a.triggerToSaldiri_1));
    mount->isMounted = false;
    clear();

    // A pending movement trigger is set once; after 30 frames it is withdrawn and may come again.
    a.SetAnimatorTriggerSafe(a.triggerToWalk);
    Frames(5);
    // Written to a known value, so that the check after the second call can tell a refusal, which
    // leaves 5, from an acceptance, which would restart the count.
    a.framesSinceLastTrigger = 5;
    a.SetAnimatorTriggerSafe(a.triggerToWalk);
    EXPECT_EQ(a.framesSinceLastTrigger, 5);  // refused: the count was not restarted
    // 5 + 24 = 29 frames after the accepted call the trigger is still pending, and the single
    // frame that follows is the 30th. The refused call in between does not extend the wait.
    Frames(24);
    EXPECT_TRUE(pending(a.triggerToWalk));
    Frames(1);
    EXPECT_FALSE(pending(a.triggerToWalk));
    EXPECT_EQ(a.lastSetTrigger, -1);
    // The same trigger as before is now accepted, because the withdrawal also put lastSetTrigger
    // back to -1.
    a.SetAnimatorTriggerSafe(a.triggerToWalk);
    EXPECT_TRUE(pending(a.triggerToWalk));
    clear();

    // An attack or jump trigger nobody takes is withdrawn after 2 frames.
    for (int t : {a.triggerToSaldiri_1, a.triggerToJump}) {
        // The first Step leaves the trigger pending and the second withdraws it. An attack or a
        // jump that came any later would no longer fit the input that asked for it.
        a.SetAnimatorTriggerSafe(t);
        Step();
        EXPECT_TRUE(pending(t));
        Step();
        EXPECT_FALSE(pending(t));
        EXPECT_EQ(a.lastSetTrigger, -1);
    }
    // Frames of time scale 0 do not count.
    a.SetAnimatorTriggerSafe(a.triggerToSaldiri_1);
    Time::timeScale = 0.f;
    // Five frames are more than the two after which the trigger was withdrawn above, so finding it
    // still pending shows that none of them was counted.
    Frames(5);
    EXPECT_TRUE(pending(a.triggerToSaldiri_1));
    // The time scale is a static shared by everything that runs, so it is put back before the test
    // ends.
    Time::timeScale = 1.f;
}

// The reset is due at 1.5 s, half a second of grace and one second of being stuck. The two runs
// bracket it: at 1.45 s the flags still stand, at 1.45 + 0.15 = 1.6 s they are gone.
TEST_F(ActionsTest, IdleWatchdogClearsFlagsLeftSetAfterHalfASecondPlusOne) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    Step();
    // An attack flag, a spell flag and the skill name are all left set, since the reset has to
    // clear each of these kinds.
    h.actions->saldiriYapiliyorMu = true;
    h.actions->ozelSaldiri_3_YapiliyorMu = true;
    h.actions->currentActiveSkillName = "FireFissure";
    RunFor(1.45);
    EXPECT_TRUE(h.actions->saldiriYapiliyorMu);
    RunFor(0.15);
    EXPECT_FALSE(h.actions->saldiriYapiliyorMu);
    EXPECT_FALSE(h.actions->ozelSaldiri_3_YapiliyorMu);
    EXPECT_TRUE(h.actions->currentActiveSkillName.empty());
    // Counted and not just searched for: once the flags are down the watchdog has nothing left to
    // reset and must stay silent.
    EXPECT_EQ(Log::Count("[Animation Watchdog] Flags stuck in Idle/CombatIdle for > 1s. Force resetting."), 1);
}

TEST_F(ActionsTest, TransitionWatchdogCutsALongBlendOnlyWhenBusy) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    Step();
    // The hero stands still and would be in IDLE, so WALK is played by hand to have the long blend
    // start from it.
    h.animator->Play("WALK", 0, 0.f);
    h.animator->SetTrigger("triggerToSlow");  // a five-second blend from WALK
    // 2.5 s is past the 2 s limit but still inside the five-second blend. With no action flag set
    // the watchdog has to leave it alone.
    RunFor(2.5);
    EXPECT_TRUE(h.animator->IsInTransition(0));
    EXPECT_FALSE(Log::Contains("[Animation Watchdog] Animator stuck in transition"));
    // The cut comes on the very next Step, not 2 s later: the time in transition was counted while
    // the hero was still idle, and the flag only decides whether it matters.
    h.actions->castAnimasyonuOynuyorMu = true;
    Step();
    EXPECT_TRUE(Log::Contains("[Animation Watchdog] Animator stuck in transition for > 2s. Force jumping to Idle."));
    EXPECT_TRUE(h.InState("IDLE"));
    EXPECT_FALSE(h.actions->castAnimasyonuOynuyorMu);
}

TEST_F(ActionsTest, HitWatchdogReturnsToIdleOrCombatIdleAfterOneSecond) {
    for (bool enemy : {false, true}) {
        SCOPED_TRACE(enemy ? "with an enemy" : "alone");
        rt().Reset();
        // The log is cleared for each row, so the count of one below covers this row alone.
        Log::Clear();
        Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
        Step();
        // Two units away is well within reach, so the enemy is not dropped before the watchdog
        // chooses the state to return to.
        if (enemy) h.actions->suAnkiDusman = Enemy({2.f, 0.f, 0.f});
        h.animator->Play("HIT", 0, 0.f);
        h.actions->hitAnimasyonuOynuyorMu = true;
        RunFor(0.95);
        EXPECT_TRUE(h.InState("HIT"));
        EXPECT_TRUE(h.actions->hitAnimasyonuOynuyorMu);
        // 0.95 + 0.3 = 1.25 s in all, past the one-second limit.
        RunFor(0.3);
        EXPECT_EQ(Log::Count("[Animation Watchdog] Player stuck in HIT state for > 1s. Force resetting."), 1);
        EXPECT_TRUE(h.InState(enemy ? "COMBAT_IDLE" : "IDLE"));
        EXPECT_FALSE(h.actions->hitAnimasyonuOynuyorMu);
    }
}

TEST_F(ActionsTest, LeavingTheAttackStatesClearsTheCombo) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    Step();
    h.animator->Play("SALDIRI_1", 0, 0.f);
    h.actions->saldiriYapiliyorMu = h.actions->ilkSaldiriYapiliyorMu = h.actions->komboTalebiVar = true;
    // The controller has to see the attack state for one frame, because it is the change out of
    // that state that clears the flags. This Step also shows that they stand while the attack
    // plays.
    Step();
    EXPECT_TRUE(h.actions->saldiriYapiliyorMu);
    // Play jumps straight to IDLE without a blend. The flags must be down one frame later, far
    // sooner than the idle watchdog would act.
    h.animator->Play("IDLE", 0, 0.f);
    Step();
    EXPECT_FALSE(h.actions->saldiriYapiliyorMu || h.actions->ilkSaldiriYapiliyorMu || h.actions->komboTalebiVar);
    EXPECT_TRUE(Log::Contains("- TÜM SALDIRI FLAG'LERİ TEMİZLENİYOR"));
}

TEST_F(ActionsTest, CurrentEnemyIsDroppedBeyondReachOrWhenDead) {
    struct Case {
        const char* name;
        float distance;
        bool dead;
        bool kept;
    };
    // The limit itself is still within reach: 75 is kept and 75.01 is not. The dead enemy stands
    // only 5 away, so distance cannot be the reason it is dropped.
    const Case cases[] = {
        {"at 75", 75.f, false, true}, {"at 75.01", 75.01f, false, false}, {"dead", 5.f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
        Object* enemy = Enemy({0.f, 0.f, c.distance});
        // Each row's enemy gets the component and only the flag differs, so the first row also
        // shows that a living enemy is kept.
        enemy->AddComponent<HasarVer>()->olduMu = c.dead;
        h.actions->suAnkiDusman = enemy;
        Step();
        EXPECT_EQ(static_cast<bool>(h.actions->suAnkiDusman), c.kept);
    }
}

TEST_F(ActionsTest, AttackerRegistryHoldsEachEnemyOnce) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    Object* wolf = Enemy({1.f, 0.f, 0.f});
    Object* bear = Enemy({2.f, 0.f, 0.f});
    OyuncuMekanikleriUI& a = *h.actions;
    a.RegisterAttacker(wolf);
    a.RegisterAttacker(wolf);
    // A repeated enemy and a null one both leave the count at 1.
    a.RegisterAttacker(nullptr);
    EXPECT_EQ(a.saldiranDusmanlar(), 1);
    // The bear was never registered, so taking it out changes nothing.
    a.UnregisterAttacker(bear);
    EXPECT_EQ(a.saldiranDusmanlar(), 1);
    a.RegisterAttacker(bear);
    EXPECT_EQ(a.saldiranDusmanlar(), 2);
    a.oyuncuKavgadaMi = true;
    // With two attackers registered the combat flag survives a frame. It falls further down, on
    // the first Step after the set has become empty.
    Step();
    EXPECT_TRUE(a.oyuncuKavgadaMi);
    // The two enemies leave by different ways: the wolf by a direct call, the bear through
    // OnDestroy of the component that it is given here.
    a.UnregisterAttacker(wolf);
    bear->AddComponent<LeavesWhenDestroyed>()->player = &a;
    Destroy(bear);
    EXPECT_EQ(a.saldiranDusmanlar(), 0);
    Step();
    EXPECT_FALSE(a.oyuncuKavgadaMi);
    // Registered again so that ClearAttackers has something to remove.
    a.RegisterAttacker(wolf);
    a.ClearAttackers();
    EXPECT_EQ(a.saldiranDusmanlar(), 0);
}

TEST_F(ActionsTest, MountGuardOnlyDismountsARiderWhoSits) {
    struct Case {
        const char* name;
        bool hasMount, mounted, mounting;
        bool result, mountedAfter;
    };
    // In the mounting row both calls answer true, yet no dismount event is expected, because the
    // hero was not sitting yet. Only the mounted row counts one.
    const Case cases[] = {
        {"no riding controller", false, false, false, false, false},
        {"on foot", true, false, false, false, false},
        {"mounted", true, true, false, true, false},
        {"mounting", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        // The movement component adds a MountController of its own when it starts. It is left out
        // here, or the first row would not lack one.
        Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
        MountController* m = nullptr;
        int dismounts = 0;
        if (c.hasMount) {
            m = h.object->AddComponent<MountController>();
            m->isMounted = c.mounted;
            m->isMounting = c.mounting;
            m->OnDismounted.Add([&] { ++dismounts; });
        }
        // Asked before the dismount, which changes the very flags this answer depends on.
        EXPECT_EQ(h.actions->IsMountingOrMounted(), c.result);
        EXPECT_EQ(h.actions->DismountIfMounted(), c.result);
        RunFor(5.1);  // a rider's dismount ends at the latest 5 s later, without its animation
        if (m) {
            EXPECT_EQ(m->isMounted, c.mountedAfter);
            EXPECT_EQ(dismounts, c.mounted ? 1 : 0);
        }
    }
}

TEST_F(ActionsTest, DeathClearsAttackAndSpellFlags) {
    Object* pivot = Pivot(0.f);
    // The hero needs stats here, because their olduMu flag is what the controller reads as death.
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.stats = true});
    Step();
    OyuncuMekanikleriUI& a = *h.actions;
    a.saldiriYapiliyorMu = a.ucuncuSaldiriYapilsinMi = a.dorduncuSaldiriYapiliyorMu = true;
    // The flags are taken from different spells and kinds (asked for, running, animation playing),
    // so clearing only one kind would fail.
    a.ozelSaldiri_5_YapilsinMi = a.ozelSaldiri_6_YapiliyorMu = a.ozelSaldiri_2_AnimasyonOynuyorMu = true;
    a.okAtiliyorMu = true;
    a.sayacOkOlusma = 0.7f;
    h.stats->olduMu = true;
    // One frame is enough. The idle watchdog would need about 1.5 s, so it cannot be what clears
    // the flags.
    Step();
    EXPECT_FALSE(a.saldiriYapiliyorMu || a.ucuncuSaldiriYapilsinMi || a.dorduncuSaldiriYapiliyorMu);
    EXPECT_FALSE(a.ozelSaldiri_5_YapilsinMi || a.ozelSaldiri_6_YapiliyorMu || a.ozelSaldiri_2_AnimasyonOynuyorMu);
    EXPECT_FALSE(a.okAtiliyorMu);
    EXPECT_FLOAT_EQ(a.sayacOkOlusma, 0.f);
}

TEST_F(ActionsTest, RescueFreesASpellLeftRunningInIdle) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    Step();
    OyuncuMekanikleriUI& a = *h.actions;
    a.ozelSaldiri_4_YapiliyorMu = a.castAnimasyonuOynuyorMu = true;
    a.currentActiveSkillName = "IceArrow";
    // The count is written by hand and the rescue is called directly, with no frame between. This
    // fixes the limit exactly: 14 is refused and 15 acts.
    a.framesSinceLastTrigger = 14;
    a.HandleAnimationStateRescue();
    EXPECT_TRUE(a.ozelSaldiri_4_YapiliyorMu);  // too soon after a trigger
    a.framesSinceLastTrigger = 15;
    a.HandleAnimationStateRescue();
    EXPECT_FALSE(a.ozelSaldiri_4_YapiliyorMu || a.castAnimasyonuOynuyorMu);
    EXPECT_TRUE(a.currentActiveSkillName.empty());
    EXPECT_TRUE(Log::Contains("[AnimationRescue] IceArrow için Animation Event eksik!"));
}

TEST_F(ActionsTest, FacesTheEnemyDuringSwingsAndTurnsSmoothlyTowardIt) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    // The enemy stands along +X and 3 units higher. Looking straight at it would also pitch the
    // hero up by about 31 degrees, which the check on x below rules out.
    Object* enemy = Enemy({5.f, 3.f, 0.f});
    Step();
    OyuncuMekanikleriUI& a = *h.actions;
    a.suAnkiDusman = enemy;
    Step();
    EXPECT_LT(Quat::Angle(h.object->transform().rotation(), Quat::identity), 0.01f);  // not attacking
    a.saldiriYapiliyorMu = true;
    Step();
    EXPECT_NEAR(h.object->transform().eulerAngles().y, 90.f, 0.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, h.object->transform().eulerAngles().x), 0.f, 0.1f);  // yaw only
    // Lowered so that the facing during a swing does not pull against the smooth turn that
    // follows.
    a.saldiriYapiliyorMu = false;

    // The hero now faces 90, so 90 degrees remain to the target. After one frame the rest must lie
    // between 1 and 90: the turn has begun but has not snapped.
    a.hedefRotasyon = Quat::Euler(0.f, 180.f, 0.f);
    a.currentDonmeHizi = 10.f;
    a.smoothDonmeyeBasla = true;
    Step();
    float first = Quat::Angle(h.object->transform().rotation(), a.hedefRotasyon);
    EXPECT_GT(first, 1.f);
    EXPECT_LT(first, 90.f);
    RunFor(2.0);
    EXPECT_FALSE(a.smoothDonmeyeBasla);
    EXPECT_LT(Quat::Angle(h.object->transform().rotation(), a.hedefRotasyon), 1.f);
}

TEST_F(ActionsTest, MeteorFlagIsLoweredAfterAFifthOfASecond) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.movement = false});
    Step();
    h.actions->meteorPatladiMi = true;
    // The flag should fall after 0.2 s: 0.15 s is before that and 0.15 + 0.1 = 0.25 s after it.
    RunFor(0.15);
    EXPECT_TRUE(h.actions->meteorPatladiMi);
    RunFor(0.1);
    EXPECT_FALSE(h.actions->meteorPatladiMi);
    EXPECT_FALSE(h.actions->meteorCoroutiniCalisiyorMu);
}

TEST_F(ActionsTest, MissingReferencesSkipTheirStepsAndAreLoggedOnce) {
    Hero h = MakeHero({0.f, 0.f, 0.f}, nullptr, {.controller = "", .movement = false});
    // Taken away before the first Step, so the action controller never runs a frame with it.
    Destroy(static_cast<Component*>(h.cc));
    Step();
    Object* wolf = Enemy({1.f, 0.f, 0.f});
    // 80 units is beyond the reach of 75, so the enemy has to be dropped even without an animator.
    // The combat flag on the next line likewise has no attacker to support it.
    h.actions->suAnkiDusman = Enemy({0.f, 0.f, 80.f});
    h.actions->oyuncuKavgadaMi = true;
    h.object->transform().SetPosition({1.f, 0.f, 0.f});
    RunFor(0.5);
    // The steps that need no animation state machine still run.
    EXPECT_FALSE(h.actions->oyuncuKavgadaMi);
    EXPECT_FALSE(h.actions->suAnkiDusman);
    EXPECT_FALSE(h.actions->isGrounded);
    // These three calls reach the registry, the flags and the trigger setter directly. They must
    // work or do nothing without the references, and add no second log line.
    h.actions->RegisterAttacker(wolf);
    h.actions->ResetAllActionFlags();
    h.actions->SetAnimatorTriggerSafe(h.actions->triggerToRun);
    EXPECT_EQ(h.actions->saldiranDusmanlar(), 1);
    EXPECT_EQ(Log::Count("[OyuncuMekanikleriUI] The player has no animation state machine"), 1);
    EXPECT_EQ(Log::Count("[OyuncuMekanikleriUI] The player has no character controller"), 1);

    // A state machine that turns up later is picked up.
    h.animator->SetController(Controller("Hero"));
    // HoldSpeed takes a list, so the hero is copied into one. The copy points at the same
    // components, and h still shows the result.
    std::vector<Hero> heroes{h};
    HoldSpeed(heroes, {3.f}, 20);
    EXPECT_TRUE(h.InState("RUN"));
}

TEST_F(ActionsTest, FootstepPlaysTheFirstClipWhileAliveAndGrounded) {
    Floor();
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = "", .stats = true});
    auto* source = h.object->AddComponent<AudioSource>();
    // The source must not sound by itself, or it would blur the count of steps.
    source->playOnAwake = false;
    h.actions->audioClipAdimSesi = {AudioClip::Create("Step_A", 0.2f), AudioClip::Create("Step_B", 0.2f)};
    Frames(5);
    auto plays = [] { return AudioLog::Count("Step_A"); };
    // The count is compared with this starting value, so sounds logged earlier do not matter.
    int before = plays();
    h.actions->OnFootstep();
    EXPECT_EQ(plays(), before + 1);
    h.stats->olduMu = true;
    h.actions->OnFootstep();
    EXPECT_EQ(plays(), before + 1);
}

TEST_F(ActionsTest, PlayerAnimatorAssetHasEveryStateAndTriggerTheControllerUses) {
    auto c = AnimatorController::Load("Player");
    // Stops the test here, since the loop below would otherwise go through a null pointer.
    ASSERT_TRUE(c);
    // FindState returns a negative index for a state that the asset does not have. CAST is hashed
    // here from its full path with the layer name.
    for (int s : {OyuncuMekanikleriUI::idleState, OyuncuMekanikleriUI::combatidleState, OyuncuMekanikleriUI::walkState,
                  OyuncuMekanikleriUI::runState, OyuncuMekanikleriUI::hitState, OyuncuMekanikleriUI::jumpState,
                  OyuncuMekanikleriUI::jumpMuthisState, OyuncuMekanikleriUI::saldiri_1State,
                  OyuncuMekanikleriUI::saldiri_2State, OyuncuMekanikleriUI::saldiri_3State,
                  OyuncuMekanikleriUI::saldiri_4State, OyuncuMekanikleriUI::fallState, OyuncuMekanikleriUI::deathState,
                  OyuncuMekanikleriUI::miningState, Animator::StringToHash("Base Layer.CAST")})
        EXPECT_GE(c->FindState(s), 0) << s;

    // The hero on the shipped asset: every trigger hashed, and a run and a stop play out.
    Floor();
    Object* pivot = Pivot(0.f);
    Hero h = MakeHero({0.f, 0.f, 0.f}, pivot, {.controller = ""});
    h.animator->controller = "Player";
    Frames(3);
    OyuncuMekanikleriUI& a = *h.actions;
    // -1 marks no trigger, as in lastSetTrigger, so a trigger that still holds it was not found in
    // the asset.
    for (int t : {a.triggerToIdle, a.triggerToCombatIdle, a.triggerToWalk, a.triggerToRun, a.triggerToSaldiri_1,
                  a.triggerToSaldiri_2, a.triggerToSaldiri_3, a.triggerToSaldiri_4, a.triggerToHeal,
                  a.triggerToThunderStorm, a.triggerToFireFissure, a.triggerToIceArrow, a.triggerToMeteor,
                  a.triggerToFirePhoenix, a.triggerToCast, a.triggerToJump, a.triggerToFall, a.triggerToMining})
        EXPECT_NE(t, -1);
    TouchControls::SetAxis("Joystick", 0.f, 1.f);
    RunFor(0.5);
    EXPECT_TRUE(h.InState("RUN"));
    TouchControls::ReleaseAxis("Joystick");
    RunFor(0.5);
    EXPECT_TRUE(h.InState("IDLE"));
}

}  // namespace
