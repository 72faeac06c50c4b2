/*
 * Calls the static RewardedAds interface the way a game would and compares what a listener hears,
 * line by line, with an expected list. Requests are made first and answered later, so the tests
 * alternate between calls and RunFor or Frames, which let the waiting answers arrive. Settings,
 * the call log and the ad on screen are shared static state. A test that runs several setups
 * therefore resets the runtime between them, and changes the settings only after that reset.
 */
#include "engine/services/RewardedAds.h"

#include <memory>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class RewardedAdsTest : public testing_support::TestWorld {};

// Turns each callback into one text line, so a single vector comparison checks kind, placement,
// order and number of callbacks together. The error and message of a failed initialisation and the
// message of a failed show are left out of the line, so those are not compared.
struct Recorder : RewardedAdsListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init"); }
    void OnInitializationFailed(AdInitializationError, const std::string&) override { heard.push_back("init-failed"); }
    void OnAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, AdLoadError e, const std::string& message) override {
        // A failed load without a message gets " no message" at its end. An expected line such as
        // "load-failed rewardedVideo NoFill" therefore also asserts that a message was given.
        heard.push_back("load-failed " + p + " " + AdLoadErrorName(e) + (message.empty() ? " no message" : ""));
    }
    void OnShowFailure(const std::string& p, AdShowError e, const std::string&) override {
        heard.push_back("show-failed " + p + " " + AdShowErrorName(e));
    }
    void OnShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnShowComplete(const std::string& p, AdCompletionState s) override {
        heard.push_back(std::string("complete ") + p + " " + AdCompletionStateName(s));
    }
};

using Lines = std::vector<std::string>;

}  // namespace

