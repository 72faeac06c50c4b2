// Light culling: lights far from the player's eye or hidden behind an obstacle fade out at the next
// check and fade back when they come into range and sight; the colour override of dungeon scenes.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/shell/GameManager.h"
#include "game/world/LightOptimization.h"
#include "game/world/LightOptimizationManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Vector3;

// Checks when torches go to sleep and wake, and how their light and flame follow. SetUp puts a
// player at the origin and hands it to the GameManager; Torch() builds a light with a flame and
// registers it, which creates the shared LightOptimizationManager if there is none. From then on
// the manager's check, once a second, decides by distance and sight, and a torch fades over half a
// second. Tests therefore move things first, then run time past the next check and the fade before
// they look at intensities.
class LightCulling : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::SceneManager::SetBuildList({"Loading", "MainMenu", "Realm1", "Dungeon1"});
        player = Object::Create("Player");
        Object::Create("GameManager")->AddComponent<GameManager>()->oyuncu = player;
    }
    // A torch: a light of intensity 2 with a flame, standing `at` (the eye is 1 m above the player).
    LightOptimization* Torch(const Vector3& at) {
        Object* o = Object::Create("Torch");
        o->transform().SetPosition(at);
        // Kept by object, so LightOf can find the light again. It looks up with [], which would
        // add a null entry for an object that Torch didn't make.
        lightOf[o] = o->AddComponent<engine::Light>();
        lightOf[o]->intensity = 2.f;
        Object::Create("Flame", &o->transform())->AddComponent<engine::ParticleSystem>()->Play();
        // Added last, because this registers the torch: one out of range is put to sleep at once,
        // so its place, light and flame must be there already.
        return o->AddComponent<LightOptimization>();
    }
    engine::Light* LightOf(LightOptimization* t) { return lightOf[t->gameObject()]; }
    engine::ParticleSystem* FlameOf(LightOptimization* t) {
        return t->transform().Find("Flame")->gameObject()->GetComponent<engine::ParticleSystem>();
    }
    void Wall(const Vector3& at) {
        Object* w = Object::Create("Wall");
        w->transform().SetPosition(at);
        // 10 m wide and high and 1 m thick, so a wall centred at eye height covers a straight line
        // of sight through its middle.
        w->AddComponent<engine::BoxCollider>()->size = {10.f, 10.f, 1.f};
    }
    LightOptimizationManager* Manager() { return LightOptimizationManager::Instance.Get(); }

    Object* player = nullptr;
    std::map<Object*, engine::Light*> lightOf;
};

TEST_F(LightCulling, DistantLightsFadeOutOverHalfASecondAtTheNextCheck) {
    // The eye is at height 1, level with both torches, so the distances are 99 and 101 m, either
    // side of the 100 m limit. Squared, as the manager holds it, that is 9801 and 10201 against
    // 10000.
    LightOptimization* near = Torch({99.f, 1.f, 0.f});
    LightOptimization* far = Torch({0.f, 1.f, 101.f});
    ASSERT_NE(Manager(), nullptr);  // the first light made one
    EXPECT_EQ(Manager()->registeredLights.size(), 2u);
    RunFor(1.05);  // the first check, at 1 s
    EXPECT_FALSE(near->isSleeping);
    EXPECT_TRUE(far->isSleeping);
    EXPECT_FALSE(FlameOf(far)->isEmitting());
    // 0.25 s after the check, half of the fade: 2 * (1 - 0.25 / 0.5) = 1. The tolerance of 0.1
    // covers a frame or so of difference.
    RunFor(0.2);
    EXPECT_NEAR(LightOf(far)->intensity, 1.f, 0.1f);
    EXPECT_TRUE(LightOf(far)->enabled());
    // 0.55 s after the check the fade is over. The light is switched off only at its end; halfway
    // through it was still enabled.
    RunFor(0.3);
    EXPECT_EQ(LightOf(far)->intensity, 0.f);
    EXPECT_FALSE(LightOf(far)->enabled());
    EXPECT_EQ(LightOf(near)->intensity, 2.f);

    // Back in range: it fades in to its own intensity, the flame burning again.
    player->transform().SetPosition({0.f, 0.f, 60.f});
    // From z = 60 the far torch is 41 m away. The time covers up to a second's wait for the check,
    // then the half second of fading in.
    RunFor(1.6);
    EXPECT_FALSE(far->isSleeping);
    EXPECT_TRUE(LightOf(far)->enabled());
    EXPECT_FLOAT_EQ(LightOf(far)->intensity, 2.f);
    EXPECT_TRUE(FlameOf(far)->isEmitting());
}

TEST_F(LightCulling, RegistrationJudgesByDistanceAndTheChecksBySight) {
    Step();  // the manager knows the player from its start on
    Step();
    // Made first so that the manager exists and can be given its obstacle mask before the torches
    // register.
    Object* any = Object::Create("Probe");
    any->AddComponent<LightOptimization>();  // makes the manager
    Frames(2);
    // The mask picks layer 0, the wall's; an obstacle outside the mask doesn't hide a light.
    Manager()->obstacleMask = engine::LayerMask(1 << 0);
    // The wall stands halfway to the torch at 50 m, on the line from the eye. That torch is in
    // range, so only the sight test can put it to sleep.
    Wall({0.f, 1.f, 25.f});
    LightOptimization* distant = Torch({0.f, 1.f, 150.f});
    LightOptimization* hidden = Torch({0.f, 1.f, 50.f});
    EXPECT_TRUE(distant->isSleeping);  // at once, fading
    EXPECT_TRUE(distant->fading());
    EXPECT_FALSE(hidden->isSleeping);  // no sight test at registration
    RunFor(1.1);
    EXPECT_TRUE(hidden->isSleeping);
}

