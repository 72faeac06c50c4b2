/*
 * Drives the ads manager against the engine's rewarded-ads service, which records the calls it
 * receives, and judges the manager mostly by that record. The path under test runs from stored
 * consent to initialisation, then to load, show and the next load. Consent and service settings
 * are put in place before the manager is first touched, because creating it already starts the
 * initialisation; frames are then run so that results can arrive. The manager is a single shared
 * instance, so tests that loop over cases reset the runtime and clear the store at the top of each
 * round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedAds.h"
#include "engine/store/Stores.h"
#include "game/shell/AdsManager.h"
#include "game/shell/AnalyticsManager.h"
#include "tests/support/TestWorld.h"

namespace {
using engine::RewardedAds;

// The pointers lead into the service's own list, so use them before further frames or a reset can
// change it. Tests that compare counts over time call this again for each count.
std::vector<const engine::AdsCall*> CallsOf(const std::string& kind) {
    std::vector<const engine::AdsCall*> out;
    for (const auto& c : RewardedAds::Calls())
        if (c.kind == kind) out.push_back(&c);
    return out;
}

class AdsTest : public testing_support::TestWorld {
protected:
    // Two separate keys: one says that the player has answered, the other holds the answer. When a
    // manager is already alive, the test also calls SetUserConsent and InitializeAds.
    void GiveConsent(int personalized) {
        engine::PlainStore::SetInt("UserConsentSet", 1);
        engine::PlainStore::SetInt("PersonalizedAds", personalized);
    }
    // Consent given, the manager created and an ad loaded.
    AdsManager* Ready() {
        // Consent must be stored before Instance(), which starts initialising at once. Half a
        // second covers both the initialisation and the load after it.
        GiveConsent(1);
        AdsManager* m = AdsManager::Instance();
        RunFor(0.5);
        EXPECT_TRUE(AdsManager::IsAdAvailable());
        return m;
    }
};

// The metadata calls sent right before one initialisation.
std::vector<std::string> ConsentBefore(size_t initializeSequence) {
    std::vector<std::string> out;
    for (const auto& c : RewardedAds::Calls()) {
        // Stopping at the first later call relies on the list being in ascending sequence order.
        if (c.sequence >= initializeSequence) break;
        if (c.kind == "metadata") out.push_back(c.group + "." + c.key + "=" + c.value);
    }
    // Earlier tries leave their metadata in the list too. With two entries per try, the second
    // initialisation sees four, and dropping the first two leaves those sent for it alone.
    if (out.size() > 2) out.erase(out.begin(), out.end() - 2);
    return out;
}

TEST_F(AdsTest, TheStoredConsentReachesTheServiceBeforeEveryInitialisation) {
    struct Case {
        int personalized;  // -1: never stored
        const char* value;
    };
    // The third case has an answer on record but no stored choice, and that must be sent as a
    // refusal.
    for (const Case& c : {Case{1, "true"}, Case{0, "false"}, Case{-1, "false"}}) {
        rt().Reset();
        engine::PlainStore::DeleteAll();
        engine::PlainStore::SetInt("UserConsentSet", 1);
        if (c.personalized >= 0) engine::PlainStore::SetInt("PersonalizedAds", c.personalized);
        RewardedAds::settings().initializationSucceeds = false;

        AdsManager* m = AdsManager::Instance();  // creation starts the initialisation
        RunFor(0.5);                             // ... which fails
        EXPECT_FALSE(m->IsInitialized());
        RewardedAds::settings().initializationSucceeds = true;
        m->InitializeAds();  // the next try
        RunFor(0.5);
        EXPECT_TRUE(m->IsInitialized());

        auto inits = CallsOf("initialize");
        // Both tries must be on record before they are indexed: the failed one from creation and
        // the explicit one. Each is then checked for its own pair of consent values, so sending
        // consent just once would not pass.
        ASSERT_EQ(inits.size(), 2u) << c.value;
        EXPECT_EQ(inits[0]->gameId, "3902577");
        EXPECT_FALSE(inits[0]->testMode);
        const std::string v = c.value;
        for (auto* init : inits)
            EXPECT_EQ(ConsentBefore(init->sequence),
                      (std::vector<std::string>{"gdpr.consent=" + v, "privacy.consent=" + v}))
                << c.value;
    }
}

TEST_F(AdsTest, NothingStartsBeforeThePlayerHasAnswered) {
    EXPECT_FALSE(AdsManager::IsAdAvailable());
    EXPECT_EQ(AdsManager::Existing(), nullptr) << "the availability poll creates no manager";

    AdsManager* m = AdsManager::Instance();  // the menu touches it before the consent panel is answered
    m->InitializeAds();
    RunFor(5);
    EXPECT_FALSE(AdsManager::IsAdAvailable());
    EXPECT_TRUE(RewardedAds::Calls().empty());
    // Both flags start at the opposite of what is expected, so the checks hold only if the
    // callback really ran, and ran before ShowAd returned.
    bool reported = false, watched = true;
    m->ShowAd([&](bool w) {
        reported = true;
        watched = w;
    });
    EXPECT_TRUE(reported);
    EXPECT_FALSE(watched);

    GiveConsent(0);
    // The manager was created before the answer, so it is told of the choice and asked to
    // initialise again. A count of exactly one below shows that the earlier request was not kept
    // and sent as well.
    m->SetUserConsent(false);
    m->InitializeAds();
    RunFor(0.5);
    EXPECT_EQ(CallsOf("initialize").size(), 1u);
    EXPECT_TRUE(AdsManager::IsAdAvailable());
    EXPECT_EQ(RewardedAds::MetaData("gdpr", "consent"), "false");
    EXPECT_EQ(RewardedAds::MetaData("privacy", "consent"), "false");
}

TEST_F(AdsTest, TheManagerIsOneAndSurvivesSceneLoads) {
    AdsManager* m = Ready();
    EXPECT_EQ(AdsManager::Instance(), m);
    EXPECT_TRUE(m->gameObject()->keptAcrossScenes());
    // The duplicate must take its whole object with it, and at once: no frame is run before the
    // lookup. It must not start a second initialisation either.
    engine::Object::Create("Other")->AddComponent<AdsManager>();
    EXPECT_EQ(rt().Find("Other"), nullptr) << "a second manager removes its object";
    EXPECT_EQ(rt().FindObjectsOfType<AdsManager>(true).size(), 1u);
    EXPECT_EQ(CallsOf("initialize").size(), 1u);
}

TEST_F(AdsTest, AShownAdReportsHowItEnded) {
    struct Case {
        const char* name;
        bool showFails;
        engine::AdCompletionState completion;
        bool watched;
        const char* event;  // null: none
    };
    // The failing case still carries Completed as its completion, so a manager that looked at the
    // completion and ignored the failure would wrongly report a watched ad.
    const std::vector<Case> cases = {
        {"watched to the end", false, engine::AdCompletionState::Completed, true, "ad_watched_fully_talvo"},
        {"closed early", false, engine::AdCompletionState::Skipped, false, "ad_watch_skipped_talvo"},
        {"show failed", true, engine::AdCompletionState::Completed, false, nullptr},
    };
    for (const auto& c : cases) {
        rt().Reset();
        engine::PlainStore::DeleteAll();
        // Analytics drops events until it is ready, and a reset ends readiness, so this is
        // repeated in each round.
        AnalyticsManager::SetServiceReady(true);
        AdsManager* m = Ready();
        RewardedAds::settings().showFails = c.showFails;
        RewardedAds::settings().completion = c.completion;
        int calls = 0;
        bool watched = !c.watched;
        m->ShowAd([&](bool w) {
            ++calls;
            watched = w;
        });
        // The showing state and the prompt event are there as soon as ShowAd returns, even when
        // the show is going to fail.
        EXPECT_TRUE(m->IsShowingAd()) << c.name;
        EXPECT_EQ(engine::Analytics::Events("ad_prompt_shown_talvo").size(), 1u) << c.name;
        // Counted while the ad is still up, so the one extra load found later is the request for
        // the next ad.
        size_t loadsBefore = CallsOf("load").size();
        RunFor(2);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(watched, c.watched) << c.name;
        EXPECT_FALSE(m->IsShowingAd()) << c.name;
        // Both event names are checked in each case: the expected one must occur once and the
        // other not at all. With a null event both counts must be zero.
        for (const char* e : {"ad_watched_fully_talvo", "ad_watch_skipped_talvo"})
            EXPECT_EQ(engine::Analytics::Events(e).size(), c.event && std::string(c.event) == e ? 1u : 0u)
                << c.name << " " << e;
        EXPECT_EQ(CallsOf("load").size(), loadsBefore + 1) << c.name << ": the next ad is asked for";
        EXPECT_TRUE(AdsManager::IsAdAvailable()) << c.name;
    }
}

TEST_F(AdsTest, ASecondShowWhileOneIsOnScreenIsIgnored) {
    AdsManager* m = Ready();
    int first = 0, second = 0;
    m->ShowAd([&](bool) { ++first; });
    // The second request is dropped, not queued: its callback is not called even with false, so a
    // caller must not wait for it.
    m->ShowAd([&](bool) { ++second; });
    RunFor(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(CallsOf("show").size(), 1u);
}

TEST_F(AdsTest, ShowingWithNothingLoadedReportsAtOnceAndAsksForAnAd) {
    GiveConsent(1);
    RewardedAds::settings().adAvailable = false;
    AdsManager* m = AdsManager::Instance();
    RunFor(0.5);  // initialised, and the first load failed
    RewardedAds::settings().adAvailable = true;
    size_t loads = CallsOf("load").size();
    bool reported = false, watched = true;
    m->ShowAd([&](bool w) {
        reported = true;
        watched = w;
    });
    EXPECT_TRUE(reported) << "before ShowAd returns";
    EXPECT_FALSE(watched);
    // The retry timer needs five seconds and has had less than half a second, so the load seen
    // after one step can come only from ShowAd.
    EXPECT_EQ(CallsOf("load").size(), loads) << "the load starts on the next frame, not inside the call";
    Step();
    EXPECT_EQ(CallsOf("load").size(), loads + 1);
}

TEST_F(AdsTest, AFailedLoadIsRetriedEveryFiveSecondsOfGameTime) {
    GiveConsent(1);
    RewardedAds::settings().adAvailable = false;
    AdsManager* m = AdsManager::Instance();
    RunFor(0.5);
    ASSERT_EQ(CallsOf("load").size(), 1u);
    // Shows that the load really went out and failed, instead of being turned away by the manager
    // for lack of initialisation.
    EXPECT_NE(m->LastErrorMessage(), "Not initialized");
    EXPECT_TRUE(engine::Log::Contains("[AdsManager] Error loading Ad Unit rewardedVideo"));

    // The failure came at about 0.25 s; the next attempt follows 5 s of game time later.
    RunFor(4.5);
    EXPECT_EQ(CallsOf("load").size(), 1u);
    RunFor(0.5);
    EXPECT_EQ(CallsOf("load").size(), 2u);

    engine::Time::timeScale = 0.f;
    RunFor(0.5);  // the second failure arrives and starts the timer, which stands still
    // Twenty seconds would hold several retries if the timer ran on real time.
    RunFor(20);
    EXPECT_EQ(CallsOf("load").size(), 2u) << "no retry while the game is paused";
    m->LoadAd();
    Step();
    EXPECT_EQ(CallsOf("load").size(), 3u) << "an explicit request is still served";
    // The time scale is global state, so it is put back for whatever runs next.
    engine::Time::timeScale = 1.f;
}

TEST_F(AdsTest, ResultsForOtherPlacementsChangeNothing) {
    GiveConsent(1);
    RewardedAds::settings().adAvailable = false;
    AdsManager* m = AdsManager::Instance();
    RunFor(0.5);
    // A running timer and a stored error are needed here: with both at rest, a result wrongly
    // accepted could leave no trace.
    RunFor(5.2);  // the retry has run and failed again; its timer runs
    m->OnAdLoaded("interstitial");
    EXPECT_FALSE(m->IsAdLoadedDebug());
    float timer = m->RetryTimer();
    std::string error = m->LastErrorMessage();
    m->OnAdFailedToLoad("interstitial", engine::AdLoadError::Timeout, "elsewhere");
    EXPECT_FLOAT_EQ(m->RetryTimer(), timer);
    EXPECT_EQ(m->LastErrorMessage(), error);
}

TEST_F(AdsTest, AnUnsupportedDeviceIsNeverInitialised) {
    // Consent is given so that the missing initialisation can be put down to the device alone.
    GiveConsent(1);
    RewardedAds::settings().supported = false;
    AdsManager::Instance();
    RunFor(1);
    EXPECT_TRUE(CallsOf("initialize").empty());
    EXPECT_FALSE(AdsManager::IsAdAvailable());
}

}  // namespace
