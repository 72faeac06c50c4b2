#pragma once
// Developer aid: an early keyboard test mover for an object with a rigid body, unrelated to the hero.
// W goes forward along the facing (moving the transform), S back and Q / E sideways (through the
// rigid body), all at `movementSpeed` units per second; D and A turn at 100 degrees per second; Space
// lifts the body by an impulse of `ziplamaHizi` while `yerdemi` is set. `yerdemi` is set by touching
// an object tagged "Terrain" and cleared after each frame in which it was set.
//
// The prototype quest flags and notices are read and written by the prototype dialogues (`Villager`,
// `Elder`). Acts only in a developer build (engine::Application::isDebugBuild).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Rigidbody;
}

class Player : public engine::Component {
    ENGINE_COMPONENT(Player)
public:
    float movementSpeed = 5.f;
    float ziplamaHizi = 5.f;
    bool yerdemi = false;
    // Prototype quest of the villager and the elder.
    bool villager1ToElderQuest = false;
    bool villager1ToElderQuestP2 = false;
    engine::Ref<engine::Object> Quest1Taken;  // notice shown when the villager's quest is taken
    engine::Ref<engine::Object> Quest2Taken;  // notice shown when the elder's second quest is taken

    static constexpr float kTurnDegreesPerSecond = 100.f;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;

private:
    void Touched(const engine::Collision& c);
    engine::Rigidbody* body_ = nullptr;
    engine::Vector3 pendingMove_{0.f};
};
