// The daily reward on a set clock: when a claim opens, when the streak restarts, what a claim pays
// and stores, and that the panel pays only once its icons have landed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Inventory/ItemInfo.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/DailyRewardManager.h"
#include "game/progression/DailyRewardUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Clock;
using engine::DateTime;
using engine::Object;

// Sets the clock to chosen local times and checks when a claim opens, which reward it pays and
// what is stored. Local builds a time in the device's zone and SetLocalNow turns it into UTC for
// the clock. The case tables write a last claim and an index into PlainStore, move the clock and
// then ask the manager, which answers from the store and the clock as they stand at that call. The
// last test puts the panel in front of the manager and lets frames run, because there the payment
// waits for the icons.
constexpr int64_t kOffset = 3 * 3600;  // the device's zone, UTC+03:00

// A local date and time on the device.
DateTime Local(int day, int hour, int minute = 0) {
    // The day must be a single digit, 1 to 9, because the zero before it is part of the text.
    DateTime d;
    DateTime::TryParse("2026-03-0" + std::to_string(day) + "T00:00:00", d);
    return d.AddHours(hour).AddSeconds(minute * 60.0);
}
// The clock takes UTC plus an offset in seconds, so the offset is taken off first: 12:00 local is
// set as 09:00 UTC.
void SetLocalNow(const DateTime& local) { Clock::Set(local.AddSeconds(-static_cast<double>(kOffset)), kOffset); }

class DailyReward : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The time is fixed before any object exists, so start-up code already sees it.
        SetLocalNow(Local(1, 12));
        player = Object::Create("Player");
        stats = player->AddComponent<OyuncuUI>();
        hub = Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;
        Step();
        // Cleared after the first frame, so that whatever start-up leaves in the gold does not
        // count towards the sums checked.
        stats->SkorInt = 0;
    }
    DailyRewardManager* Make(int rewards) {
        auto* m = Object::Create("Daily")->AddComponent<DailyRewardManager>();
        DailyRewardConfig c;
        // Index i is day i + 1 and pays 100 times that day, so the gold shows which index was
        // paid: 100 for index 0, 700 for index 6.
        for (int i = 0; i < rewards; ++i) c.rewards.push_back({i + 1, 100 * (i + 1), 0, 0, {}});
        m->config = c;
        return m;
    }
    // Claims as of the last claim at `last`, asked at `now`.
    void ClaimedAt(DailyRewardManager* m, const DateTime& last) {
        SetLocalNow(last);
        m->ClaimReward();
    }
    Object* player = nullptr;
    OyuncuUI* stats = nullptr;
    GameManager* hub = nullptr;
};

TEST_F(DailyReward, AFirstStartPaysTheFirstRewardAndStoresTheNextIndex) {
    DailyRewardManager* m = Make(7);
    EXPECT_TRUE(m->CanClaimReward());
    EXPECT_EQ(m->TimeUntilNextReward(), 0);
    m->ClaimReward();
    EXPECT_EQ(stats->SkorInt, 100);
    // The stored index is the one to pay next, so paying index 0 leaves 1.
    EXPECT_EQ(engine::PlainStore::GetInt("DailyReward_CurrentDay", -1), 1);
    // The time is stored as local time with its offset, not as UTC.
    EXPECT_EQ(engine::PlainStore::GetString("DailyReward_LastClaim"), "2026-03-01T12:00:00.0000000+03:00");
    EXPECT_FALSE(m->CanClaimReward());
    // A second attempt while closed pays nothing.
    m->ClaimReward();
    EXPECT_EQ(stats->SkorInt, 100);
}

// A claim closes the reward until the next 10:00 local time. If a whole further period passes
// unclaimed, the streak restarts: after a claim at 14:00 on day 1, index 3 is open from day 2 at
// 10:00 and gives way to index 0 on day 3 at 10:00.
TEST_F(DailyReward, TheTenOClockBoundaryOpensAndRestartsClaims) {
    struct Case {
        const char* name;
        DateTime last, now;
        bool open;
        int index;  // the index the claim pays when open (stored index 3)
    };
    const Case cases[] = {
        {"09:59, a minute later", Local(1, 9, 59), Local(1, 10), true, 3},
        {"09:59, a second before", Local(1, 9, 59), Local(1, 9, 59), false, 3},
        {"10:00, same day", Local(1, 10), Local(1, 23, 59), false, 3},
        {"23:59, next 10:00", Local(1, 23, 59), Local(2, 10), true, 3},
        {"14:00, D+1 09:59", Local(1, 14), Local(2, 9, 59), false, 3},
        {"14:00, D+1 10:00", Local(1, 14), Local(2, 10), true, 3},
        {"14:00, D+2 09:59", Local(1, 14), Local(3, 9, 59), true, 3},
        {"14:00, D+2 10:00", Local(1, 14), Local(3, 10), true, 0},
    };
    for (const Case& c : cases) {
        DailyRewardManager* m = Make(7);
        // Written straight to the store after the manager was made; this works because the manager
        // reads it when asked.
        engine::PlainStore::SetString("DailyReward_LastClaim", c.last.ToLocalRoundTrip(kOffset));
        engine::PlainStore::SetInt("DailyReward_CurrentDay", 3);
        SetLocalNow(c.now);
        EXPECT_EQ(m->CanClaimReward(), c.open) << c.name;
        // The waiting time must be zero exactly when a claim is open.
        EXPECT_EQ(m->TimeUntilNextReward() == 0, c.open) << c.name;
        if (c.open) {
            EXPECT_EQ(m->ClaimIndex(), c.index) << c.name;
        }
        engine::Destroy(m->gameObject());
        // The frame lets the destroyed manager go before the next case makes its own.
        Step();
    }
}

