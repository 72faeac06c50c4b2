#pragma once
// A box in the world that starts its step when the player walks in: once per scene load, after a
// short delay in game time, and never when the step was completed before the scene started.
#include "engine/core/Component.h"
#include "game/Tutorial/TutorialStep.h"

class TutorialZoneTrigger : public engine::Component {
    ENGINE_COMPONENT(TutorialZoneTrigger)
public:
    TutorialStepPtr stepToTrigger;
    bool oneTimeOnly = true;
    float triggerDelay = 0.5f;

    void TriggerTutorial();
    bool hasTriggered() const { return hasTriggered_; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool hasTriggered_ = false;
    engine::Routine TriggerAfterDelay();
};
