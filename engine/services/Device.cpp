/*
 * Stands in for a phone's device services: an action is recorded through Add in one shared State,
 * and its effect, if it has one, is a change to the channel list, the schedule or the permission
 * answer. The query methods read that same State back. Opening a store page is also passed on to
 * Application. A channel must be registered before a notification can be scheduled on it, and a
 * reset puts State back to its defaults.
 */
#include "engine/services/Device.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceClock.h"

namespace engine {
namespace {

struct State {
    std::vector<DeviceCall> calls;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    bool permissionGranted = true;  // the answer a request gets
    bool permissionGiven = false;   // the answer the last request got
    bool storeReviewAvailable = true;
};

// The first call also registers the reset handler, once. The handler assigns a fresh State to the
// same object, so references handed out by Calls() or Channels() stay bound across a reset but
// then show empty lists.
State& S() {
    static State s;
    static bool hooked = [] {
        ServiceClock::OnReset([] { S() = State{}; });
        return true;
    }();
    (void)hooked;
    return s;
}

void Add(std::string kind, std::vector<std::string> args = {}) {
    S().calls.push_back({std::move(kind), std::move(args)});
}

}  // namespace

void Device::Vibrate() {
    Add("vibrate");
    Log::Info("[Device] Vibrate");
}

bool Device::StoreReviewAvailable() { return S().storeReviewAvailable; }
void Device::SetStoreReviewAvailable(bool available) { S().storeReviewAvailable = available; }

void Device::RequestStoreReview() {
    Add("store_review");
    Log::Info("[Device] Store review requested");
}

void Device::ShareText(const std::string& subject, const std::string& title, const std::string& text,
                       const std::string& chooserPrompt) {
    Add("share", {subject, title, text, chooserPrompt});
    Log::Info("[Device] Share: " + title);
}

void Device::OpenStorePage(const std::string& url) {
    Add("open_store_page", {url});
    Application::OpenURL(url);
}

void Device::RegisterNotificationChannel(const NotificationChannel& channel) {
    Add("notification_channel", {channel.id, channel.name, channel.description, std::to_string(channel.importance)});
    // An id appears at most once in the list: registering "news" twice leaves one channel with the
    // second call's values, though both requests are recorded.
    auto& chs = S().channels;
    auto it = std::find_if(chs.begin(), chs.end(), [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it != chs.end())
        *it = channel;
    else
        chs.push_back(channel);
    Log::Info("[Device] Notification channel " + channel.id);
}

bool Device::ScheduleNotification(const LocalNotification& n) {
    // Recorded before the channel is checked, so Count("notification_schedule") includes refused
    // requests, while ScheduledNotifications() holds accepted ones only.
    Add("notification_schedule", {n.title, n.text, n.fireTime.ToString(), n.channelId});
    auto& chs = S().channels;
    if (std::none_of(chs.begin(), chs.end(), [&](const NotificationChannel& c) { return c.id == n.channelId; })) {
        Log::Warning("[Device] Notification refused: unknown channel " + n.channelId);
        return false;
    }
    S().scheduled.push_back(n);
    Log::Info("[Device] Notification scheduled for " + n.fireTime.ToString() + ": " + n.title);
    return true;
}

void Device::CancelAllNotifications() {
    Add("notification_cancel_all");
    S().scheduled.clear();
    Log::Info("[Device] All notifications cancelled");
}

void Device::RequestNotificationPermission(std::function<void(bool)> onResult) {
    // The answer is fixed here, so a later SetNotificationPermissionResult affects the next
    // request, not this one. NotificationPermissionGranted keeps its old value until the posted
    // step runs, which stores the answer before calling onResult so that the callback already sees
    // it.
    bool granted = S().permissionGranted;
    Add("notification_permission", {granted ? "granted" : "denied"});
    Log::Info(std::string("[Device] Notification permission requested: ") + (granted ? "granted" : "denied"));
    ServiceClock::Post([onResult = std::move(onResult), granted] {
        S().permissionGiven = granted;
        if (onResult) onResult(granted);
    });
}

bool Device::NotificationPermissionGranted() { return S().permissionGiven; }

void Device::SetNotificationPermissionResult(bool granted) { S().permissionGranted = granted; }

const std::vector<DeviceCall>& Device::Calls() { return S().calls; }

int Device::Count(const std::string& kind) {
    return static_cast<int>(
        std::count_if(S().calls.begin(), S().calls.end(), [&](const DeviceCall& c) { return c.kind == kind; }));
}

const std::vector<NotificationChannel>& Device::Channels() { return S().channels; }
const std::vector<LocalNotification>& Device::ScheduledNotifications() { return S().scheduled; }

}  // namespace engine
