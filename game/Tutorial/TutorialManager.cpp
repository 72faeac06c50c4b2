/*
 * Runs chains of tutorial steps linked by nextStep, one at a time, showing each on the overlay.
 * SetStep binds the step's target and sets the time scale; a click on the target, a press, a stick
 * movement or idleness then leads to AdvanceTutorial, which stores the step as completed and
 * either moves on after a short gap or ends the chain. Targets are found by id in a registry that
 * must be filled before the step naming them is set, as the lookup happens once per step.
 * Completion flags live in the plain store under a common prefix.
 */
#include "game/Tutorial/TutorialManager.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "game/Tutorial/TutorialOverlayUI.h"
#include "game/Tutorial/TutorialStarter.h"
#include "game/Tutorial/TutorialTargetRegistrar.h"
#include "game/Tutorial/TutorialTriggerHandler.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(TutorialManager) {
    t.Field("overlayUI", &TutorialManager::overlayUI)
        .Field("enableIdleAutoAdvance", &TutorialManager::enableIdleAutoAdvance)
        .Field("idleAutoAdvanceDuration", &TutorialManager::idleAutoAdvanceDuration)
        .Method("AdvanceTutorial", &TutorialManager::AdvanceTutorial)
        .Method("EndTutorial", &TutorialManager::EndTutorial);
}

namespace {

// Goes in front of step ids and chain keys alike, so an id "move" is stored as
// "Tutorial_Completed_move". Changing it would make stored progress unreadable.
const std::string kCompletedPrefix = "Tutorial_Completed_";

// True if either axis is beyond the limit in either direction: with a limit of 0.1, -0.3 counts
// and exactly 0.1 does not.
bool AxisMoved(const char* control, float above) {
    return std::fabs(engine::TouchControls::GetHorizontal(control)) > above ||
           std::fabs(engine::TouchControls::GetVertical(control)) > above;
}

void DeleteLogged(const std::string& id) {
    const std::string key = kCompletedPrefix + id;
    engine::PlainStore::DeleteKey(key);
    engine::Log::Info("[Reset] Deleted key: " + key + " (ID: " + id + ")");
}

}  // namespace

// A scale of 0 means the game is fully paused elsewhere, and the tutorial must not set it running
// again. For the same reason 0 should not be passed in here: later calls could not lift it.
void SetTutorialTimeScale(float scale) {
    if (engine::Time::timeScale != 0.f) engine::Time::timeScale = scale;
}

void TutorialManager::Awake() { engine::ClaimInstance(Instance, this); }

void TutorialManager::Start() {
    // The HUD is kept across realms while each realm brings its own manager: the scene's reference
    // may name the copy of the HUD that gave way to the kept one.
    if (!overlayUI)
        if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
            if (auto* overlay = hud->GetComponentInChildren<TutorialOverlayUI>(true))
                overlayUI = engine::Ref<TutorialOverlayUI>(overlay);
    GatherTargets();
}

void TutorialManager::GatherTargets() {
    for (TutorialTargetRegistrar* registrar : engine::Runtime::Get().FindObjectsOfType<TutorialTargetRegistrar>())
        registrar->Register();
}

void TutorialManager::OnDestroy() {
    // The bound listeners capture this manager, so they have to come off before it goes.
    Unbind();
    // The overlay lives on the kept HUD: a step left showing by a scene change would dim the next
    // realm and swallow its clicks, with nobody left to advance it.
    if (currentStep && Instance.Get() == this) {
        if (TutorialOverlayUI* overlay = overlayUI.Get()) overlay->gameObject()->SetActive(false);
        SetTutorialTimeScale(1.f);
    }
    // Comes last because the test above needs to see whether this manager is still the current
    // instance.
    engine::ReleaseInstance(Instance, this);
}

// Registering an id again replaces the earlier target; a step already showing keeps the one it was
// given.
void TutorialManager::RegisterTarget(const std::string& id, engine::RectTransform* target) {
    targetRegistry[id] = engine::Ref<engine::RectTransform>(target);
}

void TutorialManager::UnregisterTarget(const std::string& id) { targetRegistry.erase(id); }

engine::RectTransform* TutorialManager::GetTarget(const std::string& id) const {
    auto it = targetRegistry.find(id);
    return it == targetRegistry.end() ? nullptr : it->second.Get();
}

