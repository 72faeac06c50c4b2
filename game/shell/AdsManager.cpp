/*
 * Brings up the rewarded-ad service once the player has answered the consent question, keeps an ad
 * loaded and reports the outcome of a showing to the caller's callback. Control passes through the
 * service's callbacks: InitializeAds leads to OnInitializationComplete, which requests a load that
 * Update carries out; OnAdLoaded makes ShowAd possible, and OnShowComplete or OnShowFailure
 * reports and requests the next load. _loadRequested, _isAdLoaded and _isShowingAd carry the state
 * between these steps. One instance lives across scenes and is created on demand.
 */
#include "game/shell/AdsManager.h"

#include <exception>
#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "game/shell/AnalyticsManager.h"

ENGINE_REGISTER(AdsManager) {
    t.Field("_androidGameId", &AdsManager::_androidGameId)
        .Field("_iOSGameId", &AdsManager::_iOSGameId)
        .Field("_testMode", &AdsManager::_testMode)
        .Field("_rewardedAdUnitId", &AdsManager::_rewardedAdUnitId)
        .Method("InitializeAds", &AdsManager::InitializeAds)
        .Method("LoadAd", &AdsManager::LoadAd);
}

namespace {
void Report(std::function<void(bool)>& callback, bool watched) {
    // Forget the callback before calling it, so it may ask for the next ad at once.
    auto fn = std::move(callback);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly;
    // otherwise a later report could run the same handler again.
    callback = nullptr;
    if (!fn) return;
    // Exceptions end here, so a failing handler cannot keep the show callbacks from requesting the
    // next ad.
    try {
        fn(watched);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AdsManager] The ad completion handler failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("[AdsManager] The ad completion handler failed.");
    }
}
}  // namespace

// Awake is what sets _instance; the search also finds a manager that has not claimed it yet.
// Nothing is created here, only in Instance when both lookups fail.
AdsManager* AdsManager::Existing() {
    if (AdsManager* m = _instance.Get()) return m;
    return engine::Runtime::Get().FindObjectOfType<AdsManager>();
}

AdsManager* AdsManager::Instance() {
    if (AdsManager* m = Existing()) return m;
    engine::Object* object = engine::Object::Create("AdsManager");
    return object->AddComponent<AdsManager>();
}

// Only the presence of the key counts, so a player who refused has answered too. The choice itself
// is read from "PersonalizedAds".
bool AdsManager::HasConsentAnswer() { return engine::PlainStore::HasKey("UserConsentSet"); }

bool AdsManager::IsAdAvailable() {
    // Before the player has answered the consent panel there is nothing to ask, and asking must not
    // bring the service up behind the player's back.
    if (!HasConsentAnswer()) return false;
    AdsManager* m = Instance();
    return m && m->AvailableNow();
}

bool AdsManager::AvailableNow() const {
    return engine::RewardedAds::isInitialized() && _isAdLoaded && engine::RewardedAds::isSupported();
}

void AdsManager::Awake() {
    // A second manager stops here and never reaches InitializeAds from its Awake.
    if (!engine::ClaimInstance(_instance, this)) return;
    // Detached first, so the object's life does not hang on a parent that goes away with its
    // scene.
    transform().SetParent(nullptr);
    gameObject()->KeepAcrossScenes();
    InitializeAds();
}

void AdsManager::OnDestroy() { engine::ReleaseInstance(_instance, this); }

// Can be called repeatedly: it starts the service when that is down, requests an ad when it is up
// without one, and otherwise does nothing. Before the consent answer it only logs, so it has to be
// called again once the answer is stored.
void AdsManager::InitializeAds() {
    _gameId = _androidGameId;
    if (!HasConsentAnswer()) {
        engine::Log::Info("[AdsManager] Ads wait for the player's consent before they initialise.");
        return;
    }
    if (!engine::RewardedAds::isInitialized() && engine::RewardedAds::isSupported()) {
        // The service hears the player's stored choice before it starts, every time it starts.
        SetUserConsent(engine::PlainStore::GetInt("PersonalizedAds", 0) == 1);
        engine::Log::Info(fmt::format("[AdsManager] Initializing Ads. Game ID: {}, Test Mode: {}", _gameId,
                                      _testMode ? "true" : "false"));
        engine::RewardedAds::Initialize(_gameId, _testMode, this);
    } else if (engine::RewardedAds::isInitialized() && !_isAdLoaded) {
        LoadAd();
    }
}

// Only passes the choice to the service and stores nothing; InitializeAds reads the stored value
// again at a start. The same answer goes into two separate metadata sets.
void AdsManager::SetUserConsent(bool consent) {
    const char* value = consent ? "true" : "false";
    engine::Log::Info(std::string("[AdsManager] SetUserConsent: ") + value);
    engine::AdsMetaData gdpr("gdpr");
    gdpr.Set("consent", value);
    engine::RewardedAds::SetMetaData(gdpr);
    engine::AdsMetaData privacy("privacy");
    privacy.Set("consent", value);
    engine::RewardedAds::SetMetaData(privacy);
}

