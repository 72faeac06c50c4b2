#pragma once
// Contextual one-step tips: low health, the first level-up, the first attack on a targeted enemy
// and the fire-fissure spell once the first fight is over. Low health and the level-up are watched
// here every frame; the two combat tips are asked for by the HUD driver and the target bar on every
// frame with an enemy, and their completion keys make each start once.
//
// The watch runs in LateUpdate, after the HUD driver's calls of the frame: the fire-fissure tip needs
// the combat flag of the frame before, when the player was still out of combat.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Tutorial/TutorialStep.h"

class OyuncuUI;

class TutorialTriggerHandler : public engine::Component {
    ENGINE_COMPONENT(TutorialTriggerHandler)
public:
    static inline engine::Ref<TutorialTriggerHandler> Instance;

    TutorialStepPtr attackTutorialStep;
    TutorialStepPtr fireFissureTutorialStep;
    TutorialStepPtr healthTutorialStep;  // none: the built-in "HealthPotion" step
    TutorialStepPtr levelUpTutorialStep;
    bool checkLowHealth = true;
    bool checkLevelUp = true;
    float healthPercentageThreshold = 0.4f;

    void TriggerAttackTutorial();
    void TriggerFireFissureTutorial();
    void TriggerHealthTutorial();
    void TriggerLevelUpTutorial();
    void CheckSkillReadiness() {}

    // The low-health step used when the scene gives none.
    static TutorialStepPtr BuiltInHealthStep();

    bool hasShownHealth() const { return hasShownHealthTutorial; }
    bool hasShownLevelUp() const { return hasShownLevelUpTutorial; }
    bool exitedCombat() const { return hasExitedCombat; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<OyuncuUI> oyuncuUI;
    bool hasShownHealthTutorial = false;
    bool hasShownLevelUpTutorial = false;
    engine::Ref<engine::Object> enemyUsedForAttackTutorial;
    bool hasExitedCombat = true;

    engine::Object* CurrentEnemy() const;
};
