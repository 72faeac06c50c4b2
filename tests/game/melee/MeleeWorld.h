#pragma once
// A small world for the melee tests: a floor, a hero built in code with the action controller, the
// melee hit and the combo state machine of tests/fixtures/melee/animators, and enemies with the
// enemy health and a hit collider tagged "YardimciCollider" on the enemy layer.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "game/combat/HasarVer.h"
#include "game/player/SlashEffectController.h"
#include "tests/game/player/PlayerWorld.h"

namespace melee_testing {

struct Enemy {
    engine::Object* object = nullptr;
    HasarVer* health = nullptr;
    engine::Object* hitCollider = nullptr;
};

class MeleeWorld : public player_testing::PlayerWorld {
protected:
    static std::shared_ptr<const engine::AnimatorController> ComboController() {
        std::ifstream in(Fixture("melee/animators/Combo.json"));
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto c = engine::AnimatorController::Parse(text.str(), "Combo", error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    // A hero standing on the floor at the origin, facing +Z, with the combo state machine and the
    // melee hit; one frame has run, so every Start is done.
    player_testing::Hero MakeFighter(bool slash = true) {
        Floor();
        player_testing::Hero h = MakeHero({0.f, 0.f, 0.f}, Pivot(0.f), {.controller = ""});
        h.animator->SetController(ComboController());
        if (slash) {
            slashController = h.object->AddComponent<SlashEffectController>();
            slashController->dusmanLayer = engine::LayerMask::GetMask("Dusman");
        }
        Frames(3);
        return h;
    }

    // An enemy whose object stands at `at`, its hit collider a child as in the enemy templates.
    Enemy MakeEnemy(const engine::Vector3& at, const char* name = "Wolf") {
        Enemy e;
        e.object = engine::Object::Create(name);
        e.object->tag = "Wolf";
        e.object->layer = engine::LayerMask::NameToLayer("Dusman");
        e.object->transform().SetPosition(at);
        e.health = e.object->AddComponent<HasarVer>();
        e.hitCollider = engine::Object::Create("HitCollider", &e.object->transform());
        e.hitCollider->tag = "YardimciCollider";
        e.hitCollider->layer = e.object->layer;
        e.hitCollider->transform().SetLocalPosition({0.f, 1.f, 0.f});
        e.hitCollider->AddComponent<engine::BoxCollider>()->size = {0.8f, 2.f, 0.8f};
        return e;
    }

    SlashEffectController* slashController = nullptr;
};

}  // namespace melee_testing