// Initialise, load and show with each test setting; what the listener hears, in order.
TEST_F(RewardedAdsTest, CallbackOrderForEachSetting) {
    // The configure member is a plain function pointer, so the lambdas in the table cannot capture
    // anything; they work on the settings passed in.
    struct Case {
        const char* name;
        void (*configure)(RewardedAdsSettings&);
        Lines expected;
    } cases[] = {
        {"watched to the end", [](RewardedAdsSettings&) {},
         {"init", "loaded rewardedVideo", "start rewardedVideo", "complete rewardedVideo Completed"}},
        {"skipped", [](RewardedAdsSettings& s) { s.completion = AdCompletionState::Skipped; },
         {"init", "loaded rewardedVideo", "start rewardedVideo", "complete rewardedVideo Skipped"}},
        {"clicked", [](RewardedAdsSettings& s) { s.clickDuringShow = true; },
         {"init", "loaded rewardedVideo", "start rewardedVideo", "click rewardedVideo",
          "complete rewardedVideo Completed"}},
        {"no ad", [](RewardedAdsSettings& s) { s.adAvailable = false; },
         {"init", "load-failed rewardedVideo NoFill", "show-failed rewardedVideo NotReady"}},
        {"initialisation fails", [](RewardedAdsSettings& s) { s.initializationSucceeds = false; },
         {"init-failed", "load-failed rewardedVideo InitializeFailed", "show-failed rewardedVideo NotInitialized"}},
        {"unsupported device", [](RewardedAdsSettings& s) { s.supported = false; },
         {"init-failed", "load-failed rewardedVideo InitializeFailed", "show-failed rewardedVideo NotInitialized"}},
        {"show fails", [](RewardedAdsSettings& s) { s.showFails = true; },
         {"init", "loaded rewardedVideo", "show-failed rewardedVideo VideoPlayerError"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset puts the settings back to their defaults and has to come before configure. The
        // other way round the case's own setting would be lost, and without it "skipped" would
        // carry over into "clicked".
        rt().Reset();
        c.configure(RewardedAds::settings());
        Recorder r;
        RewardedAds::Initialize("3902577", false, &r);
        // The load is requested while the initialisation is still unanswered. The expected lists
        // show that its answer still comes second, and that a failed initialisation makes the load
        // fail too.
        RewardedAds::Load("rewardedVideo", &r);
        EXPECT_TRUE(r.heard.empty()) << "nothing is heard inside the calls";
        // Half a second is enough for both answers, so Show meets a finished load or a finished
        // failure. Without the wait, "show-failed NotReady" could not be told from an ad that was
        // merely late.
        RunFor(0.5);
        RewardedAds::Show("rewardedVideo", &r);
        RunFor(2);
        EXPECT_EQ(r.heard, c.expected);
        EXPECT_FALSE(RewardedAds::adOnScreen());
    }
}

// Consent goes in before the initialisation; the order of the calls is what the provider sees.
TEST_F(RewardedAdsTest, ConsentIsRecordedInOrderBeforeInitialisation) {
    AdsMetaData gdpr("gdpr");
    gdpr.Set("consent", "true");
    RewardedAds::SetMetaData(gdpr);
    AdsMetaData privacy("privacy");
    privacy.Set("consent", "false");
    RewardedAds::SetMetaData(privacy);
    // A null listener is accepted. No frame is run before the log is read, so the call must be
    // recorded at once and not when it is answered.
    RewardedAds::Initialize("3902577", true, nullptr);

    const auto& calls = RewardedAds::Calls();
    // An assertion, because the lines below index into the log. Each of the two metadata objects
    // holds one entry and gives one record.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, "metadata");
    EXPECT_EQ(calls[0].group, "gdpr");
    EXPECT_EQ(calls[0].key, "consent");
    EXPECT_EQ(calls[0].value, "true");
    EXPECT_EQ(calls[1].group, "privacy");
    EXPECT_EQ(calls[2].kind, "initialize");
    EXPECT_EQ(calls[2].gameId, "3902577");
    EXPECT_TRUE(calls[2].testMode);
    EXPECT_LT(calls[1].sequence, calls[2].sequence);
    EXPECT_EQ(RewardedAds::MetaData("gdpr", "consent"), "true");
    EXPECT_EQ(RewardedAds::MetaData("privacy", "consent"), "false");

    // The object is used again, so its old "false" entry is cleared first and the second call
    // carries the new value alone.
    privacy.entries.clear();
    privacy.Set("consent", "true");
    RewardedAds::SetMetaData(privacy);
    EXPECT_EQ(RewardedAds::MetaData("privacy", "consent"), "true") << "the last value set counts";
    EXPECT_EQ(RewardedAds::MetaData("gdpr", "other"), "");
}

// The ad stays on screen for its duration in real time, also while the game is paused.
TEST_F(RewardedAdsTest, AdOnScreenUntilItFinishesInRealTime) {
    auto& s = RewardedAds::settings();
    // With no callback delay, two frames are enough to finish both the initialisation and the
    // load.
    s.callbackDelaySeconds = 0;
    s.showDurationSeconds = 1.0;
    Recorder r;
    RewardedAds::Initialize("g", false, &r);
    RewardedAds::Load("rewardedVideo", &r);
    Frames(2);
    Time::timeScale = 0;
    RewardedAds::Show("rewardedVideo", &r);
    // The ad counts as on screen as soon as Show returns, before its start has been announced to
    // the listener.
    EXPECT_TRUE(RewardedAds::adOnScreen());
    EXPECT_EQ(RewardedAds::placementOnScreen(), "rewardedVideo");
    // The second Show is refused and must not disturb the first. Its refusal is heard ahead of
    // "start", since no frame has passed yet, and the list still ends with one start and one
    // completion.
    RewardedAds::Show("rewardedVideo", &r);
    // 0.8 s is short of the 1.0 s duration; with the next 0.4 s it makes 1.2 s, which is past it.
    // The time scale is 0 throughout, so an ad timed by game time would not end.
    RunFor(0.8);
    EXPECT_TRUE(RewardedAds::adOnScreen());
    RunFor(0.4);
    EXPECT_FALSE(RewardedAds::adOnScreen());
    EXPECT_EQ(r.heard, (Lines{"init", "loaded rewardedVideo", "show-failed rewardedVideo AlreadyShowing",
                              "start rewardedVideo", "complete rewardedVideo Completed"}));
    EXPECT_TRUE(RewardedAds::isInitialized());

    // A shown ad is used up: showing again needs a new load.
    r.heard.clear();
    RewardedAds::Show("rewardedVideo", &r);
    Frames(2);
    EXPECT_EQ(r.heard, (Lines{"show-failed rewardedVideo NotReady"}));
}

// The front end clicks and closes the ad at once: the start is still announced first, and the
// automatic finish does not announce a second end.
TEST_F(RewardedAdsTest, FrontEndFinishesEarly) {
    Recorder r;
    RewardedAds::Initialize("g", false, &r);
    RewardedAds::Load("rewardedVideo", &r);
    RunFor(0.5);
    // Show, click and finish follow each other without a frame between them, so the start has not
    // been announced yet when the end is asked for.
    RewardedAds::Show("rewardedVideo", &r);
    RewardedAds::ClickAd();
    RewardedAds::FinishShow(AdCompletionState::Skipped);
    EXPECT_FALSE(RewardedAds::adOnScreen());
    // Longer than the 2 s in which the first test sees a whole show end, so a leftover automatic
    // finish would add a second "complete" line here.
    RunFor(3);
    EXPECT_EQ(r.heard, (Lines{"init", "loaded rewardedVideo", "start rewardedVideo", "click rewardedVideo",
                              "complete rewardedVideo Skipped"}));
}

// A listener may be destroyed while answers for it are still waiting. It is held by a unique_ptr
// so that it can go before the first frame runs, while the second recorder lives on and still gets
// its own answer.
TEST_F(RewardedAdsTest, DestroyedListenerIsNotCalled) {
    auto gone = std::make_unique<Recorder>();
    Recorder kept;
    RewardedAds::Initialize("g", false, gone.get());
    RewardedAds::Initialize("g", false, &kept);
    RewardedAds::Load("rewardedVideo", gone.get());
    gone.reset();
    RunFor(0.5);  // under ASan a call into the freed listener would stop the test here
    EXPECT_EQ(kept.heard, (Lines{"init"}));
    // The callback log still holds all three answers, two of them meant for the destroyed
    // recorder. They are produced as usual and only their delivery is skipped.
    EXPECT_EQ(RewardedAds::Callbacks(),
              (Lines{"OnInitializationComplete", "OnInitializationComplete", "OnAdLoaded(rewardedVideo)"}));
}

// The reset falls between a load and its answer. The listener is still alive, so silence
// afterwards means the answer was dropped and not that it had nowhere to go.
TEST_F(RewardedAdsTest, ResetDropsStateAndPendingAnswers) {
    Recorder r;
    // Moved away from its default so that the last check can see the reset put it back.
    RewardedAds::settings().adAvailable = false;
    RewardedAds::Initialize("g", false, &r);
    RunFor(0.5);
    ASSERT_TRUE(RewardedAds::isInitialized());
    RewardedAds::Load("rewardedVideo", &r);
    rt().Reset();
    RunFor(1);
    EXPECT_EQ(r.heard, (Lines{"init"}));
    EXPECT_FALSE(RewardedAds::isInitialized());
    EXPECT_TRUE(RewardedAds::Calls().empty());
    EXPECT_TRUE(RewardedAds::settings().adAvailable);
}
