#pragma once
// The in-run HUD: floor, score, loot multiplier, the kill objective with its bar, the reward
// preview, the shard balance and the leave button. Hidden outside a run. Its two test buttons,
// and their immediate-mode copies drawn during a run, exist only in developer builds.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class EndlessDungeonHUD : public engine::Component {
    ENGINE_COMPONENT(EndlessDungeonHUD)
public:
    engine::Ref<engine::Object> hudContainer;
    engine::Ref<engine::Text> floorText, scoreText, multiplierText, objectiveText, shardsBalanceText;
    engine::Ref<engine::Image> progressBarFillImage;
    engine::Ref<engine::Text> rewardPreviewText;
    engine::Ref<engine::Button> leaveDungeonButton;
    static constexpr const char* kDebugKillLabel = "⚔️ [Debug] +1 Kill";
    static constexpr const char* kDebugCompleteLabel = "✨ [Debug] Katı Bitir & Aç";

    bool showDebugGuiButtons = true;
    engine::Ref<engine::Button> btnDebugKillPlusOne, btnDebugCompleteObjective;

    engine::Object* HudContainer() { return hudContainer ? hudContainer.Get() : gameObject(); }

    void FindMissingReferences();
    void RegisterListeners();
    void UpdateShardsDisplay(int shards);
    void UpdateFloorDisplay(int floor);
    void UpdateScoreDisplay(int score);
    void UpdateMultiplierDisplay(float multiplier);
    void UpdateObjectiveDisplay(int killed, int required, int total);
    void UpdateRewardDisplay(int floor, float multiplier);
    void ToggleHUD(bool active);
    void OnFloorCompletedHandler();
    void OnLeaveButtonClicked();
    void OnDebugKillPlusOneClicked();
    void OnDebugCompleteObjectiveClicked();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowDeveloperButtons();
};
