/*
 * Checks that Device records what the game asks of the platform and that NetworkStatus reports
 * changes to its listeners. A request goes into a call log that the tests read back through Calls
 * or Count, while notifications and channels have lists of their own. The permission answer
 * arrives only when a frame is stepped. This state is static, so the tests use the runtime's Reset
 * to return to the defaults.
 */
#include "engine/services/Device.h"

#include <optional>

#include "engine/core/Application.h"
#include "engine/services/NetworkStatus.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class DeviceTest : public testing_support::TestWorld {};
}  // namespace

TEST_F(DeviceTest, RequestsAreRecordedInOrder) {
    Device::Vibrate();
    Device::RequestStoreReview();
    Device::ShareText("Ashgrove", "Share", "Play with me", "Share via");
    Device::OpenStorePage("https://example.org/store/ashgrove");
    const auto& calls = Device::Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "vibrate");
    EXPECT_EQ(calls[1].kind, "store_review");
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"Ashgrove", "Share", "Play with me", "Share via"}));
    EXPECT_EQ(calls[3].args[0], "https://example.org/store/ashgrove");
    // Opening a store page also goes through Application, so the address must turn up there as
    // well as in the call log.
    ASSERT_FALSE(Application::openedUrls.empty());
    EXPECT_EQ(Application::openedUrls.back(), "https://example.org/store/ashgrove");
    EXPECT_TRUE(Log::Contains("[Device] Vibrate"));
}

TEST_F(DeviceTest, NotificationsNeedARegisteredChannelAndCancelAllClearsThem) {
    LocalNotification n;
    n.title = "Come back";
    n.text = "Your quests wait";
    n.fireTime = Clock::Now().AddHours(24);
    n.channelId = "larkspire_reminder";
    EXPECT_FALSE(Device::ScheduleNotification(n)) << "no channel yet";
    EXPECT_TRUE(Device::ScheduledNotifications().empty());

    Device::RegisterNotificationChannel({"larkspire_reminder", "Reminders", "Daily reminders", 3});
    Device::RegisterNotificationChannel({"larkspire_reminder", "Reminders 2", "Daily reminders", 3});
    ASSERT_EQ(Device::Channels().size(), 1u) << "registering again replaces";
    EXPECT_EQ(Device::Channels()[0].name, "Reminders 2");
    EXPECT_TRUE(Device::ScheduleNotification(n));
    // Changes the caller's object after it was scheduled; the first entry must still read "Come
    // back", so scheduling has to keep its own copy.
    n.title = "Second";
    EXPECT_TRUE(Device::ScheduleNotification(n));
    ASSERT_EQ(Device::ScheduledNotifications().size(), 2u);
    EXPECT_EQ(Device::ScheduledNotifications()[0].title, "Come back");
    EXPECT_EQ(Device::ScheduledNotifications()[0].smallIcon, "default");
    // Compares with a fresh reading of the clock, which holds only because Clock::Now() does not
    // move while no frame is stepped.
    EXPECT_EQ(Device::ScheduledNotifications()[0].fireTime, Clock::Now().AddHours(24));
    Device::CancelAllNotifications();
    EXPECT_TRUE(Device::ScheduledNotifications().empty());
    // One refused attempt and two accepted ones: refusals are logged too, and cancelling leaves
    // the log alone.
    EXPECT_EQ(Device::Count("notification_schedule"), 3);
}

TEST_F(DeviceTest, NotificationPermissionAnswersAtTheNextFrame) {
    for (bool granted : {true, false}) {
        // Clears the call log as well, which is why the count at the end does not include the
        // first round.
        rt().Reset();
        Device::SetNotificationPermissionResult(granted);
        // An optional keeps "no answer yet" apart from an answer of false.
        std::optional<bool> got;
        Device::RequestNotificationPermission([&](bool g) { got = g; });
        EXPECT_FALSE(got);
        Step();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, granted);
    }
    Device::RequestNotificationPermission();  // the answer may be ignored
    Step();
    EXPECT_EQ(Device::Count("notification_permission"), 2) << "the last loop round and this one";
}

TEST_F(DeviceTest, NetworkStatusDefaultsToConnectedAndAnnouncesChanges) {
    EXPECT_EQ(NetworkStatus::Status(), NetworkState::Connected);
    EXPECT_FALSE(NetworkStatus::IsChecking());
    EXPECT_TRUE(NetworkStatus::InternetReachable());
    NetworkStatus::StartCheck();
    EXPECT_TRUE(NetworkStatus::IsChecking());
    std::vector<NetworkState> heard;
    NetworkStatus::onStatusChanged.Add([&](NetworkState s) { heard.push_back(s); });
    NetworkStatus::SetStatus(NetworkState::Connected);  // no change, no notice
    NetworkStatus::SetStatus(NetworkState::NoConnection);
    NetworkStatus::SetStatus(NetworkState::Restricted);
    NetworkStatus::SetStatus(NetworkState::Restricted);
    EXPECT_EQ(heard, (std::vector<NetworkState>{NetworkState::NoConnection, NetworkState::Restricted}));
    // Set apart from the status, so that the reset below has a changed value to restore here too.
    NetworkStatus::SetInternetReachable(false);

    rt().Reset();
    EXPECT_EQ(NetworkStatus::Status(), NetworkState::Connected);
    EXPECT_FALSE(NetworkStatus::IsChecking());
    EXPECT_TRUE(NetworkStatus::InternetReachable());
    // The listener holds a reference to the local list, so it must not outlive this test; the
    // reset drops it.
    EXPECT_TRUE(NetworkStatus::onStatusChanged.Empty());
}