// Begins a chain at the given step; a null step is ignored. A non-empty completionKey is marked as
// completed when the chain ends, in addition to the flag of each step; with an empty key only the
// steps are marked.
void TutorialManager::StartTutorial(TutorialStepPtr step, const std::string& completionKey) {
    if (!step) return;
    currentChainCompletionKey = completionKey;
    currentStepIdleTimer = 0.f;
    // Logged before SetStep because the step is moved away there, and its id is still needed when
    // there is no key.
    AnalyticsManager::LogEventWithParam("tutorial_started", "tutorial_id",
                                        completionKey.empty() ? step->stepID : completionKey);
    SetStep(std::move(step));
}

// Can be called at any time, also with nothing bound: the references are emptied and both listener
// ids return to 0.
void TutorialManager::Unbind() {
    if (engine::Button* b = subscribedButton.Get()) b->onClick.RemoveListener(subscribedListener_);
    if (engine::EventTrigger* t = subscribedEventTrigger.Get()) t->RemoveListener(subscribedEntry);
    subscribedButton.Reset();
    subscribedEventTrigger.Reset();
    subscribedListener_ = subscribedEntry = 0;
}

// Makes a step current, or clears the current one when given null. The old target is unbound
// first, since a click on it would otherwise advance the new step.
void TutorialManager::SetStep(TutorialStepPtr step) {
    currentStep = std::move(step);
    currentStepIdleTimer = 0.f;
    Unbind();
    if (!currentStep) return;

    engine::RectTransform* target = nullptr;
    if (!currentStep->targetUIElementID.empty()) {
        target = GetTarget(currentStep->targetUIElementID);
        // Only a step that names a required input listens to its target. With an empty one any
        // press advances it through Update. A button is preferred and reacts to its click;
        // otherwise an event trigger reacts to the pointer going down.
        if (target && !currentStep->requiredInput.empty()) {
            if (auto* button = target->GetComponent<engine::Button>()) {
                subscribedButton = engine::Ref<engine::Button>(button);
                subscribedListener_ = button->onClick.AddListener([this] { AdvanceTutorial(); }, this);
            } else if (auto* trigger = target->GetComponent<engine::EventTrigger>()) {
                subscribedEventTrigger = engine::Ref<engine::EventTrigger>(trigger);
                subscribedEntry = trigger->AddListener(
                    engine::EventTriggerType::PointerDown, [this](engine::PointerEventData&) { AdvanceTutorial(); },
                    this);
            }
        }
    }

    if (TutorialOverlayUI* overlay = overlayUI.Get()) {
        overlay->ShowStep(currentStep->instructionText, target, currentStep->pointerType,
                          currentStep->handAnimationType, currentStep->handOffset, currentStep->textOffset);
    } else {
        engine::Log::Error("[TutorialManager] OverlayUI reference is missing!");
    }
    SetTutorialTimeScale(currentStep->pauseGame ? kPausedTimeScale : 1.f);
}

bool TutorialManager::HasAnyVirtualInput() const {
    return AxisMoved("Joystick", 0.05f) || AxisMoved("Touchpad1", 0.05f);
}

bool TutorialManager::CheckInput(const std::string& inputId) const {
    if (inputId == "Joystick") return AxisMoved("Joystick", 0.1f);
    if (inputId == "Touchpad") return AxisMoved("Touchpad1", 0.1f);
    return false;
}

// Needs a current step, which Update checks beforehand. An empty requirement is met by a mouse
// press or a first touch beginning in this frame, so a finger held down from the step before does
// not count.
bool TutorialManager::RequiredInputDone() const {
    const std::string& input = currentStep->requiredInput;
    if (input.empty()) {
        if (engine::Input::GetMouseButtonDown(0)) return true;
        return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    }
    if (input == "Joystick" || input == "Touchpad") return CheckInput(input);
    return false;  // advanced by the bound click, or by idleness
}

void TutorialManager::Update() {
    // The reset wipes progress: a player's build must not offer it on a key.
    if (engine::Application::isDebugBuild && engine::Input::GetKeyDown(engine::KeyCode::F5)) DebugReset();
    // During the gap between steps input and idle time are ignored, as the finished step is still
    // the current one.
    if (!currentStep || isTransitioning_) return;

    if (enableIdleAutoAdvance) {
        const bool held = engine::Input::anyKey() || engine::Input::touchCount() > 0 ||
                          engine::Input::GetMouseButton(0) || engine::Input::GetMouseButton(1);
        if (held || HasAnyVirtualInput()) {
            currentStepIdleTimer = 0.f;
        } else {
            // Unscaled time lets the idle timer run at normal speed while a step slows the game
            // down.
            currentStepIdleTimer += engine::Time::unscaledDeltaTime;
            if (currentStepIdleTimer >= idleAutoAdvanceDuration) {
                AdvanceTutorial();
                // AdvanceTutorial may have ended the chain and cleared currentStep, which
                // RequiredInputDone below would dereference.
                return;
            }
        }
    }
    if (RequiredInputDone()) AdvanceTutorial();
}

