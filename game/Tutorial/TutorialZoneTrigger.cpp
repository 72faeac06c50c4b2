/*
 * Turns the player's entry into a box into a delayed start of one tutorial step. Start disarms the
 * zone if the step is already completed; otherwise the first entry disarms it and launches the
 * coroutine that calls TriggerTutorial.
 */
#include "game/Tutorial/TutorialZoneTrigger.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/Tutorial/TutorialManager.h"

ENGINE_REGISTER(TutorialZoneTrigger) {
    t.Field("stepToTrigger", &TutorialZoneTrigger::stepToTrigger)
        .Field("oneTimeOnly", &TutorialZoneTrigger::oneTimeOnly)
        .Field("triggerDelay", &TutorialZoneTrigger::triggerDelay);
}

void TutorialZoneTrigger::Awake() {
    if (auto* box = GetComponent<engine::BoxCollider>()) box->isTrigger = true;
}

void TutorialZoneTrigger::Start() {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (stepToTrigger && manager && manager->IsTutorialCompleted(stepToTrigger->stepID)) hasTriggered_ = true;
}

void TutorialZoneTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player") || !stepToTrigger || hasTriggered_) return;
    // Set before the wait, so leaving and re-entering during the delay cannot launch a second
    // coroutine. Nothing here resets it, even when oneTimeOnly is false.
    hasTriggered_ = true;
    StartCoroutine(TriggerAfterDelay());
}

engine::Routine TutorialZoneTrigger::TriggerAfterDelay() {
    co_await engine::WaitForSeconds(triggerDelay);
    TriggerTutorial();
}

// Does not look at hasTriggered_, so a direct call starts the step without the entry check or the
// delay.
void TutorialZoneTrigger::TriggerTutorial() {
    if (!stepToTrigger) return;
    engine::Log::Info("[TutorialZoneTrigger] Triggering step: " + stepToTrigger->stepID);
    if (TutorialManager* manager = TutorialManager::Instance.Get()) manager->StartTutorial(stepToTrigger);
    if (oneTimeOnly) SetEnabled(false);
}