// Only raises a flag. Update makes the actual Load call, so several requests before the next frame
// become one.
void AdsManager::LoadAd() {
    if (engine::RewardedAds::isInitialized() && !_isAdLoaded) _loadRequested = true;
}

void AdsManager::Update() {
    if (_loadRequested) {
        _loadRequested = false;
        if (!_isAdLoaded) engine::RewardedAds::Load(_rewardedAdUnitId, this);
    }
    // A negative timer means no retry is pending. A failed load sets it to 5 and frame time counts
    // it down; at zero it is switched off with -1 and the flag is raised. The flag was tested
    // above, so the load itself follows in the next Update.
    if (_retryTimer >= 0.f) {
        _retryTimer -= engine::Time::deltaTime;
        if (_retryTimer <= 0.f) {
            _retryTimer = -1.f;
            if (engine::RewardedAds::isInitialized() && !_isAdLoaded) _loadRequested = true;
        }
    }
}

void AdsManager::ShowAd(std::function<void(bool)> onComplete) {
    // In this case onComplete is not called at all, so a caller must not wait for an answer. With
    // no ad ready, the branch below answers false before ShowAd returns.
    if (_isShowingAd) {
        engine::Log::Warning("[AdsManager] An ad is already showing; this request is ignored.");
        return;
    }
    if (!(HasConsentAnswer() && AvailableNow())) {
        Report(onComplete, false);
        LoadAd();
        return;
    }
    // Flag and callback are set before Show, so a service callback arriving during that call finds
    // them in place. The ad counts as used up from here on.
    _isShowingAd = true;
    _onCompleteCallback = std::move(onComplete);
    engine::Log::Info("[AdsManager] Showing Ad: " + _rewardedAdUnitId);
    _isAdLoaded = false;
    AnalyticsManager::LogEvent("ad_prompt_shown_talvo");
    engine::RewardedAds::Show(_rewardedAdUnitId, this);
}

void AdsManager::OnInitializationComplete() {
    engine::Log::Info("[AdsManager] Ads initialization complete.");
    _isInitialized = true;
    if (!_isAdLoaded) _loadRequested = true;
}

// No retry is scheduled for a failed start; another InitializeAds call tries again.
void AdsManager::OnInitializationFailed(engine::AdInitializationError, const std::string& message) {
    engine::Log::Warning("[AdsManager] Ads initialization failed: " + message);
    _isInitialized = false;
}

void AdsManager::OnAdLoaded(const std::string& placementId) {
    if (placementId != _rewardedAdUnitId) return;
    engine::Log::Info("[AdsManager] Ad loaded: " + placementId);
    _isAdLoaded = true;
}

void AdsManager::OnAdFailedToLoad(const std::string& placementId, engine::AdLoadError error,
                                  const std::string& message) {
    if (placementId != _rewardedAdUnitId) return;
    _lastErrorMessage = fmt::format("Error: {} - {}", engine::AdLoadErrorName(error), message);
    engine::Log::Warning(fmt::format("[AdsManager] Error loading Ad Unit {}: {} - {}", placementId,
                                     engine::AdLoadErrorName(error), message));
    _isAdLoaded = false;
    // Each failure starts the wait anew, so loading is tried again five seconds after every failed
    // attempt.
    _retryTimer = 5.f;
}

void AdsManager::OnShowFailure(const std::string& placementId, engine::AdShowError error,
                               const std::string& message) {
    engine::Log::Warning(fmt::format("[AdsManager] Error showing Ad Unit {}: {} - {}", placementId,
                                     engine::AdShowErrorName(error), message));
    _isAdLoaded = false;
    // Lowered before the handler runs, because a handler that calls ShowAd with the flag still up
    // would have that request dropped without an answer.
    _isShowingAd = false;
    Report(_onCompleteCallback, false);
    if (engine::RewardedAds::isInitialized()) LoadAd();
}

// No state changes here, since ShowAd has already marked the ad as showing.
void AdsManager::OnShowStart(const std::string&) {}

void AdsManager::OnShowClick(const std::string&) {}

void AdsManager::OnShowComplete(const std::string&, engine::AdCompletionState state) {
    // Only Completed counts as watched; any other end state reports false and logs the skipped
    // event.
    bool watched = state == engine::AdCompletionState::Completed;
    _isAdLoaded = false;
    AnalyticsManager::LogEvent(watched ? "ad_watched_fully_talvo" : "ad_watch_skipped_talvo");
    _isShowingAd = false;
    Report(_onCompleteCallback, watched);
    if (engine::RewardedAds::isInitialized()) LoadAd();
}
