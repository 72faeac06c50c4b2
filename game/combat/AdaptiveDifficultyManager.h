#pragma once
// Softens the game for a player who keeps dying. Every death is counted; from the third in a row a
// help panel with five options pauses the game; from the fifth the enemies' damage multiplier is
// lowered by 10 % (never under 0.5), for enemies that start afterwards; deaths within a minute of
// each other in the same run bring a notice; every 5 s the player's health is sampled and a player
// who stays low is reminded of potions. Its messages are fixed Turkish texts.
//
// Deaths are "rapid" only against an earlier death of the same run: the stored time of the last
// death belongs to the game clock of the run that wrote it, so after a restart it is kept in the
// statistics but not compared.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class OyuncuUI;

class AdaptiveDifficultyManager : public engine::Component {
    ENGINE_COMPONENT(AdaptiveDifficultyManager)
public:
    static inline engine::Ref<AdaptiveDifficultyManager> Instance;

    int consecutiveDeaths = 0;
    int totalDeaths = 0;
    float averageHealthPercentage = 100.f;
    int combatsWon = 0;
    int combatsLost = 0;
    float lastDeathTime = 0.f;
    int deathThresholdForHelp = 3;
    int deathThresholdForAutoAdjust = 5;
    float lowHealthThreshold = 30.f;
    float rapidDeathThreshold = 60.f;
    bool autoAdjustEnabled = true;
    float damageReductionMultiplier = 0.9f;
    float minDifficultyMultiplier = 0.5f;
    engine::Ref<engine::CanvasGroup> helpPanel;
    engine::Ref<engine::Text> helpTitleText;
    engine::Ref<engine::Text> helpDescriptionText;
    std::vector<engine::Ref<engine::Button>> helpOptionButtons;
    std::vector<engine::Ref<engine::Text>> helpOptionTexts;
    engine::Ref<engine::CanvasGroup> difficultyNotification;
    engine::Ref<engine::Text> difficultyNotificationText;
    engine::Ref<engine::Text> statsText;
    bool showDebugStats = false;
    engine::Ref<OyuncuUI> oyuncuUI;
    std::vector<float> recentHealthPercentages;
    float currentDifficultyMultiplier = 1.f;
    bool isShowingHelp = false;

    void OnPlayerDeath();
    float GetCurrentDifficultyMultiplier();
    void SetDifficultyMultiplier(float multiplier);
    void ResetDifficultyMultiplier();
    void OnCombatWon();
    float GetWinRate() const;
    void ShowNotification(const std::string& message, float duration);
    void SelectHelpOption(int index);
    void CheckPlayerHealth();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SaveStatistics();
    void LowerMultiplier();
    void ShowHelpPanel();
    void CloseHelpPanel();
    engine::Routine NotificationRoutine(float duration);

    engine::RoutineHandle notification_;
};
