#pragma once
// A small world for the hero's tests: a floor, a movement pivot and heroes built in code with the
// character controller, the action controller, the movement and an animation state machine from
// tests/fixtures/player/animators.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "tests/support/TestWorld.h"

namespace player_testing {

struct Hero {
    engine::Object* object = nullptr;
    engine::CharacterController* cc = nullptr;
    OyuncuUI* stats = nullptr;
    OyuncuMekanikleriUI* actions = nullptr;
    OyuncuHareket* movement = nullptr;
    engine::Animator* animator = nullptr;

    engine::Vector3 position() const { return object->transform().position(); }
    bool InState(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
};

struct HeroOptions {
    const char* controller = "Hero";  // fixture asset; "" for none
    bool stats = false;               // the stats record is single: one hero per world may carry it
    bool movement = true;
};

class PlayerWorld : public testing_support::TestWorld {
protected:
    void TearDown() override {
        engine::TouchControls::ReleaseAxis("Joystick");
        TestWorld::TearDown();
    }

    // A floor whose top is at y = 0.
    engine::Object* Floor(float size = 400.f) {
        engine::Object* o = engine::Object::Create("Floor");
        o->transform().SetPosition({0.f, -0.5f, 0.f});
        o->AddComponent<engine::BoxCollider>()->size = {size, 1.f, size};
        return o;
    }

    // The movement pivot, turned to the given yaw and tilted by the given pitch (which the
    // movement levels away).
    engine::Object* Pivot(float yaw, float pitch = 0.f) {
        engine::Object* o = engine::Object::Create("OyuncuHareketYardimci");
        o->transform().SetEulerAngles({pitch, yaw, 0.f});
        return o;
    }

    static std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name) {
        std::ifstream in(Fixture("player/animators/" + name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto c = engine::AnimatorController::Parse(text.str(), name, error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    Hero MakeHero(const engine::Vector3& at, engine::Object* pivot, const HeroOptions& options = {}) {
        Hero h;
        h.object = engine::Object::Create("Hero");
        h.object->tag = "Player";
        h.object->transform().SetPosition(at);
        h.cc = h.object->AddComponent<engine::CharacterController>();
        h.cc->center = {0.f, 1.f, 0.f};
        if (options.stats) h.stats = h.object->AddComponent<OyuncuUI>();
        h.actions = h.object->AddComponent<OyuncuMekanikleriUI>();
        if (options.movement) {
            h.movement = h.object->AddComponent<OyuncuHareket>();
            h.movement->OyuncuHareketYardimci = pivot;
        }
        h.animator = h.object->AddComponent<engine::Animator>();
        if (options.controller && *options.controller) h.animator->SetController(Controller(options.controller));
        return h;
    }
};

}  // namespace player_testing
