/*
 * Holds the connectivity status in memory and announces changes to it; nothing here touches the
 * network. The getters and setters work on one shared state object, which is created on first use
 * and at that moment registers a reset hook with the service clock.
 */
#include "engine/services/NetworkStatus.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceClock.h"

namespace engine {
namespace {

struct State {
    NetworkState status = NetworkState::Connected;
    bool checking = false;
    bool reachable = true;
};

State& S() {
    static State s;
    static bool hooked = [] {
        ServiceClock::OnReset([] {
            S() = State{};
            // Subscribers are dropped as well, so code that listens for changes has to subscribe
            // again after a reset.
            NetworkStatus::onStatusChanged.Clear();
        });
        return true;
    }();
    (void)hooked;
    return s;
}

}  // namespace

const char* NetworkStateName(NetworkState state) {
    switch (state) {
        case NetworkState::FirstCheckNotFinished: return "FirstCheckNotFinished";
        case NetworkState::Connected: return "Connected";
        case NetworkState::NoConnection: return "NoConnection";
        case NetworkState::Restricted: return "Restricted";
    }
    return "Unknown";
}

NetworkState NetworkStatus::Status() { return S().status; }
bool NetworkStatus::IsChecking() { return S().checking; }

void NetworkStatus::StartCheck() {
    if (S().checking) return;
    S().checking = true;
    Log::Info(std::string("[NetworkStatus] Check started: ") + NetworkStateName(S().status));
}

void NetworkStatus::SetStatus(NetworkState state) {
    if (S().status == state) return;
    // Stored before the event goes out, so a handler that calls Status() reads the new value.
    S().status = state;
    Log::Info(std::string("[NetworkStatus] Status changed: ") + NetworkStateName(state));
    onStatusChanged.Invoke(state);
}

bool NetworkStatus::InternetReachable() { return S().reachable; }
void NetworkStatus::SetInternetReachable(bool reachable) { S().reachable = reachable; }

}  // namespace engine
