#pragma once
// Runs the tutorial: one step at a time under the overlay, advanced by the step's required input,
// a click of its target or 8 s without input, with 2 s of real time between two steps; every
// finished step and chain is remembered in the plain store. It also keeps the registry of the
// interface elements that steps point at.
//
// The rule not to break: the tutorial never lifts a time scale of 0. Its steps, waits and end write
// the scale only while it is not 0, so a tip that comes due behind a full-screen menu leaves the
// game stopped under it.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Tutorial/TutorialStep.h"

namespace engine {
class Button;
class EventTrigger;
class RectTransform;
}  // namespace engine
class TutorialOverlayUI;

class TutorialManager : public engine::Component {
    ENGINE_COMPONENT(TutorialManager)
public:
    static inline engine::Ref<TutorialManager> Instance;

    static constexpr float kPausedTimeScale = 0.05f;
    static constexpr float kStepGapSeconds = 2.f;  // real time between two steps

    engine::Ref<TutorialOverlayUI> overlayUI;
    bool enableIdleAutoAdvance = true;
    float idleAutoAdvanceDuration = 8.f;

    // Adds or replaces the element registered under the id.
    void RegisterTarget(const std::string& id, engine::RectTransform* target);
    void UnregisterTarget(const std::string& id);
    engine::RectTransform* GetTarget(const std::string& id) const;
    // Registers every active registrar not yet registered here (the kept HUD's, and those that have
    // not started yet).
    void GatherTargets();

    // No step: nothing. Otherwise replaces whatever runs (also during the wait between steps, which
    // still ends by showing the finished step's next step). An empty key marks no chain.
    void StartTutorial(TutorialStepPtr step, const std::string& completionKey = "");
    void SetStep(TutorialStepPtr step);
    void AdvanceTutorial();
    void EndTutorial();
    void MarkTutorialCompleted(const std::string& id);
    bool IsTutorialCompleted(const std::string& id) const;
    // Whether the on-screen control named by the input id ("Joystick", "Touchpad") is moved past 0.1.
    bool CheckInput(const std::string& inputId) const;

    bool IsTutorialActive() const { return currentStep != nullptr; }
    std::string CurrentStepID() const { return currentStep ? currentStep->stepID : "None"; }
    const TutorialStep* current() const { return currentStep.get(); }
    bool isTransitioning() const { return isTransitioning_; }
    float idleTimer() const { return currentStepIdleTimer; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::map<std::string, engine::Ref<engine::RectTransform>> targetRegistry;
    TutorialStepPtr currentStep;
    std::string currentChainCompletionKey;
    float currentStepIdleTimer = 0.f;
    bool isTransitioning_ = false;
    engine::Ref<engine::Button> subscribedButton;
    int subscribedListener_ = 0;
    engine::Ref<engine::EventTrigger> subscribedEventTrigger;
    int subscribedEntry = 0;
    engine::RoutineHandle transition_;

    void Unbind();
    bool HasAnyVirtualInput() const;
    bool RequiredInputDone() const;
    void DebugReset();
    engine::Routine TransitionToNext(TutorialStepPtr next);
};

// Sets the time scale unless something holds the game stopped at 0.
void SetTutorialTimeScale(float scale);
