#pragma once
// Reminder notifications: while the game is away (focus lost or paused) three return reminders
// wait 8, 32 and 56 hours out, and, when today's daily reward is taken, one more for the moment the
// next opens; coming back cancels them all. Scheduling starts by cancelling everything, so the two
// notices of one trip away leave a single set.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class LocalNotificationManager : public engine::Component {
    ENGINE_COMPONENT(LocalNotificationManager)
public:
    static constexpr const char* AndroidChannelId = "larkspire_reminder";
    static constexpr const char* NotificationTitle = "The Vevavud Awaits!";
    static constexpr const char* NotificationText = "Continue your adventure where you left off!";
    static inline engine::Ref<LocalNotificationManager> _instance;

    void CancelAllNotifications();
    void ScheduleReturnNotification();
    // The id names the reminder for the reader only: the notification carries none. The delay is
    // in 100 ns ticks, the clock's own unit, so a reminder lands on the very second it is due.
    void ScheduleSingleNotification(const std::string& id, const std::string& title, const std::string& text,
                                    int64_t delayTicks);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
};
