#pragma once
// The rewarded-video wrapper for the whole game: initialises the ads service, keeps one rewarded
// ad loaded (a failed load is tried again every 5 s of game time), shows it on request and tells
// the caller whether it was watched to the end. One instance, kept across scene loads.
//
// Consent comes first: nothing initialises the service before the player has answered the consent
// panel ("UserConsentSet" in the plain store), and the stored answer ("PersonalizedAds") is handed
// to the service before every initialisation. Until then the availability poll
// (AdsManager::IsAdAvailable(), static so it can be asked without an instance) reports "no ad"
// without creating the manager.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/services/RewardedAds.h"

class AdsManager : public engine::Component, public engine::RewardedAdsListener {
    ENGINE_COMPONENT(AdsManager)
public:
    static inline engine::Ref<AdsManager> _instance;
    // The registered instance; else the first one in the loaded scenes; else a new object carrying
    // the component (its creation step runs at once).
    static AdsManager* Instance();
    // The registered instance or the first one in the loaded scenes; never creates one.
    static AdsManager* Existing();

    std::string _androidGameId = "3902577";
    std::string _iOSGameId = "3902576";
    bool _testMode = false;
    std::string _rewardedAdUnitId = "rewardedVideo";
    std::string _gameId;

    const std::string& LastErrorMessage() const { return _lastErrorMessage; }

    void InitializeAds();
    void SetUserConsent(bool consent);
    void LoadAd();
    // True when the player has answered the consent panel, the service is initialised, an ad is
    // loaded and the device is supported. Never creates the manager before consent.
    static bool IsAdAvailable();
    // Calls onComplete(true) only for an ad watched to the end; onComplete(false) at once when no
    // ad is available (and asks for one); never when an ad is already on screen.
    void ShowAd(std::function<void(bool)> onComplete);
    bool IsAdLoadedDebug() const { return _isAdLoaded; }
    bool IsInitialized() const { return _isInitialized; }
    bool IsShowingAd() const { return _isShowingAd; }
    float RetryTimer() const { return _retryTimer; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::AdInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, engine::AdLoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placementId, engine::AdShowError error, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, engine::AdCompletionState state) override;

    // Whether the player has answered the consent panel.
    static bool HasConsentAnswer();

private:
    bool AvailableNow() const;

    bool _isInitialized = false;
    bool _isAdLoaded = false;
    bool _loadRequested = false;
    float _retryTimer = -1.f;
    std::string _lastErrorMessage = "Not initialized";
    std::function<void(bool)> _onCompleteCallback;
    bool _isShowingAd = false;
};
