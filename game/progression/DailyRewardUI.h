#pragma once
// The daily reward panel: badge, status line with its countdown, the icons of the reward the
// stored day shows, and the claim, which flies the icons to the inventory button and pays only
// when the last one has landed.
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"
#include "game/progression/DailyRewardManager.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class DailyRewardUI : public engine::Component {
    ENGINE_COMPONENT(DailyRewardUI)
public:
    engine::Ref<engine::Object> rewardPanel;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Object> notificationDot;
    engine::Ref<engine::Object> notificationText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Object> RewardContainer;
    engine::Template RewardItemPrefab;  // carries a SpecialOfferRewardUIItem
    std::string GoldIcon, HealPotionIcon, ManaPotionIcon, DefaultItemIcon;

    void ShowPanel();
    void HidePanel();
    void OnClaimButtonClicked();
    void AnimateClaimedRewards(std::function<void()> onComplete);
    void HandleRewardClaimed() { UpdateUI(); }
    void HandleRewardAvailable() { UpdateUI(); }
    void UpdateUI();
    void SpawnRewardIcons(const DailyRewardConfig::DailyReward* reward);
    void SpawnSingleRewardItem(const std::string& icon, int amount, const std::string& itemName,
                               const ItemInfoPtr& baseInfo);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<DailyRewardManager> _manager;
    int _landed = 0;
    std::string ClaimedLine(int day) const;
};
