// Ore veins: three pickaxe hits of four pieces, one completion whichever path comes first, the
// forced shatter, pieces returning home and the staggered rebuild.
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "game/Professions/MiningVein.h"
#include "tests/game/professions/ProfessionsWorld.h"

using engine::ProgressStore;
using engine::Vector3;
using professions_testing::Def;
using professions_testing::ProfessionsWorld;

namespace {

// Builds ore veins from a solid rock and a hidden container of pieces, then runs them through
// breaking, completion and rebuilding. Breaking swaps the rock for the container, and hits send
// pieces out of it. A piece leaves the container while it flies and rejoins it when it is home, so
// the container's child count tells how much of the vein is still in place. The first test lets
// different paths race to complete one gather and checks that it is rewarded once; the other two
// call the fracture steps directly.
class Mining : public ProfessionsWorld {
protected:
    MiningVein* MakeVein(int pieces, const Vector3& at = {0.f, 0.f, 0.f}) {
        MiningVein* vein = MakeNode<MiningVein>(at, "Vein");
        engine::Object* rock = engine::Object::Create("Rock", &vein->transform());
        engine::Object* container = engine::Object::Create("Fractured", &vein->transform());
        for (int i = 0; i < pieces; ++i) {
            engine::Object* piece = engine::Object::Create("Piece" + std::to_string(i), &container->transform());
            // Lays the pieces out in rows of four, 0.3 apart and 0.2 higher per row, so that
            // positions differ and a piece sent to the wrong place is noticed. Piece 5 is column 1
            // of row 1: x = 0.3 - 0.45 = -0.15, y = 0.5 + 0.2 = 0.7.
            piece->transform().SetLocalPosition(
                {0.3f * static_cast<float>(i % 4) - 0.45f, 0.5f + 0.2f * static_cast<float>(i / 4), 0.f});
        }
        container->SetActive(false);
        vein->originalModel = engine::Ref<engine::Object>(rock);
        vein->fracturedContainer = engine::Ref<engine::Object>(container);
        // A single entry is chosen whatever the roll, so a completed gather yields this ore.
        vein->oreDrops = {{ore, 1.f}};
        vein->Awake();  // the pieces were added after creation: record them again
        Step();
        return vein;
    }
    ItemInfoPtr ore = Def("IronOre");
};

}  // namespace

TEST_F(Mining, TheThirdPickaxeHitCompletesTheVeinOnceWhicheverPathComesFirst) {
    struct Case {
        const char* name;
        bool withAnimator;
        float animatorSpeed;
        double completesBy;  // seconds after the gather starts
        bool loopEndsFirst = false;
    };
    const Case cases[] = {
        {"the delayed call after the third hit", true, 1.f, 4.6},
        {"the base time-out (no animator)", false, 1.f, 3.6},
        {"the 5 s safety (the clip never plays)", true, 0.f, 5.2},
        {"the third loop end before any hit", true, 0.f, 0.1, true},
    };
    for (const Case& c : cases) {
        // The ore counter lives in the progress store and would carry over from the previous case;
        // the check for exactly 1 below needs it to start at zero.
        ProgressStore::DeleteAll();
        MakeHub();
        MakeHero({20.f, 0.f, 0.f});
        if (!c.withAnimator) {
            engine::Destroy(animator);
            // The actions component keeps its own reference to the animator, so it is cleared
            // along with the component that was destroyed.
            actions->animatorOyuncu.Reset();
        }
        RunFor(2.1);
        MiningVein* vein = MakeVein(14);
        MoveHero({0.5f, 0.f, 0.f});
        vein->StartGathering();
        ASSERT_TRUE(vein->isGathering) << c.name;
        if (c.withAnimator) {
            EXPECT_TRUE(actions->isMining) << c.name;
            EXPECT_NEAR(vein->actualGatheringTime, 4.5f, 1e-4f) << c.name;  // a 1.5 s clip, three loops
            // Changed only after the gather has started, so the expected time is still three loops
            // of the clip: 3 × 1.5 = 4.5 s. At speed 0 the clip stands still and cannot deliver
            // hits or loop ends, which leaves the other paths to complete the vein.
            animator->speed = c.animatorSpeed;
        }
        if (c.loopEndsFirst)
            for (int loop = 0; loop < 3; ++loop) actions->OnMiningAnimationLoopEnd();
        RunFor(c.completesBy);
        RunFor(5.5);  // every later path runs and finds nothing to do
        EXPECT_TRUE(vein->isDepleted) << c.name;
        EXPECT_FALSE(actions->isMining) << c.name;
        EXPECT_EQ(ProgressStore::GetInt("TotalOresMined", 0), 1) << c.name;
        EXPECT_EQ(Prof(ProfessionType::Mining).currentExperience, 10) << c.name;
        const int ores = Count(ore);
        EXPECT_GE(ores, 1) << c.name;
        EXPECT_LE(ores, 3) << c.name;
        // The next case builds its own hub, hero and vein, so this one's are destroyed first and a
        // frame is run.
        engine::Destroy(vein->gameObject());
        engine::Destroy(hub->gameObject());
        engine::Destroy(inventory->gameObject());
        engine::Destroy(hud->gameObject());
        engine::Destroy(hero);
        Step();
    }
}

