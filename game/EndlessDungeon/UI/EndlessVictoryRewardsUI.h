#pragma once
// The floor-cleared panel opened by the endless exit portal. It shows the rewards the floor's
// completion already paid (one record, kept by the run manager) and its claim button only ends
// the run and returns to the portal-keeper room: it pays nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class EndlessVictoryRewardsUI : public engine::Component {
    ENGINE_COMPONENT(EndlessVictoryRewardsUI)
public:
    static inline engine::Ref<EndlessVictoryRewardsUI> Instance;

    engine::Ref<engine::Object> _hudContainer;
    engine::Ref<engine::Text> _victoryTitleText, _levelClearedText, _totalScoreText, _enemiesSlainText,
        _lootMultiplierText, _shardsRewardText, _gemsRewardText, _chestRewardText, _xpRewardText, _goldRewardText;
    engine::Ref<engine::Button> _claimAndReturnButton;
    std::string _realmSceneName = "Realm1";
    std::string _realmSpawnPoint = "PortalSpawnPoint";
    EndlessRewardData _pendingRewards;
    bool _rewardsClaimed = false;

    void ShowVictoryPanel(int floor, float multiplier, int score, int killedEnemies, int requiredEnemies);
    void HideVictoryPanel();
    void OnClaimAndReturnClicked();
    void FindMissingReferences();
    void RegisterListeners();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
};
