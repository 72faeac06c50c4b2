// The scene display helpers: per-layer cull distances, the fog volume's drift, the arrow over the
// current enemy and the self-removing critical burst.
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/shell/CriticalHitParticle.h"
#include "game/shell/CurrentEnemyIndicator.h"
#include "game/shell/LayerCullDistance.h"
#include "game/shell/VolumetricFogDepthHelper.h"
#include "tests/game/player/PlayerWorld.h"

using namespace engine;

namespace {

// Adds nothing to the base world and serves to group these tests under their own suite name.
class DisplayHelpersTest : public player_testing::PlayerWorld {};

// Two components on one camera each set the distance of their own layer. If either wrote a fresh
// array instead of changing its one entry, the other layer would fall back to 0.
TEST_F(DisplayHelpersTest, LayerCullDistancesKeepEachOther) {
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->SetActive(false);  // authored values come before the first enable, as in content
    auto* camera = cam->AddComponent<Camera>();
    auto* grass = cam->AddComponent<LayerCullDistance>();
    grass->targetLayer = 9;
    grass->cullDistance = 40.f;
    auto* props = cam->AddComponent<LayerCullDistance>();
    props->targetLayer = 20;
    props->cullDistance = 80.f;
    // The distances are kept per layer, but the spherical switch is a single one on the camera,
    // which ends up with this false.
    props->sphericalCulling = false;
    cam->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(camera->layerCullDistances[9], 40.f);
    EXPECT_FLOAT_EQ(camera->layerCullDistances[20], 80.f);
    EXPECT_FLOAT_EQ(camera->layerCullDistances[0], 0.f) << "every other layer at the far clip";
    EXPECT_FALSE(camera->layerCullSpherical);
}

// The drift is direction times speed times time: 1 * 1.5 * 2 s = 3 units along x. The zero wind
// also guards against normalising a zero vector, because EXPECT_NEAR fails on a NaN position.
TEST_F(DisplayHelpersTest, FogDriftsWithTheWindAndAZeroWindLeavesItStill) {
    struct Case {
        Vector3 wind;
        float expectedX;
    } const cases[] = {{{1.f, 0.f, 0.f}, 3.f}, {{0.f, 0.f, 0.f}, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedX);
        Object* fog = Object::Create("Fog");
        auto* drift = fog->AddComponent<VolumetricFogDepthHelper>();
        drift->_enableWindDrift = true;
        drift->_windDirection = c.wind;
        drift->_windSpeed = 1.5f;
        // The fog object is its own drift target, so its position can be read back directly.
        drift->_fogTargetTransform = fog;
        RunFor(2.0);
        EXPECT_NEAR(fog->transform().position().x, c.expectedX, 0.05f);
        engine::Destroy(fog);
        Step();
    }
}

// The indicator has no call for a new target. It reads suAnkiDusman from the player's actions, so
// each change below needs a Step before it shows.
TEST_F(DisplayHelpersTest, EnemyIndicatorFollowsTheTargetAndRestartsOnASwitch) {
    player_testing::Hero h = MakeHero({0.f, 0.f, 0.f}, Pivot(0.f), {.movement = false});
    Object* indicator = Object::Create("Indicator");
    Object* arrow = Object::Create("Arrow", &indicator->transform());
    auto* marker = indicator->AddComponent<CurrentEnemyIndicator>();
    marker->player = h.object;
    marker->arrowMesh = arrow;
    Object* wolf = Object::Create("Wolf");
    wolf->transform().SetPosition({5.f, 0.f, 5.f});
    Object* bear = Object::Create("Bear");
    bear->transform().SetPosition({-5.f, 0.f, 8.f});
    Step();
    EXPECT_FALSE(arrow->activeSelf());

    h.actions->suAnkiDusman = wolf;
    Step();
    EXPECT_TRUE(arrow->activeSelf());
    // The marker stands 3 units above the target: the wolf at (5, 0, 5) puts it at (5, 3, 5).
    EXPECT_EQ(indicator->transform().position(), Vector3(5.f, 3.f, 5.f));
    EXPECT_TRUE(marker->bounceTween.IsActive() && marker->rotationTween.IsActive());
    RunFor(0.5);
    // The bounce moves the arrow in local space, while the indicator above it follows the enemy,
    // so the two movements do not disturb each other.
    EXPECT_GT(arrow->transform().localPosition().y, 0.1f) << "bouncing";

    h.actions->suAnkiDusman = bear;
    Step();
    EXPECT_EQ(indicator->transform().position(), Vector3(-5.f, 3.f, 8.f));
    EXPECT_LT(arrow->transform().localPosition().y, 0.1f) << "the bounce starts again from 0";
    // The spin had run for 0.5 s on the wolf, so a tween carried over from it would be well past
    // 0.1 s.
    EXPECT_LT(marker->rotationTween.Elapsed(), 0.1f) << "one fresh spin";

    h.actions->suAnkiDusman.Reset();
    Step();
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(indicator->transform().position(), Vector3(-5.f, 3.f, 8.f)) << "left where it was";
}

// A system lasts for its duration plus its particles' lifetime: 1 + 0.8 = 1.8 s for the burst and
// 0.5 + 2 = 2.5 s for its child. The child decides, so looking at the root alone would cut the
// sparks short.
TEST_F(DisplayHelpersTest, CriticalBurstRemovesItselfAfterItsLongestSystem) {
    Object* burst = Object::Create("Burst");
    auto add = [&](Object* o, float duration, float lifetime) {
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.duration = duration;
        ps->main.loop = false;
        ps->main.startLifetime = lifetime;
    };
    add(burst, 1.f, 0.8f);
    add(Object::Create("Sparks", &burst->transform()), 0.5f, 2.f);
    burst->AddComponent<CriticalHitParticle>();
    // The reference turns false once the object is destroyed, which a raw pointer could not tell.
    // The checks at 2.4 s and 2.6 s bracket the expected 2.5 s.
    Ref<Object> ref(burst);
    RunFor(2.4);
    EXPECT_TRUE(ref);
    RunFor(0.2);
    EXPECT_FALSE(ref) << "gone after 2.5 s";
}

}  // namespace