TEST_F(Mining, HitsBreakFourPiecesEachAndTheForcedShatterTakesTheRest) {
    MakeHub();
    MakeHero({20.f, 0.f, 0.f});
    RunFor(2.1);
    MiningVein* vein = MakeVein(14);
    MoveHero({0.5f, 0.f, 0.f});
    // The flag is set directly instead of through StartGathering, so the gather's own timers are
    // not started and the hits are driven by the test alone.
    vein->isGathering = true;
    vein->InitializeFractureSystem();
    EXPECT_FALSE(vein->originalModel->activeSelf());
    EXPECT_TRUE(vein->fracturedContainer->activeSelf());
    engine::Transform& container = vein->fracturedContainer->transform();
    for (int hit = 1; hit <= 3; ++hit) {
        vein->OnPickaxeHit();
        // Four pieces leave per hit: 14 becomes 10, 6 and then 2. The forced shatter below takes
        // those last two.
        EXPECT_EQ(container.childCount(), 14 - 4 * hit) << hit;
    }
    vein->ForceInstantShatter();
    EXPECT_EQ(container.childCount(), 0);
    // Despite its name the count follows pieces, not hits: 3 × 4 from the hits plus 2 from the
    // shatter.
    EXPECT_EQ(vein->currentHitCount(), 14);
    RunFor(0.6);  // the delayed call after the third hit completes the gather
    EXPECT_TRUE(vein->isDepleted);

    // Pieces rest, fly to the player and come home hidden, lifetime + 1 s after their launch.
    RunFor(vein->pieceLifetime + 0.6);
    EXPECT_EQ(container.childCount(), 14);
    for (int i = 0; i < container.childCount(); ++i) EXPECT_FALSE(container.GetChild(i)->gameObject()->activeSelf());
}

TEST_F(Mining, DisablingTheVeinBringsFlyingPiecesHomeAndARespawnRebuildsItLastPieceFirst) {
    MakeHub();
    MiningVein* vein = MakeVein(20);
    engine::Transform& container = vein->fracturedContainer->transform();
    // Taken before anything breaks, as the reference for the return after deactivation and for the
    // rebuild.
    const Vector3 home = container.GetChild(5)->localPosition();
    vein->InitializeFractureSystem();
    vein->OnPickaxeHit();
    EXPECT_EQ(container.childCount(), 16);
    vein->ForceInstantShatter();  // the pieces already flying are left alone
    RunFor(0.3);
    ASSERT_EQ(container.childCount(), 0);
    vein->gameObject()->SetActive(false);
    // No time is run between the deactivation and this check: the pieces must be back at once,
    // hidden and exactly at their places, because a disabled vein cannot wait for their flight to
    // end.
    EXPECT_EQ(container.childCount(), 20);
    EXPECT_EQ(container.GetChild(5)->localPosition(), home);
    EXPECT_FALSE(container.GetChild(5)->gameObject()->activeSelf());
    vein->gameObject()->SetActive(true);

    // The rebuild shows the container while the pieces fly in one after another, and brings the
    // solid rock back only after the last has arrived. The two waits below end at 1.5 s and 1.6 s,
    // around the expected 1.55 s.
    vein->RespawnNode();
    EXPECT_FALSE(vein->isDepleted);
    EXPECT_TRUE(vein->fracturedContainer->activeSelf());
    EXPECT_FALSE(vein->originalModel->activeSelf());
    RunFor(1.5);  // 19 × 0.05 + 0.6 = 1.55 s
    EXPECT_FALSE(vein->originalModel->activeSelf());
    RunFor(0.1);
    EXPECT_TRUE(vein->originalModel->activeSelf());
    EXPECT_FALSE(vein->fracturedContainer->activeSelf());
    // The animated return is compared with a small tolerance, whereas the return on deactivation
    // had to match exactly.
    EXPECT_NEAR(glm::distance(container.GetChild(5)->localPosition(), home), 0.f, 1e-3f);
    EXPECT_TRUE(engine::Log::Contains("[MiningVein] Respawn animation complete. Switched to solid model."));
}
