/*
 * Takes objects from the effect, hit effect and floating text pools and checks when they come
 * back, what state they are reused in and what a scene load does to them. An effect either returns
 * by itself once its time is up, so the tests advance the clock and read its active flag, or it
 * stays out until handed back. Counts of free and created instances show which of the two
 * happened. Free instances are reused, so a test that needs several distinct objects must hold
 * them all at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/HitEffectPool.h"
#include "game/player/SlashEffectController.h"
#include "game/shell/VFXPool.h"
#include "tests/game/feedback/FeedbackWorld.h"

using engine::Object;
using engine::Quaternion;
using engine::Template;
using engine::Vector3;

namespace {
const Template kSpark{"fx/Spark"};  // longest system: duration 1 + lifetime 0.2
const Template kTwin{"fx/SparkTwin"};
const Template kPlain{"fx/Plain"};
const Quaternion kNoTurn{1, 0, 0, 0};
}  // namespace

using PoolsTest = FeedbackWorld;

TEST_F(PoolsTest, EffectReturnsWhenItsLongestParticleSystemEnds) {
    VFXPool* pool = VFXPool::Instance();
    Object* fx = pool->Spawn(kSpark, {1, 2, 3}, kNoTurn);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform().position(), Vector3(1, 2, 3));
    // The spark ends at 1 + 0.2 = 1.2 s, so the checks at 1.1 s and 1.3 s lie on either side of
    // it.
    RunFor(1.1);
    EXPECT_TRUE(fx->activeSelf()) << "still playing at 1.1 s";
    RunFor(0.2);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(pool->FreeCount(kSpark), 1);

    // Game time: under a pausing menu the effect stays out.
    Object* again = pool->Spawn(kSpark, {0, 0, 0}, kNoTurn);
    EXPECT_EQ(again, fx) << "the free instance is reused";
    engine::Time::timeScale = 0.f;
    // Longer than the effect's whole 1.2 s, so a return counted in unscaled time would show up
    // here.
    RunFor(2.0);
    EXPECT_TRUE(again->activeSelf());
    engine::Time::timeScale = 1.f;
    RunFor(1.3);
    EXPECT_FALSE(again->activeSelf());
}

TEST_F(PoolsTest, SpawnDurations) {
    VFXPool* pool = VFXPool::Instance();
    EXPECT_EQ(pool->Spawn(Template{}, {}, kNoTurn), nullptr);
    EXPECT_EQ(pool->CreatedCount(), 0);

    struct Case {
        Template prefab;
        float duration;
        bool backAfter3s;
    };
    // Zero means no return by itself: the spark stays out although its particles end at 1.2 s. A
    // positive duration overrides the particles. With -1 the plain effect has no particle system
    // to take an end from, so it stays out too.
    for (const Case& c : {Case{kSpark, 0.f, false}, Case{kSpark, 0.5f, true}, Case{kPlain, -1.f, false},
                          Case{kPlain, 2.f, true}}) {
        SCOPED_TRACE(c.prefab.path + " " + std::to_string(c.duration));
        Object* fx = pool->Spawn(c.prefab, {}, kNoTurn, c.duration);
        RunFor(3.0);
        EXPECT_EQ(!fx->activeSelf(), c.backAfter3s);
        // Clears up for the next case; for the two already back after 3 s this is a second return.
        pool->ReturnToPool(fx);
    }
}

TEST_F(PoolsTest, AtMostTwentyFreeInstancesPerTemplate) {
    VFXPool* pool = VFXPool::Instance();
    std::vector<Object*> out;
    // Duration 0 keeps all 21 out together, so none is reused and they are 21 different objects.
    for (int i = 0; i < 21; ++i) out.push_back(pool->Spawn(kSpark, {}, kNoTurn, 0.f));
    Object* twin = pool->Spawn(kTwin, {}, kNoTurn, 0.f);
    // Taken before the returns, because the last object handed back meets a full queue and its raw
    // pointer then dangles.
    engine::Ref<Object> last(out.back());
    for (Object* o : out) pool->ReturnToPool(o);
    pool->ReturnToPool(twin);
    EXPECT_EQ(pool->FreeCount(kSpark), 20);
    EXPECT_FALSE(last) << "the 21st return destroys its instance";
    EXPECT_EQ(pool->FreeCount(kTwin), 1) << "a different template has its own queue";
    pool->Preload(kSpark, 5);
    EXPECT_EQ(pool->FreeCount(kSpark), 25) << "preloading is not capped";
}

TEST_F(PoolsTest, SceneLoadDestroysEveryInstanceInUseIncluded) {
    VFXPool* pool = VFXPool::Instance();
    engine::Ref<Object> inUse = pool->Spawn(kSpark, {}, kNoTurn, 0.f);
    engine::Ref<Object> free = pool->Spawn(kSpark, {}, kNoTurn, 0.f);
    // One instance is now queued and one still held, so the load has to clear both kinds.
    pool->ReturnToPool(free);
    engine::SceneManager::LoadScene("Second");
    Step();
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(free);
    EXPECT_EQ(VFXPool::Instance(), pool) << "the pool itself lives on";
    pool->ReturnToPool(inUse.Get());  // ignored
    EXPECT_EQ(pool->CreatedCount(), 0);
}

// The first use is due back at 1.0 s but is returned by hand at 0.5 s and handed out again at
// once. Running on to 1.5 s passes the old due time, so a pending return must belong to one use
// and not just to the object.
TEST_F(PoolsTest, PendingReturnLeavesAnInstanceHandedOutAgain) {
    VFXPool* pool = VFXPool::Instance();
    Object* fx = pool->Spawn(kSpark, {}, kNoTurn, 1.f);
    RunFor(0.5);
    pool->ReturnToPool(fx);
    Object* again = pool->Spawn(kSpark, {5, 0, 0}, kNoTurn, 0.f);
    ASSERT_EQ(again, fx);
    RunFor(1.0);  // the first use's return falls due here
    EXPECT_TRUE(again->activeSelf()) << "the second holder keeps its effect";
}

TEST_F(PoolsTest, ReusedInstanceGetsItsRecordedScaleBack) {
    VFXPool* pool = VFXPool::Instance();
    Object* fx = pool->Spawn(kSpark, {}, kNoTurn, 0.f);
    EXPECT_EQ(fx->transform().localScale(), Vector3(2.f));
    // A holder may rescale its effect; without the reset on reuse the next one would get 7 in
    // place of the template's 2.
    fx->transform().SetLocalScale(Vector3(7.f));
    pool->ReturnToPool(fx);
    Object* again = pool->Spawn(kSpark, {0, 1, 0}, kNoTurn, 0.f);
    EXPECT_EQ(again->transform().localScale(), Vector3(2.f));
}

TEST_F(PoolsTest, ForeignObjectIsDestroyedWithAWarning) {
    VFXPool* pool = VFXPool::Instance();
    engine::Ref<Object> stray = Object::Create("Stray");
    pool->ReturnToPool(stray.Get());
    EXPECT_FALSE(stray);
    EXPECT_TRUE(LogHas("[VFXPool] Object Stray was not spawned from the pool"));
}

TEST_F(PoolsTest, HitEffectPoolLivesForTheWholeGame) {
    // The template is set in the callback, so the pool has it when it fills itself with its ten
    // instances.
    HitEffectPool* pool = Build<HitEffectPool>("HitFx", [](HitEffectPool& p) { p.hitEffectPrefab = kPlain; });
    EXPECT_EQ(pool->TotalCount(), 10);
    Object* fx = pool->PlayHitEffect({0, 0, 4}, kNoTurn);
    ASSERT_NE(fx, nullptr);
    RunFor(1.4);
    EXPECT_TRUE(fx->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(fx->activeSelf()) << "without a particle system back after 1.5 s";

    engine::SceneManager::LoadScene("Second");
    Step();
    EXPECT_EQ(HitEffectPool::Instance(), pool);
    // Unlike the effect pool, which is left empty by a load, this one still has all ten ready.
    EXPECT_EQ(pool->AvailableCount(), 10);
}

TEST_F(PoolsTest, TextPoolAtItsMaximumHandsOutItsFirstObject) {
    FloatingTextPool* pool = MakeTextPool(2, 3);
    Object* a = pool->GetObject();
    pool->GetObject();
    Object* c = pool->GetObject();
    EXPECT_TRUE(LogHas("⚠️ FloatingTextPool: Pool exhausted, creating new object. Total: 3/3"));
    // Switched on first, so that the inactive check below proves the pool turned it off when
    // taking it back.
    a->SetActive(true);
    Object* d = pool->GetObject();
    EXPECT_EQ(d, a) << "the first object ever made, taken from its holder";
    EXPECT_FALSE(d->activeSelf());
    EXPECT_TRUE(LogHas("⚠️ FloatingTextPool: Max pool size reached (3). Reusing oldest object."));

    pool->ReturnObject(c);
    // A duplicate in the queue would later give the same label to two callers.
    pool->ReturnObject(c);
    EXPECT_EQ(pool->AvailableCount(), 1) << "given back twice, queued once";
}

// The reuse warning is made once and kept: every reuse still logs it, and a changed maximum is
// what the line then names.
TEST_F(PoolsTest, TextPoolReuseWarningFollowsItsMaximum) {
    FloatingTextPool* pool = MakeTextPool(2, 2);
    pool->GetObject();
    pool->GetObject();
    pool->GetObject();
    pool->GetObject();
    // The first two calls use up the pool of two; the third and fourth each reuse, hence two
    // lines.
    EXPECT_EQ(engine::Log::Count("⚠️ FloatingTextPool: Max pool size reached (2). Reusing oldest object."), 2);

    // Now below the two objects that already exist, so the next call still reuses and names 1.
    pool->maxPoolSize = 1;
    pool->GetObject();
    EXPECT_EQ(engine::Log::Count("⚠️ FloatingTextPool: Max pool size reached (1). Reusing oldest object."), 1);
    EXPECT_EQ(engine::Log::Count("Max pool size reached (2)"), 2) << "the old line is not logged again";
}

TEST_F(PoolsTest, TextPoolWithoutTemplateHandsOutNothing) {
    FloatingTextPool* pool = Build<FloatingTextPool>("Empty");
    EXPECT_EQ(pool->GetObject(), nullptr);
    EXPECT_TRUE(LogHas("[FloatingTextPool]"));
}

// An enemy's hit on the hero shows the hero's own melee hit effect, from the effect pool.
TEST_F(PoolsTest, TheHerosHitEffectComesFromTheEffectPool) {
    Object* hero = Object::Create("Player");
    combat_hooks::SpawnPlayerHitEffect(*hero, {1, 1, 1}, kNoTurn);  // nothing to show, nothing made
    VFXPool* pool = VFXPool::Instance();
    EXPECT_EQ(pool->CreatedCount(), 0);

    hero->AddComponent<SlashEffectController>()->hitEffectTemplate = kSpark;
    Frames(2);  // the controller may keep a few ready in the pool
    // Read after the frames above, since the controller may have added to the queue by then.
    const int free = pool->FreeCount(kSpark);
    combat_hooks::SpawnPlayerHitEffect(*hero, {1, 2, 3}, kNoTurn);
    EXPECT_GE(pool->CreatedCount(), 1);
    // With 3 free, 2 remain; with none free, one is made for this hit and the queue stays at 0.
    EXPECT_EQ(pool->FreeCount(kSpark), std::max(free - 1, 0));
    RunFor(1.3);  // back when its particles have ended
    // With 3 free before, 3 again; with none, the newly made one joins the queue and gives 1.
    EXPECT_EQ(pool->FreeCount(kSpark), std::max(free, 1));
}
