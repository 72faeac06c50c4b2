#pragma once
// Device services the game asks of a phone, as a local stand-in: each request is recorded in
// memory (for tests) and logged. Local notifications are kept as a schedule that tests read.
// Everything returns to its defaults at Runtime::Reset.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon = "default";
    std::string largeIcon = "default";
    DateTime fireTime;  // local time
    std::string channelId;
};

// One request: kind "vibrate", "store_review", "share", "open_store_page", "notification_channel",
// "notification_schedule", "notification_cancel_all", "notification_permission".
struct DeviceCall {
    std::string kind;
    std::vector<std::string> args;
};

class Device {
public:
    static void Vibrate();
    // Whether the store-rating facility is there to ask (tests take it away).
    static bool StoreReviewAvailable();
    static void SetStoreReviewAvailable(bool available);
    // Asks for the store's rating popup; there is no answer.
    static void RequestStoreReview();
    // The share sheet with a plain text, under a chooser prompt.
    static void ShareText(const std::string& subject, const std::string& title, const std::string& text,
                          const std::string& chooserPrompt);
    // Opens the store or web page (through Application::OpenURL).
    static void OpenStorePage(const std::string& url);

    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // Refused (logged, not kept) when the channel was never registered.
    static bool ScheduleNotification(const LocalNotification& notification);
    // Removes scheduled and shown notifications alike.
    static void CancelAllNotifications();
    // Whether the user has granted notifications: not until a request was answered yes.
    static bool NotificationPermissionGranted();
    // The answer comes on the main thread at the next frame; tests choose it.
    static void RequestNotificationPermission(std::function<void(bool granted)> onResult = {});
    static void SetNotificationPermissionResult(bool granted);

    static const std::vector<DeviceCall>& Calls();
    static int Count(const std::string& kind);
    static const std::vector<NotificationChannel>& Channels();
    static const std::vector<LocalNotification>& ScheduledNotifications();
};

}  // namespace engine