TEST_F(LightCulling, AWakeUpHalfwayThroughAFadeOutStartsFromTheHalfFadedIntensity) {
    LightOptimization* torch = Torch({0.f, 1.f, 5.f});
    // From here to the end of the fade-in takes 2 frames + 0.25 s + 0.6 s, about 0.88 s, so the
    // manager's check at 1 s plays no part and the intensities come from Sleep and WakeUp alone.
    Frames(2);
    torch->Sleep();
    RunFor(0.25);
    const float half = LightOf(torch)->intensity;
    EXPECT_NEAR(half, 1.f, 0.1f);
    torch->WakeUp();
    // One frame of 1/60 s into a 0.5 s fade from 1 to 2 gives about 1.03. A fade starting from
    // zero would be near 0.07 and one that jumped to full would be 2, both outside the tolerance.
    EXPECT_NEAR(LightOf(torch)->intensity, half + (2.f - half) * (1.f / 60.f) / 0.5f, 0.1f);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(LightOf(torch)->intensity, 2.f);

    // Inactive objects switch at once.
    torch->gameObject()->SetActive(false);
    // No frame runs between these calls and the checks, so each must reach its end value before it
    // returns.
    torch->Sleep();
    EXPECT_EQ(LightOf(torch)->intensity, 0.f);
    torch->WakeUp();
    EXPECT_EQ(LightOf(torch)->intensity, 2.f);
}

TEST_F(LightCulling, ALaterManagerHandsOverItsSettingsButNotTheIntervalOrDistance) {
    Torch({0.f, 1.f, 5.f});
    LightOptimizationManager* running = Manager();
    // The settings are filled in between BeginConstruction and EndConstruction, so they are in
    // place when the later manager comes to life and hands them over.
    rt().BeginConstruction();
    Object* placed = Object::Create("SceneLights");
    // Reads false once the object is destroyed; the last check uses it to see that the later
    // manager's object went.
    engine::Ref<Object> gone(placed);
    auto* later = placed->AddComponent<LightOptimizationManager>();
    later->overrideLightColors = true;
    later->dungeonLightColor = {{1.f, 0.f, 0.f, 1.f}};
    later->fogDensity = 0.05f;
    later->obstacleMask = engine::LayerMask(1 << 9);
    later->checkInterval = 5.f;
    later->cullingDistanceSqr = 1.f;
    rt().EndConstruction();
    Step();
    EXPECT_EQ(Manager(), running);
    EXPECT_TRUE(running->overrideLightColors);
    EXPECT_EQ(running->dungeonLightColor.size(), 1u);
    EXPECT_FLOAT_EQ(running->fogDensity, 0.05f);
    EXPECT_EQ(running->obstacleMask.value, 1 << 9);
    // The running manager keeps its 1 s interval and 100 m distance (100 * 100 = 10000) although
    // the later one carried 5 and 1.
    EXPECT_FLOAT_EQ(running->checkInterval, 1.f);
    EXPECT_FLOAT_EQ(running->cullingDistanceSqr, 10000.f);
    EXPECT_FALSE(gone);
}

TEST_F(LightCulling, DungeonScenesTakeTheOverridesOnlyWithTheColourOverrideOn) {
    for (bool override : {false, true}) {
        SCOPED_TRACE(override);
        // Fog and ambient light are global, so each pass starts from the defaults and not from
        // what the pass before it left.
        engine::RenderSettings::Reset();
        LightOptimization* tinted = Torch({0.f, 1.f, 5.f});
        LightOptimization* own = Torch({0.f, 1.f, 6.f});
        own->allowColorChange = false;
        Manager()->overrideLightColors = override;
        // Each list has one entry, so the expected colour is the same however an entry is chosen.
        Manager()->dungeonLightColor = {{0.4f, 0.8f, 1.f, 1.f}};
        Manager()->dungeonAmbientColors = {{0.05f, 0.06f, 0.08f, 0.2f}};
        Manager()->dungeonFogColors = {{0.4f, 0.45f, 0.55f, 0.5f}};
        // The torches have to outlive the scene change, as their colours are checked after it.
        tinted->gameObject()->KeepAcrossScenes();
        own->gameObject()->KeepAcrossScenes();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Dungeon1"));
        Frames(2);
        EXPECT_EQ(engine::RenderSettings::fog, override);
        EXPECT_EQ(engine::RenderSettings::ambientMode == engine::AmbientMode::Flat, override);
        if (override) {
            // The listed colour gives red, green and blue; its alpha of 0.2 is replaced by 1. The
            // fog colour's 0.5 is treated likewise.
            EXPECT_EQ(engine::RenderSettings::ambientLight, engine::Color(0.05f, 0.06f, 0.08f, 1.f));
            EXPECT_EQ(engine::RenderSettings::fogColor, engine::Color(0.4f, 0.45f, 0.55f, 1.f));
            EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.02f);
            EXPECT_EQ(engine::RenderSettings::fogMode, engine::FogMode::ExponentialSquared);
        }
        EXPECT_EQ(LightOf(tinted)->color == engine::Color(0.4f, 0.8f, 1.f, 1.f), override);
        EXPECT_EQ(LightOf(own)->color, engine::Colors::white);
        engine::Destroy(tinted->gameObject());
        engine::Destroy(own->gameObject());
        Step();
    }
}

}  // namespace
