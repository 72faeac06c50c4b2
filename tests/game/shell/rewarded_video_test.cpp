// The HUD's rewarded-video button of the gameplay hub: cooldowns, rewards, refusals and the
// doubled quest reward, on the first realm's own HUD.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/NetworkStatus.h"
#include "engine/services/RewardedAds.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GameManager.h"
#include "tests/game/shell/ShellFlowWorld.h"
#include "tests/support/TutorialProgress.h"

namespace {

using engine::PlainStore;
using engine::ProgressStore;

// Walks the whole record of ad calls, so a test interested only in new calls takes the count
// before and after its action.
int CallCount(const std::string& kind) {
    int n = 0;
    for (auto& c : engine::RewardedAds::Calls())
        if (c.kind == kind) ++n;
    return n;
}

class RewardedVideoTest : public shell_flow::ShellFlowWorld {
protected:
    GameManager* hub() { return GameManager::Instance.Get(); }
    // One text serves two purposes: the countdown while the cooldown runs and the reward preview
    // once it is over.
    std::string Label() { return hub()->txtReklamAltinMiktari->visibleText(); }
    engine::Object* Panel() { return hub()->pnlRewardedVideo.Get(); }
    engine::Text* WarningLine() { return hub()->txtRewardedVideoYokUyari.Get(); }

