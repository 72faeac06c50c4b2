#pragma once
// The rewarded-video provider, as a local stand-in that behaves like the real service from the
// game's side: initialise, load a placement, show it, and hear back through a listener on the main
// thread (through the main-thread queue) after a short delay. Tests choose whether initialisation
// succeeds, whether an ad is there and how a show ends; the desktop front end reads `adOnScreen`
// to draw a short "ad" panel and may finish or click it. Everything returns to its defaults at
// Runtime::Reset.
//
// Listeners: a listener that is destroyed while a callback is pending is simply not called.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AdCompletionState { Completed, Skipped, Unknown };
enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection,
                         AlreadyShowing, InternalError };

const char* AdCompletionStateName(AdCompletionState s);
const char* AdLoadErrorName(AdLoadError e);
const char* AdShowErrorName(AdShowError e);

class RewardedAdsListener {
public:
    RewardedAdsListener();
    RewardedAdsListener(const RewardedAdsListener&);
    RewardedAdsListener& operator=(const RewardedAdsListener&) { return *this; }
    virtual ~RewardedAdsListener();

    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(AdInitializationError, const std::string& /*message*/) {}
    virtual void OnAdLoaded(const std::string& /*placementId*/) {}
    virtual void OnAdFailedToLoad(const std::string& /*placementId*/, AdLoadError, const std::string& /*message*/) {}
    virtual void OnShowFailure(const std::string& /*placementId*/, AdShowError, const std::string& /*message*/) {}
    virtual void OnShowStart(const std::string& /*placementId*/) {}
    virtual void OnShowClick(const std::string& /*placementId*/) {}
    virtual void OnShowComplete(const std::string& /*placementId*/, AdCompletionState) {}

    uint64_t listenerId() const { return id_; }

private:
    uint64_t id_;
};

// A group of metadata entries handed to the service at once ("gdpr" / "privacy" with "consent").
struct AdsMetaData {
    explicit AdsMetaData(std::string group) : category(std::move(group)) {}
    void Set(const std::string& key, const std::string& value) { entries.emplace_back(key, value); }
    std::string category;
    std::vector<std::pair<std::string, std::string>> entries;
};

// One call the game made, in order: kind "metadata", "initialize", "load" or "show".
struct AdsCall {
    std::string kind;
    std::string group, key, value;  // metadata
    std::string gameId;             // initialize
    bool testMode = false;          // initialize
    std::string placementId;        // load, show
    uint64_t sequence = 0;          // position among all calls since the reset
    double realtime = 0;            // unscaled seconds of the frame loop
};

// The test settings.
struct RewardedAdsSettings {
    bool supported = true;
    bool initializationSucceeds = true;
    bool adAvailable = true;
    bool showFails = false;
    bool clickDuringShow = false;
    AdCompletionState completion = AdCompletionState::Completed;
    double callbackDelaySeconds = 0.1;  // before each answer, unscaled real time
    double showDurationSeconds = 1.0;   // from show start to the automatic finish
};

class RewardedAds {
public:
    static bool isInitialized();
    static bool isSupported();
    static void Initialize(const std::string& gameId, bool testMode, RewardedAdsListener* listener);
    static void Load(const std::string& placementId, RewardedAdsListener* listener);
    static void Show(const std::string& placementId, RewardedAdsListener* listener);
    static void SetMetaData(const AdsMetaData& metaData);

    // An ad shown and not finished yet; the front end draws its panel while this is true.
    static bool adOnScreen();
    static const std::string& placementOnScreen();
    // The front end ends the ad early (its close button) or reports a click on it.
    static void FinishShow(AdCompletionState state);
    static void ClickAd();

    static RewardedAdsSettings& settings();
    static const std::vector<AdsCall>& Calls();
    // The value last set for group/key, or empty.
    static std::string MetaData(const std::string& group, const std::string& key);
    // Every callback delivered, as "OnAdLoaded(rewardedVideo)" and the like, oldest first.
    static const std::vector<std::string>& Callbacks();
};

}  // namespace engine