// Both limits count from the claim itself and include the exact hour: 24 hours opens the claim
// with index 2 kept, and 48 hours starts again at index 0.
TEST_F(DailyReward, TheTwentyFourHourRuleOpensAndRestartsClaims) {
    struct Case {
        double hours;
        bool open;
        int index;
    };
    const Case cases[] = {
        {23.0 + 59.0 / 60.0, false, 2}, {24.0, true, 2}, {47.0 + 59.0 / 60.0, true, 2}, {48.0, true, 0}};
    for (const Case& c : cases) {
        DailyRewardManager* m = Make(7);
        // Turns off the 10:00 boundary, so only the hours since the last claim decide.
        m->useMidnightReset = false;
        engine::PlainStore::SetString("DailyReward_LastClaim", Local(1, 14).ToLocalRoundTrip(kOffset));
        engine::PlainStore::SetInt("DailyReward_CurrentDay", 2);
        SetLocalNow(Local(1, 14).AddHours(c.hours));
        EXPECT_EQ(m->CanClaimReward(), c.open) << c.hours << " h";
        if (c.open) {
            EXPECT_EQ(m->ClaimIndex(), c.index) << c.hours << " h";
        }
        engine::Destroy(m->gameObject());
        Step();
    }
}

TEST_F(DailyReward, TheLastRewardWrapsAndAnUnreadableTimeCountsAsNeverClaimed) {
    DailyRewardManager* m = Make(7);
    // Index 6 is the last of seven. No claim time is stored, so the streak does not restart and
    // this index is paid; the next is (6 + 1) % 7 = 0.
    engine::PlainStore::SetInt("DailyReward_CurrentDay", 6);
    m->ClaimReward();
    EXPECT_EQ(stats->SkorInt, 700);
    EXPECT_EQ(m->GetCurrentDay(), 0);
    // The claim just made had closed the reward; the unreadable time opens it again at once.
    engine::PlainStore::SetString("DailyReward_LastClaim", "not a time");
    EXPECT_TRUE(m->CanClaimReward());
    EXPECT_EQ(m->TimeUntilNextReward(), 0);
}

// The reward holds 100 gold as well as two items. Without an inventory for the items the whole
// claim is refused, gold included, and neither time nor index is stored, so the player can try
// again later.
TEST_F(DailyReward, ItemsWithoutAnInventoryKeepTheClaimOpenAndPayNothing) {
    DailyRewardManager* m = Make(1);
    auto item = std::make_shared<ItemInfo>();
    item->name = "Lockpick";
    m->config->rewards[0].items.push_back({item, 2});
    m->ClaimReward();
    EXPECT_EQ(stats->SkorInt, 0);
    EXPECT_TRUE(m->CanClaimReward());
    EXPECT_EQ(engine::PlainStore::GetString("DailyReward_LastClaim"), "");
    EXPECT_EQ(m->GetCurrentDay(), 0);
}

TEST_F(DailyReward, ThePanelPaysOnlyAfterTheLastIconHasLanded) {
    DailyRewardManager* m = Make(7);
    m->config->rewards[0].healthPotionAmount = 2;
    Object* hudObject = Object::Create("HUD");
    auto* hud = hudObject->AddComponent<InterfaceRealm>();
    hud->InventoryButtonTarget = Object::Create("InventoryTarget", &hudObject->transform());
    hub->interfaceRealm = hud;
    Object* root = Object::Create("DailyUI");
    // The panel object stays inactive until all its references are set, so its start-up does not
    // run on a half-built panel.
    root->SetActive(false);
    auto* ui = root->AddComponent<DailyRewardUI>();
    ui->rewardPanel = Object::Create("Panel", &root->transform());
    ui->RewardContainer = Object::Create("Rewards", &ui->rewardPanel->transform());
    ui->RewardItemPrefab.path = "items/RewardIcon";
    ui->claimButton = Object::Create("Claim", &ui->rewardPanel->transform())->AddComponent<engine::Button>();
    ui->statusText = Object::Create("Status", &ui->rewardPanel->transform())->AddComponent<engine::Text>();
    root->SetActive(true);
    Step();
    EXPECT_EQ(ui->statusText->text, "Daily Reward Ready! (Day 1)");
    // Amounts of zero get no icon, so only the 100 gold and the two potions show.
    EXPECT_EQ(ui->RewardContainer->transform().childCount(), 2);  // gold and health potions
    const int potions = stats->healPotMiktari;
    ui->ShowPanel();
    ui->OnClaimButtonClicked();
    // The button goes off at the click, well before the payment, so it cannot be pressed again
    // while the icons fly.
    EXPECT_FALSE(ui->claimButton->interactable);
    // At 0.3 seconds the icons are still in the air and nothing is paid or stored; by 0.8 seconds
    // in all, everything is.
    RunFor(0.3);
    EXPECT_EQ(stats->SkorInt, 0);
    EXPECT_TRUE(m->CanClaimReward());
    RunFor(0.5);
    EXPECT_EQ(stats->SkorInt, 100);
    EXPECT_EQ(stats->healPotMiktari, potions + 2);
    EXPECT_EQ(m->GetCurrentDay(), 1);
    // A search with rfind from position 0 matches only at the start, so the rest of the text is
    // left open.
    EXPECT_EQ(ui->statusText->text.rfind("You've claimed today's reward.", 0), 0u) << ui->statusText->text;
}

}  // namespace
