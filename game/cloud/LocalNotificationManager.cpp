/*
 * Schedules reminders when the player leaves and withdraws them on return. The focus and pause
 * callbacks both lead to the same two methods, and scheduling rebuilds the full set each time, so
 * the callbacks may arrive in either order or both. The daily reminder depends on
 * DailyRewardManager, which is asked at the moment of leaving.
 */
#include "game/cloud/LocalNotificationManager.h"

#include "engine/content/Register.h"
#include "engine/core/Clock.h"
#include "engine/core/Instance.h"
#include "engine/services/Device.h"
#include "game/progression/DailyRewardManager.h"

ENGINE_REGISTER(LocalNotificationManager) {
    t.Method("CancelAllNotifications", &LocalNotificationManager::CancelAllNotifications)
        .Method("ScheduleReturnNotification", &LocalNotificationManager::ScheduleReturnNotification);
}

void LocalNotificationManager::Awake() {
    // A rejected duplicate stops here, before it registers the channel or asks for permission a
    // second time.
    if (!engine::ClaimInstance(_instance, this)) return;
    engine::Device::RegisterNotificationChannel(
        {AndroidChannelId, "Reminder Notifications", "Reminds the player to return to the game", 3});
    // The answer is not waited for: a refusal only keeps the reminders from showing.
    if (!engine::Device::NotificationPermissionGranted()) engine::Device::RequestNotificationPermission();
}

void LocalNotificationManager::OnDestroy() { engine::ReleaseInstance(_instance, this); }

void LocalNotificationManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        CancelAllNotifications();
    else
        ScheduleReturnNotification();
}

void LocalNotificationManager::OnApplicationPause(bool paused) {
    if (paused)
        ScheduleReturnNotification();
    else
        CancelAllNotifications();
}

void LocalNotificationManager::CancelAllNotifications() { engine::Device::CancelAllNotifications(); }

void LocalNotificationManager::ScheduleReturnNotification() {
    CancelAllNotifications();
    // One hour is 36,000,000,000 ticks, too large for 32 bits, hence the 64-bit type.
    constexpr int64_t hour = 3600 * engine::DateTime::TicksPerSecond;
    ScheduleSingleNotification("reminder_8h", NotificationTitle, NotificationText, 8 * hour);
    ScheduleSingleNotification("reminder_32h", NotificationTitle, NotificationText, 32 * hour);
    ScheduleSingleNotification("reminder_56h", NotificationTitle, NotificationText, 56 * hour);
    DailyRewardManager* daily = DailyRewardManager::Instance.Get();
    // Without a reward manager, or with a reward still unclaimed, only the three return reminders
    // are set. With the next reward 5 hours off, four wait: at 5, 8, 32 and 56 hours.
    if (daily && !daily->CanClaimReward()) {
        const int64_t left = daily->TimeUntilNextReward();
        // A wait of zero or less would put the fire time at or before now, so it gets no reminder.
        if (left > 0)
            ScheduleSingleNotification("daily_reward", "Daily Reward Ready!",
                                       "Your reward for today is ready, come claim it!", left);
    }
}

void LocalNotificationManager::ScheduleSingleNotification(const std::string&, const std::string& title,
                                                          const std::string& text, int64_t delayTicks) {
    engine::LocalNotification n;
    n.title = title;
    n.text = text;
    n.smallIcon = "default";
    n.largeIcon = "default";
    // The delay becomes an absolute time on the game's clock: 8 hours counted from 20:00 fires at
    // 04:00 the next day.
    n.fireTime = engine::DateTime::FromTicks(engine::Clock::Now().ticks + delayTicks);
    n.channelId = AndroidChannelId;
    engine::Device::ScheduleNotification(n);
}