void TutorialManager::AdvanceTutorial() {
    // A second click during the gap would otherwise mark the same step again and restart the wait.
    if (isTransitioning_) return;
    if (currentStep) MarkTutorialCompleted(currentStep->stepID);
    currentStepIdleTimer = 0.f;
    if (!currentStep || !currentStep->nextStep) {
        EndTutorial();
        return;
    }
    isTransitioning_ = true;
    StopCoroutine(transition_);
    // The finished step stays current until the coroutine calls SetStep, so the flag set above is
    // what blocks further advancing.
    transition_ = StartCoroutine(TransitionToNext(currentStep->nextStep));
}

// Hides the overlay and returns to normal speed for the gap, then shows the next step. The wait
// uses real time, so it also ends while the game is paused.
engine::Routine TutorialManager::TransitionToNext(TutorialStepPtr next) {
    if (TutorialOverlayUI* overlay = overlayUI.Get()) overlay->Hide();
    SetTutorialTimeScale(1.f);
    co_await engine::WaitForSecondsRealtime(kStepGapSeconds);
    isTransitioning_ = false;
    SetStep(std::move(next));
}

// Saves at once, so progress is not lost if the game closes in mid-chain. Chain keys pass through
// here too and are logged with the same step event.
void TutorialManager::MarkTutorialCompleted(const std::string& id) {
    engine::PlainStore::SetInt(kCompletedPrefix + id, 1);
    engine::PlainStore::Save();
    AnalyticsManager::LogEventWithParam("tutorial_step_complete", "step_id", id);
}

bool TutorialManager::IsTutorialCompleted(const std::string& id) const {
    return engine::PlainStore::GetInt(kCompletedPrefix + id, 0) == 1;
}

// Marks the chain's key but not the current step; AdvanceTutorial has done that already when the
// chain ends normally. Three steps with a key thus leave four flags. The key is cleared so that a
// further call cannot mark it again.
void TutorialManager::EndTutorial() {
    if (!currentChainCompletionKey.empty()) {
        MarkTutorialCompleted(currentChainCompletionKey);
        currentChainCompletionKey.clear();
    }
    Unbind();
    currentStep = nullptr;
    currentStepIdleTimer = 0.f;
    SetTutorialTimeScale(1.f);
    if (TutorialOverlayUI* overlay = overlayUI.Get()) overlay->Hide();
    AnalyticsManager::LogEvent("tutorial_completed");
}

// Deletes keys one by one, so other data in the same store survives. What it clears depends on the
// starter and handler it can find in the running scene.
void TutorialManager::DebugReset() {
    engine::Log::Info("[TutorialManager] !!! RESETTING ALL TUTORIAL PROGRESS (Dynamic) !!!");
    if (TutorialStarter* starter = engine::Runtime::Get().FindObjectOfType<TutorialStarter>()) {
        engine::PlainStore::DeleteKey(kCompletedPrefix + TutorialStarter::kChainKey);
        for (const TutorialStepPtr& step : starter->tutorialSequence)
            if (step) DeleteLogged(step->stepID);
    }
    TutorialTriggerHandler* handler = TutorialTriggerHandler::Instance.Get();
    if (!handler) handler = engine::Runtime::Get().FindObjectOfType<TutorialTriggerHandler>();
    if (handler) {
        if (handler->attackTutorialStep) DeleteLogged(handler->attackTutorialStep->stepID);
        if (handler->fireFissureTutorialStep) DeleteLogged(handler->fireFissureTutorialStep->stepID);
        // These are complete store keys, so they are deleted directly; DeleteLogged would put the
        // prefix in front and miss them.
        for (const char* key : {"Tut_HealthShown", "Tut_LevelUpShown", "Tutorial_Completed_HealthPotion",
                                "Tutorial_Completed_LevelUpStats"})
            engine::PlainStore::DeleteKey(key);
    }
    engine::PlainStore::Save();
    engine::Log::Info(
        "[TutorialManager] Tutorial progress reset complete. Reload the scene for the tutorial starters to act again.");
}
