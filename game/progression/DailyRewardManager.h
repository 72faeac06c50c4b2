#pragma once
// The daily login reward: one entry of the authored reward list per claim. A claim opens at 10:00
// local time on the day after the last claim (the same day when the last claim came before
// 10:00), or 24 hours after it with the boundary off; claims in a row walk the list and wrap, and
// a claim a full day after the opening it could have used restarts at the first entry.
//
// The rule a reader must not break: a claim is recorded only after everything it pays has been
// paid and saved, and a claim that cannot pay a part at all stays open, so no crash or missing
// inventory can keep the claim and lose its reward.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/Inventory/ItemInfo.h"

// The reward list (authored with the scene).
struct DailyRewardConfig {
    struct ItemReward {
        ItemInfoPtr itemDefinition;
        int amount = 0;  // entries with 0 or less are passed over
    };
    struct DailyReward {
        int day = 0;  // a label for authors; rewards are chosen by list position
        int goldAmount = 0;
        int healthPotionAmount = 0;
        int manaPotionAmount = 0;
        std::vector<ItemReward> items;
    };
    std::vector<DailyReward> rewards;
};

class DailyRewardManager : public engine::Component {
    ENGINE_COMPONENT(DailyRewardManager)
public:
    static inline engine::Ref<DailyRewardManager> Instance;

    std::optional<DailyRewardConfig> config;
    bool useMidnightReset = true;  // the daily boundary at 10:00 local time; false: 24 hours
    int streakResetHours = 48;     // with the boundary off: hours from which a claim restarts

    engine::Event<> OnRewardClaimed;
    engine::Event<> OnRewardAvailable;

    void CheckRewardStatus();
    bool CanClaimReward() const;
    // Time left until the next claim opens, in 100 ns ticks; zero while a claim is open.
    int64_t TimeUntilNextReward() const;
    int GetCurrentDay() const;
    void ClaimReward();
    // Pays the reward of that index; false when a part of it could not be paid at all (nothing is
    // paid then).
    bool GiveReward(int dayIndex);
    const DailyRewardConfig::DailyReward* GetRewardForDay(int dayIndex) const;
    // Whether every part of the reward of that index can be paid now.
    bool CanPayReward(int dayIndex) const;
    // The index the next claim pays: the stored one, or 0 when the streak has lapsed.
    int ClaimIndex() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static constexpr const char* LastClaimDateKey = "DailyReward_LastClaim";
    static constexpr const char* CurrentDayKey = "DailyReward_CurrentDay";
    bool LastClaim(engine::DateTime& out) const;
    engine::DateTime OpeningAfter(const engine::DateTime& last) const;
};