    // Must run before EnterRealm. Without a stored consent answer the hub finds no ads manager, as
    // the refusal test below shows.
    static void ConsentGivenBefore() {
        PlainStore::SetInt("UserConsentSet", 1);
        PlainStore::SetInt("PersonalizedAds", 1);
    }
    // English "Gem" reads like its own key, so the plural text is taken.
    static std::string Preview(int xp) { return "+5 Gems\n+" + std::to_string(xp) + " XP"; }
};

TEST_F(RewardedVideoTest, TheButtonCountsDownThenPaysGemsAndExperienceByLevel) {
    struct Case {
        int level;
        int xp;
    } cases[] = {{0, 75}, {10, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        rt().Reset();
        ConsentGivenBefore();
        // Stored before the realm starts so the stats load them. The known start makes the sums
        // exact: 2 + 5 = 7 gems, and 10 + 75 = 85 or 10 + 300 = 310 experience.
        ProgressStore::SetInt("OyuncuLeveli", c.level);
        ProgressStore::SetInt("GemInt", 2);
        ProgressStore::SetInt("OyuncuTecrubesi", 10);
        EnterRealm();

        // The first wait is 30 seconds and the label drops fractions: 29.5 left reads 00:29, and
        // 19.5 left reads 00:19. The half second keeps the readings away from a change of digit.
        // After 30.3 seconds in all, the preview appears.
        RunFor(0.5);
        EXPECT_EQ(Label(), "00:29");
        RunFor(10);
        EXPECT_EQ(Label(), "00:19");
        RunFor(19.8);
        EXPECT_EQ(Label(), Preview(c.xp));
        ASSERT_TRUE(AdsManager::IsAdAvailable());

        ASSERT_TRUE(engine::UI::ClickButton(*hub()->btnRewardedVideo));
        OyuncuUI* stats = OyuncuUI::Instance.Get();
        // The reward comes when the ad ends, not with the click, so the test waits for the gems
        // before it looks at anything else.
        ASSERT_TRUE(RunUntil([&] { return stats->GemInt == 7; }, 3));
        EXPECT_EQ(stats->TecrubeInt, 10 + c.xp);
        // The store must agree at once with the values in memory, so a reward survives even if the
        // game closes right after the ad.
        EXPECT_EQ(ProgressStore::GetInt("GemInt"), 7);
        EXPECT_EQ(ProgressStore::GetInt("OyuncuTecrubesi"), 10 + c.xp);
        engine::Text* message = hub()->txtOdulVerBilgiText.Get();
        EXPECT_TRUE(message->enabled());
        EXPECT_EQ(message->visibleText(), "+5 Gems & +" + std::to_string(c.xp) + " XP Reward received!");
        EXPECT_TRUE(hub()->videoyuHangiEkrandaIzledi.empty());

        Frames(1);
        // One frame into the two-minute cooldown slightly less than 120 seconds remain, which
        // reads 01:59.
        EXPECT_EQ(Label(), "01:59");
        RunFor(5.1);
        EXPECT_FALSE(message->enabled());
        // Together with the 5.1 seconds above this makes 120.3, just past the cooldown.
        RunFor(115.2);
        EXPECT_EQ(Label(), Preview(c.xp));
    }
}

TEST_F(RewardedVideoTest, TheAdExperienceFollowsTheLevel) {
    // The rows fit 75 plus 25 for each level above the first: level 3 gives 75 + 2 * 25 = 125,
    // level 10 gives 75 + 9 * 25 = 300. Level 0 and missing stats get the same 75 as level 1.
    struct Case {
        bool hasStats;
        int level;
        int xp;
    } cases[] = {{false, 0, 75}, {true, 0, 75}, {true, 1, 75}, {true, 3, 125}, {true, 10, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stats " << c.hasStats << " level " << c.level);
        rt().Reset();
        // A bare hub without a realm is enough, because the amount is asked for directly and
        // depends here only on whether an OyuncuUI exists and on its level.
        GameManager* gm = engine::Object::Create("Hub")->AddComponent<GameManager>();
        if (c.hasStats) engine::Object::Create("Player")->AddComponent<OyuncuUI>()->OyuncuLeveli = c.level;
        EXPECT_EQ(gm->GetRewardedAdXPAmount(), c.xp);
    }
}

TEST_F(RewardedVideoTest, ThePanelFollowsTheConnection) {
    EnterRealm();
    // Taken before the first state change, as a hidden panel is also moved to y 4000 and must
    // return to exactly this place.
    const engine::Vector3 authored = Panel()->transform().localPosition();
    ASSERT_TRUE(Panel()->activeSelf());
    // Hidden and shown alternate within one running realm, so each row after the first undoes the
    // one before. An unfinished first check counts as connected and keeps the panel up.
    struct Case {
        engine::NetworkState state;
        bool shown;
    } cases[] = {
        {engine::NetworkState::NoConnection, false},
        {engine::NetworkState::Connected, true},
        {engine::NetworkState::Restricted, false},
        {engine::NetworkState::FirstCheckNotFinished, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::NetworkStateName(c.state));
        engine::NetworkStatus::SetStatus(c.state);
        Frames(1);
        EXPECT_EQ(Panel()->activeSelf(), c.shown);
        EXPECT_EQ(Panel()->transform().localPosition(), c.shown ? authored : engine::Vector3(0, 4000, 0));
    }
}

TEST_F(RewardedVideoTest, ARefusedWatchSaysWhyForThreeSecondsAndPaysNothing) {
    // A wait of 1 second falls inside the first 30-second cooldown, while 30.5 gets past it, so
    // the later rows are refused for their own reason and not for the timer.
    struct Case {
        const char* name;
        bool consent;
        bool adAvailable;
        double waitBefore;
        const char* message;
    } cases[] = {
        {"cooldown running", true, true, 1.0, "The reward is not ready yet. Please wait for the timer."},
        {"no consent answer, so no ads", false, true, 30.5, "The video is loading. Please try again in a moment."},
        {"no ad loaded", true, false, 30.5, "The video is loading. Please try again in a moment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        // The first row stores a consent answer, so the row without one has to wipe the store.
        // FinishTutorial comes after the wipe, which could otherwise undo it.
        if (c.consent)
            ConsentGivenBefore();
        else
            PlainStore::DeleteAll();
        testing_support::FinishTutorial();
        engine::RewardedAds::settings().adAvailable = c.adAvailable;
        EnterRealm();
        RunFor(c.waitBefore);
        // Both baselines are taken after the wait, so loads made while the realm was running are
        // not credited to the refused watch.
        int gems = OyuncuUI::Instance->GemInt;
        int loads = CallCount("load");

        // Called directly, so the refusal is tested whatever state the button itself is in.
        hub()->BtnWatchRewardedVideo_OnClick();
        ASSERT_TRUE(WarningLine()->gameObject()->activeSelf());
        EXPECT_EQ(WarningLine()->visibleText(), c.message);
        Frames(1);
        if (c.consent && !c.adAvailable) {
            // Only an increase is required, because the exact number of load requests does not
            // matter here.
            EXPECT_GT(CallCount("load"), loads) << "a load is asked for";
        }
        if (!c.consent) {
            // This row shows the same message as the one with no ad loaded, so the log line is
            // what tells the two causes apart.
            EXPECT_TRUE(engine::Log::Contains("[GameManager] No ads manager"));
        }
        // The warning is still up at 2.8 seconds and gone at 3.1, which brackets the three seconds
        // from both sides.
        RunFor(2.8);
        EXPECT_TRUE(WarningLine()->gameObject()->activeSelf());
        RunFor(0.3);
        EXPECT_FALSE(WarningLine()->gameObject()->activeSelf());
        EXPECT_EQ(OyuncuUI::Instance->GemInt, gems);
        EXPECT_EQ(CallCount("show"), 0);
    }
}

TEST_F(RewardedVideoTest, AStreakOfQuestsOffersTheDoubledRewardForAnAd) {
    struct Case {
        bool online;
        bool doubled;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.online ? "online" : "offline");
        rt().Reset();
        ConsentGivenBefore();
        // Three in a row is above the threshold and the reward is not yet doubled. Both are stored
        // before the realm starts, so the offer is already open on entry.
        PlainStore::SetInt("ArdArdaTamamlananGorevSayisi", 3);
        PlainStore::SetInt("GorevOduluIkiKatinaCikarildiMi", 0);
        EnterRealm();
        engine::Object* offer = hub()->PnlDoubleQuestReward.Get();
        engine::Object* notice = hub()->TxtQuestRewardDoubled.Get();
        EXPECT_TRUE(offer->activeSelf());
        EXPECT_FALSE(notice->activeSelf());
        // The ad is ready before the connection is cut, so only the missing connection can stop
        // the offline row.
        ASSERT_TRUE(RunUntil([] { return AdsManager::IsAdAvailable(); }, 5));

        engine::NetworkStatus::SetInternetReachable(c.online);
        hub()->BtnWatchRewardedVideoDoubleQuestReward_OnClick();
        RunFor(1.5);

        EXPECT_FALSE(offer->activeSelf());
        EXPECT_EQ(notice->activeSelf(), c.doubled);
        EXPECT_EQ(hub()->GorevOduluIkiKatinaCikarildiMi, c.doubled);
        EXPECT_EQ(PlainStore::GetInt("GorevOduluIkiKatinaCikarildiMi", 0), c.doubled ? 1 : 0);
        // Doubling uses up the streak, 3 to 0, while a failed attempt keeps all 3. The default of
        // -1 keeps a missing key from passing as 0.
        EXPECT_EQ(PlainStore::GetInt("ArdArdaTamamlananGorevSayisi", -1), c.doubled ? 0 : 3);
        EXPECT_EQ(CallCount("show"), c.doubled ? 1 : 0);

        // The streak still stands offline, so the next kill offers it again.
        hub()->KontrolEtDoubleQuestRewardCiksinMi();
        // After a doubling the streak is 0 and the flag is set, so no new offer appears.
        EXPECT_EQ(offer->activeSelf(), !c.doubled);
    }
}

// The offer follows one threshold wherever it is asked: more than one quest completed in a row.
TEST_F(RewardedVideoTest, TheDoubledRewardIsOfferedFromTheSecondQuestInARow) {
    ConsentGivenBefore();
    PlainStore::SetInt("GorevOduluIkiKatinaCikarildiMi", 0);
    EnterRealm();
    // With an ad ready and the reward not yet doubled, the number of quests in a row is the only
    // thing left to decide the offer.
    ASSERT_TRUE(RunUntil([] { return AdsManager::IsAdAvailable(); }, 5));
    engine::Object* offer = hub()->PnlDoubleQuestReward.Get();
    for (int inARow : {0, 1, 2}) {
        // Closed before each check, so an open panel can only come from the call below and not
        // from the realm's start or the previous count.
        offer->SetActive(false);
        hub()->ArdArdaTamamlananGorevSayisi = inARow;
        hub()->KontrolEtDoubleQuestRewardCiksinMi();
        EXPECT_EQ(offer->activeSelf(), inARow > 1) << inARow << " in a row";
    }
}

}  // namespace
