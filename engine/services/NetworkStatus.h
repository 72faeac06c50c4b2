#pragma once
// Connectivity as the game sees it. There is no probe behind it: on this machine the answer is
// "connected" unless a test or the desktop front end says otherwise. Changes are announced on
// the main thread through `onStatusChanged`; the whole state returns to its defaults at
// Runtime::Reset.
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class NetworkState {
    FirstCheckNotFinished,
    Connected,
    NoConnection,
    Restricted,  // a network is there but the internet is not reachable through it (captive portal)
};

const char* NetworkStateName(NetworkState state);

class NetworkStatus {
public:
    static NetworkState Status();
    // Whether StartCheck has been called since the last reset.
    static bool IsChecking();
    // Starts watching. The first check finishes at once, with the status in force (connected by default).
    static void StartCheck();
    // Sets the status; raises onStatusChanged when it differs from the current one.
    static void SetStatus(NetworkState state);
    // Whether the device has any network reachability at all (the quick test, no probe); true here
    // unless set otherwise. Independent of Status().
    static bool InternetReachable();
    static void SetInternetReachable(bool reachable);

    static inline Event<NetworkState> onStatusChanged;
};

}  // namespace engine
