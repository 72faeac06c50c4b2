/*
 * Simulates a rewarded-video service: requests are recorded at once, and their answers are handed
 * to listeners later through the service clock. Initialize has to be answered before Load can
 * succeed, and Load before Show, since a show uses up a loaded placement. Show puts one ad on
 * screen and schedules its start and its automatic finish, while FinishShow and ClickAd let the
 * caller step in sooner. The shared state sits in one object that a reset replaces with defaults;
 * the registry of living listeners stands outside it, survives the reset and is consulted before a
 * listener is called.
 */
#include "engine/services/RewardedAds.h"

#include <functional>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/services/ServiceClock.h"

namespace engine {
namespace {

// Listeners alive right now, by address and id (an address may be reused by a later listener).
// Never destroyed, since listeners may be destroyed during static destruction.
std::unordered_map<const RewardedAdsListener*, uint64_t>& LiveListeners() {
    static auto* m = new std::unordered_map<const RewardedAdsListener*, uint64_t>();
    return *m;
}
// Starts at 1, so 0 is free to mean that no id was taken yet.
uint64_t g_nextListenerId = 1;

struct State {
    RewardedAdsSettings settings;
    bool initialized = false;
    std::set<std::string> loaded;
    bool showing = false;
    // Set when the start callback is queued, which is before the listener hears of it.
    bool showStartDelivered = false;
    std::string placementOnScreen;
    RewardedAdsListener* showListener = nullptr;
    uint64_t showListenerId = 0;
    // Goes up when a show begins and again when it ends, so a timed call that kept an older value
    // can tell that its show is over.
    uint64_t showToken = 0;
    uint64_t sequence = 0;
    std::vector<AdsCall> calls;
    std::vector<std::string> callbacks;
};

State& S() {
    static State s;
    static bool hooked = [] {
        // The reset also restores the settings and puts the token back to 0. That cannot revive
        // the timed calls of an old show, because the clock drops them at the same reset.
        ServiceClock::OnReset([] { S() = State{}; });
        return true;
    }();
    (void)hooked;
    return s;
}

void AddCall(AdsCall c) {
    // The public methods record first and check afterwards, so refused requests appear in the list
    // too.
    c.sequence = S().sequence++;
    c.realtime = ServiceClock::Now();
    S().calls.push_back(std::move(c));
}

// Hands a callback to the listener later on the main thread, unless it is gone by then.
// The listener's id is taken while it is known to be alive; `id` 0 means "take it now".
void Deliver(double delay, RewardedAdsListener* listener, std::string label,
             std::function<void(RewardedAdsListener&)> call, std::function<void()> before = {}, uint64_t id = 0) {
    // listenerId() reads the listener itself, so a caller that has kept the pointer for a while
    // must pass the id it saved along with it.
    if (listener && id == 0) id = listener->listenerId();
    ServiceClock::After(delay, [listener, id, label = std::move(label), call = std::move(call),
                                before = std::move(before)] {
        // This step and the record below happen even with a null or destroyed listener; only the
        // call itself is skipped.
        if (before) before();
        S().callbacks.push_back(label);
        if (!listener) return;
        auto it = LiveListeners().find(listener);
        // If listener 3 was destroyed and listener 4 now lives at its address, the lookup
        // succeeds, but 4 is not 3 and the call is dropped.
        if (it == LiveListeners().end() || it->second != id) return;
        call(*listener);
    });
}

// Label("OnShowComplete", "rewardedVideo", "Completed") gives "OnShowComplete(rewardedVideo,
// Completed)". With an empty first argument the comma is left out, as in
// "OnShowFailure(NotReady)".
std::string Label(const char* name, const std::string& a, const char* b = nullptr) {
    std::string s = std::string(name) + "(" + a;
    if (b) s += std::string(a.empty() ? "" : ", ") + b;
    return s + ")";
}

void ShowFailure(const std::string& placement, RewardedAdsListener* listener, AdShowError error,
                 const std::string& message) {
    Log::Warning("[RewardedAds] Show failed for " + placement + ": " + message);
    Deliver(S().settings.callbackDelaySeconds, listener, Label("OnShowFailure", placement, AdShowErrorName(error)),
            [placement, error, message](RewardedAdsListener& l) { l.OnShowFailure(placement, error, message); });
}

void DeliverShowStart(double delay) {
    auto& s = S();
    // Copied, because a finish clears the name before the queued callbacks run.
    std::string p = s.placementOnScreen;
    bool click = s.settings.clickDuringShow;
    Deliver(delay, s.showListener, Label("OnShowStart", p), [p](RewardedAdsListener& l) { l.OnShowStart(p); }, {},
            s.showListenerId);
    if (click)
        Deliver(delay, s.showListener, Label("OnShowClick", p), [p](RewardedAdsListener& l) { l.OnShowClick(p); }, {},
                s.showListenerId);
}

}  // namespace

const char* AdCompletionStateName(AdCompletionState s) {
    switch (s) {
        case AdCompletionState::Completed: return "Completed";
        case AdCompletionState::Skipped: return "Skipped";
        case AdCompletionState::Unknown: return "Unknown";
    }
    return "Unknown";
}

const char* AdLoadErrorName(AdLoadError e) {
    switch (e) {
        case AdLoadError::Unknown: return "Unknown";
        case AdLoadError::InitializeFailed: return "InitializeFailed";
        case AdLoadError::InternalError: return "InternalError";
        case AdLoadError::InvalidArgument: return "InvalidArgument";
        case AdLoadError::NoFill: return "NoFill";
        case AdLoadError::Timeout: return "Timeout";
    }
    return "Unknown";
}

const char* AdShowErrorName(AdShowError e) {
    switch (e) {
        case AdShowError::Unknown: return "Unknown";
        case AdShowError::NotInitialized: return "NotInitialized";
        case AdShowError::NotReady: return "NotReady";
        case AdShowError::VideoPlayerError: return "VideoPlayerError";
        case AdShowError::InvalidArgument: return "InvalidArgument";
        case AdShowError::NoConnection: return "NoConnection";
        case AdShowError::AlreadyShowing: return "AlreadyShowing";
        case AdShowError::InternalError: return "InternalError";
    }
    return "Unknown";
}

RewardedAdsListener::RewardedAdsListener() : id_(g_nextListenerId++) { LiveListeners()[this] = id_; }
// A copy is a listener of its own: it gets a fresh id and its own entry, as the registry is keyed
// by address.
RewardedAdsListener::RewardedAdsListener(const RewardedAdsListener&) : RewardedAdsListener() {}
RewardedAdsListener::~RewardedAdsListener() { LiveListeners().erase(this); }

bool RewardedAds::isInitialized() { return S().initialized; }
bool RewardedAds::isSupported() { return S().settings.supported; }

void RewardedAds::Initialize(const std::string& gameId, bool testMode, RewardedAdsListener* listener) {
    AdsCall c;
    c.kind = "initialize";
    c.gameId = gameId;
    c.testMode = testMode;
    AddCall(std::move(c));
    Log::Info("[RewardedAds] Initialize " + gameId + (testMode ? " (test mode)" : ""));
    auto& s = S();
    double delay = s.settings.callbackDelaySeconds;
    AdInitializationError error = AdInitializationError::InternalError;
    // Left empty, this stands for success below, so a failing branch has to fill it in. The first
    // failing test decides: an unsupported device with an empty game id reports InternalError, not
    // InvalidArgument.
    std::string message;
    if (!s.settings.supported) {
        message = "This device is not supported";
    } else if (gameId.empty()) {
        error = AdInitializationError::InvalidArgument;
        message = "The game id is empty";
    } else if (!s.settings.initializationSucceeds) {
        message = "Initialization failed";
    }
    // The initialized flag flips together with the answer, not at the call, so isInitialized()
    // stays false during the delay. It flips even when there is no listener to tell.
    if (message.empty()) {
        Deliver(delay, listener, "OnInitializationComplete", [](RewardedAdsListener& l) { l.OnInitializationComplete(); },
                [] { S().initialized = true; });
    } else {
        Deliver(delay, listener, "OnInitializationFailed(" + message + ")",
                [error, message](RewardedAdsListener& l) { l.OnInitializationFailed(error, message); });
    }
}

void RewardedAds::Load(const std::string& placementId, RewardedAdsListener* listener) {
    AdsCall c;
    c.kind = "load";
    c.placementId = placementId;
    AddCall(std::move(c));
    // The answer depends on the state when it is given, so a load asked for right after the
    // initialisation is answered after the initialisation's own answer.
    uint64_t id = listener ? listener->listenerId() : 0;
    // When Initialize and Load are called at the same clock reading with the default delay of 0.1
    // s, both fall due together and run in the order they were called, so the load finds the
    // service initialized. Settings changed during the delay count for this answer.
    ServiceClock::After(S().settings.callbackDelaySeconds, [placementId, listener, id] {
        auto& s = S();
        AdLoadError error = AdLoadError::Unknown;
        std::string message;
        if (!s.initialized) {
            error = AdLoadError::InitializeFailed;
            message = "Ads are not initialized";
        } else if (placementId.empty()) {
            error = AdLoadError::InvalidArgument;
            message = "The placement id is empty";
        } else if (!s.settings.adAvailable) {
            error = AdLoadError::NoFill;
            message = "No fill for placement " + placementId;
        }
        // The same address and id test as in Deliver, repeated here because the callback to make
        // is known only once the answer is.
        bool alive = listener && [&] {
            auto it = LiveListeners().find(listener);
            return it != LiveListeners().end() && it->second == id;
        }();
        if (message.empty()) {
            // Entered before the listener is called, so OnAdLoaded may call Show straight away.
            s.loaded.insert(placementId);
            s.callbacks.push_back(Label("OnAdLoaded", placementId));
            if (alive) listener->OnAdLoaded(placementId);
        } else {
            s.callbacks.push_back(Label("OnAdFailedToLoad", placementId, AdLoadErrorName(error)));
            if (alive) listener->OnAdFailedToLoad(placementId, error, message);
        }
    });
}

void RewardedAds::Show(const std::string& placementId, RewardedAdsListener* listener) {
    AdsCall c;
    c.kind = "show";
    c.placementId = placementId;
    AddCall(std::move(c));
    auto& s = S();
    // The first three refusals leave the loaded set as it is, so a Show refused because another ad
    // is running keeps its placement ready.
    if (!s.initialized) return ShowFailure(placementId, listener, AdShowError::NotInitialized, "Ads are not initialized");
    if (s.showing) return ShowFailure(placementId, listener, AdShowError::AlreadyShowing, "An ad is already showing");
    if (!s.loaded.count(placementId))
        return ShowFailure(placementId, listener, AdShowError::NotReady, "Placement " + placementId + " is not ready");
    // Used up before the player failure is tested, so the placement needs a new Load whether the
    // show runs or fails.
    s.loaded.erase(placementId);
    if (s.settings.showFails)
        return ShowFailure(placementId, listener, AdShowError::VideoPlayerError, "The video player failed");

    Log::Info("[RewardedAds] Showing " + placementId);
    s.showing = true;
    s.showStartDelivered = false;
    s.placementOnScreen = placementId;
    s.showListener = listener;
    s.showListenerId = listener ? listener->listenerId() : 0;
    // With the defaults the start is due after 0.1 s and the finish after 1.1 s. If this show has
    // token 1 and is closed at 0.5 s, FinishShow raises the token to 2 and a following show takes
    // 3, so the old call at 1.1 s matches nothing and the new ad plays on.
    uint64_t token = ++s.showToken;
    double delay = s.settings.callbackDelaySeconds;
    ServiceClock::After(delay, [token] {
        auto& st = S();
        // The last test covers a click during the delay, which has already announced the start.
        if (st.showToken != token || !st.showing || st.showStartDelivered) return;
        st.showStartDelivered = true;
        DeliverShowStart(0);
    });
    ServiceClock::After(delay + s.settings.showDurationSeconds, [token] {
        // The completion setting is read when the time is up, so it may still be changed during
        // the show.
        if (S().showToken == token && S().showing) FinishShow(S().settings.completion);
    });
}

void RewardedAds::SetMetaData(const AdsMetaData& metaData) {
    for (auto& [key, value] : metaData.entries) {
        AdsCall c;
        c.kind = "metadata";
        c.group = metaData.category;
        c.key = key;
        c.value = value;
        AddCall(std::move(c));
        Log::Info("[RewardedAds] MetaData " + metaData.category + "." + key + " = " + value);
    }
}

bool RewardedAds::adOnScreen() { return S().showing; }
// A reference into the state, not a copy: it reads empty once the show has finished.
const std::string& RewardedAds::placementOnScreen() { return S().placementOnScreen; }

// A show that is clicked or ends before its start was announced announces the start first.
static void EnsureStartAnnounced() {
    auto& s = S();
    if (s.showStartDelivered) return;
    s.showStartDelivered = true;
    DeliverShowStart(0);
}

void RewardedAds::FinishShow(AdCompletionState state) {
    auto& s = S();
    if (!s.showing) return;
    // Has to come before the fields are cleared, because the start callback takes its placement
    // and listener from them.
    EnsureStartAnnounced();
    std::string p = s.placementOnScreen;
    RewardedAdsListener* listener = s.showListener;
    uint64_t id = s.showListenerId;
    // Cleared before the completion is queued, so adOnScreen() is already false when
    // OnShowComplete arrives and the listener can start another loaded placement from there.
    s.showing = false;
    s.placementOnScreen.clear();
    s.showListener = nullptr;
    ++s.showToken;
    Log::Info(std::string("[RewardedAds] Show finished: ") + AdCompletionStateName(state));
    Deliver(0, listener, Label("OnShowComplete", p, AdCompletionStateName(state)),
            [p, state](RewardedAdsListener& l) { l.OnShowComplete(p, state); }, {}, id);
}

void RewardedAds::ClickAd() {
    auto& s = S();
    if (!s.showing) return;
    // A click does not end the show, and repeated clicks are reported one by one.
    EnsureStartAnnounced();
    std::string p = s.placementOnScreen;
    Deliver(0, s.showListener, Label("OnShowClick", p), [p](RewardedAdsListener& l) { l.OnShowClick(p); }, {},
            s.showListenerId);
}

RewardedAdsSettings& RewardedAds::settings() { return S().settings; }
const std::vector<AdsCall>& RewardedAds::Calls() { return S().calls; }

std::string RewardedAds::MetaData(const std::string& group, const std::string& key) {
    auto& calls = S().calls;
    // Searched from the newest call backwards, so of two values set for the same key the later one
    // wins.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->kind == "metadata" && it->group == group && it->key == key) return it->value;
    return {};
}

const std::vector<std::string>& RewardedAds::Callbacks() { return S().callbacks; }

}  // namespace engine
