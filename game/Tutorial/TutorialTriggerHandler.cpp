/*
 * Decides when each contextual tip may start and hands its step to the tutorial manager, which
 * must be idle at that moment. LateUpdate polls the player's stats for the health and level-up
 * tips, while outside callers ask for the attack and fire-fissure tips. The combat flag links the
 * two paths: LateUpdate writes it, and the fire-fissure request of the next frame reads it.
 */
#include "game/Tutorial/TutorialTriggerHandler.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(TutorialTriggerHandler) {
    t.Field("attackTutorialStep", &TutorialTriggerHandler::attackTutorialStep)
        .Field("fireFissureTutorialStep", &TutorialTriggerHandler::fireFissureTutorialStep)
        .Field("healthTutorialStep", &TutorialTriggerHandler::healthTutorialStep)
        .Field("levelUpTutorialStep", &TutorialTriggerHandler::levelUpTutorialStep)
        .Field("checkLowHealth", &TutorialTriggerHandler::checkLowHealth)
        .Field("checkLevelUp", &TutorialTriggerHandler::checkLevelUp)
        .Field("healthPercentageThreshold", &TutorialTriggerHandler::healthPercentageThreshold);
}

namespace {

bool ActiveSelf(const engine::Ref<engine::Object>& o) { return o && o->activeSelf(); }

// Without a HUD no panel counts as open, so the level-up tip is not held back.
bool QuestPanelOpen() {
    const InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    return hud && (ActiveSelf(hud->GorevPanel) || ActiveSelf(hud->GorevVerenAciklamaMiniPanel) ||
                   ActiveSelf(hud->GorevGunlukPaneli));
}

}  // namespace

// Built on first use and shared from then on, so each call returns the same step.
TutorialStepPtr TutorialTriggerHandler::BuiltInHealthStep() {
    static const TutorialStepPtr step = [] {
        auto s = std::make_shared<TutorialStep>();
        s->stepID = "HealthPotion";
        s->instructionText = "Tutorial_LowHealth";
        s->targetUIElementID = "HealPotionButton";
        s->pointerType = TutorialPointerType::Arrow;
        s->handAnimationType = HandAnimationType::ArrowPoint;
        s->blockOtherInputs = false;
        return TutorialStepPtr(std::move(s));
    }();
    return step;
}

void TutorialTriggerHandler::Awake() { engine::ClaimInstance(Instance, this); }

void TutorialTriggerHandler::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// If the hub or its player is missing here, oyuncuUI stays empty and LateUpdate does nothing. The
// shown flags come from the store, so a tip shown in an earlier session stays quiet.
void TutorialTriggerHandler::Start() {
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu)
        if (auto* stats = hub->oyuncu->GetComponent<OyuncuUI>()) oyuncuUI = engine::Ref<OyuncuUI>(stats);
    hasShownHealthTutorial = engine::PlainStore::GetInt("Tut_HealthShown", 0) == 1;
    hasShownLevelUpTutorial = engine::PlainStore::GetInt("Tut_LevelUpShown", 0) == 1;
}

engine::Object* TutorialTriggerHandler::CurrentEnemy() const {
    const OyuncuUI* stats = oyuncuUI.Get();
    const OyuncuMekanikleriUI* actions = stats ? stats->oyuncuMekanikleriUI.Get() : nullptr;
    return actions ? actions->suAnkiDusman.Get() : nullptr;
}

void TutorialTriggerHandler::LateUpdate() {
    const OyuncuUI* stats = oyuncuUI.Get();
    if (!stats) return;
    // While the action component is missing, the flag keeps its last value.
    if (stats->oyuncuMekanikleriUI) hasExitedCombat = CurrentEnemy() == nullptr;

    // The comparison is strict: with a maximum of 200 and the default threshold of 0.4 the limit
    // is 80, so a health of 79 starts the tip.
    if (checkLowHealth && !hasShownHealthTutorial &&
        stats->OyuncuCani < stats->OyuncuAzamiCani * healthPercentageThreshold)
        TriggerHealthTutorial();

    // Without an assigned step this tip never starts, as it has no built-in fallback.
    if (checkLevelUp && !hasShownLevelUpTutorial && levelUpTutorialStep && stats->OyuncuLeveli >= 2 &&
        hasExitedCombat && !CurrentEnemy() && !QuestPanelOpen())
        TriggerLevelUpTutorial();
}

// Returning before the flag is set leaves the tip pending: LateUpdate asks again each frame while
// health stays low, until no other tutorial is running. Once started it counts as shown, whether
// or not the player completes it.
void TutorialTriggerHandler::TriggerHealthTutorial() {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager || manager->IsTutorialActive()) return;
    manager->StartTutorial(healthTutorialStep ? healthTutorialStep : BuiltInHealthStep());
    hasShownHealthTutorial = true;
    engine::PlainStore::SetInt("Tut_HealthShown", 1);
}

void TutorialTriggerHandler::TriggerLevelUpTutorial() {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager || manager->IsTutorialActive() || !levelUpTutorialStep) return;
    manager->StartTutorial(levelUpTutorialStep);
    hasShownLevelUpTutorial = true;
    engine::PlainStore::SetInt("Tut_LevelUpShown", 1);
}

void TutorialTriggerHandler::TriggerAttackTutorial() {
    if (!attackTutorialStep) {
        engine::Log::Warning("[TutorialTriggerHandler] Attack Step is NULL! Please assign it in Inspector.");
        return;
    }
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager || manager->IsTutorialCompleted(attackTutorialStep->stepID)) return;
    if (manager->IsTutorialActive()) return;  // its own step running, or any other
    if (oyuncuUI && oyuncuUI->oyuncuMekanikleriUI) {
        // Marks the fight as begun at once, so a fire-fissure request later in the same frame
        // cannot pass as out of combat.
        hasExitedCombat = false;
        enemyUsedForAttackTutorial = engine::Ref<engine::Object>(CurrentEnemy());
    }
    manager->StartTutorial(attackTutorialStep);
}

void TutorialTriggerHandler::TriggerFireFissureTutorial() {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager || !fireFissureTutorialStep) return;
    // Keeps the tips in order: when an attack step is assigned, it must be completed before this
    // one can start.
    if (attackTutorialStep && !manager->IsTutorialCompleted(attackTutorialStep->stepID)) return;
    if (manager->IsTutorialCompleted(fireFissureTutorialStep->stepID)) return;
    // Example: frame 1 ends without an enemy, so the flag is true; in frame 2 an enemy appears and
    // this call may start the tip; LateUpdate then clears the flag, and calls from frame 3 on
    // return here until the enemy is gone. If another tutorial is running in frame 2, the tip
    // waits for the next fight.
    if (manager->IsTutorialActive() || !hasExitedCombat) return;
    if (oyuncuUI && oyuncuUI->OyuncuLeveli < 2) return;
    engine::Log::Info("[TutorialTriggerHandler] Triggering Fire Fissure Tutorial!");
    manager->StartTutorial(fireFissureTutorialStep);
}
