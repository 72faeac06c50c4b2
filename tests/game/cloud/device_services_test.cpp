// Reminders on the way to the background, the rating request, and the share and store buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/services/Device.h"
#include "engine/store/Stores.h"
#include "game/cloud/InAppReviewManager.h"
#include "game/cloud/LocalNotificationManager.h"
#include "game/cloud/VornSharingHelper.h"
#include "game/progression/DailyRewardManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::DateTime;
using engine::Device;

// Reads a date literal for the tests. A text that does not parse fails the test and names itself,
// but the expectation is not fatal, so the caller still gets a value back.
DateTime At(const char* text) {
    DateTime t;
    EXPECT_TRUE(DateTime::TryParse(text, t)) << text;
    return t;
}

class DeviceServicesTest : public testing_support::TestWorld {
protected:
    // Local time three hours east of UTC, so the schedule is read in local time.
    static constexpr int64_t kOffset = 3 * 3600;
    // The clock takes a UTC instant and an offset, so the offset is subtracted first: 21:00 local
    // is set as 18:00 UTC with an offset of 10800 seconds.
    void SetLocalNow(const char* local) { engine::Clock::Set(At(local).AddSeconds(-kOffset), kOffset); }

    // Sorted "yyyy-MM-dd HH:mm:ss title" lines of what waits to be shown.
    static std::vector<std::string> Schedule() {
        // The fire time comes first in each line, so sorting the text also sorts by time, and a
        // comparison does not depend on the order in which the notifications were scheduled.
        std::vector<std::string> out;
        for (const auto& n : Device::ScheduledNotifications()) out.push_back(n.fireTime.ToString() + " " + n.title);
        std::sort(out.begin(), out.end());
        return out;
    }
};

constexpr const char* kReturn = "The Vevavud Awaits!";

}  // namespace

// Walks four situations through leaving and returning. With the clock at 21:00 on 2 March the
// three return reminders fall 8, 32 and 56 hours later, at 05:00 on 3, 4 and 5 March. The daily
// notice joins them just when today's reward is already taken and a DailyRewardManager is present.
TEST_F(DeviceServicesTest, GoingAwaySchedulesRemindersAndComingBackCancelsThem) {
    const struct {
        const char* name;
        const char* lastClaim;  // local; nullptr: never claimed
        // False leaves the claim stored but no manager in the scene, which shows that the stored
        // claim alone raises no daily notice.
        bool dailyManager;
        std::vector<std::string> expected;
    } cases[] = {
        {"reward taken today, the next at 10:00 tomorrow",
         "2026-03-02 10:30:00",
         true,
         {"2026-03-03 05:00:00 The Vevavud Awaits!", "2026-03-03 10:00:00 Daily Reward Ready!",
          "2026-03-04 05:00:00 The Vevavud Awaits!", "2026-03-05 05:00:00 The Vevavud Awaits!"}},
        {"reward still to take",
         "2026-03-01 12:00:00",
         true,
         {"2026-03-03 05:00:00 The Vevavud Awaits!", "2026-03-04 05:00:00 The Vevavud Awaits!",
          "2026-03-05 05:00:00 The Vevavud Awaits!"}},
        {"never claimed",
         nullptr,
         true,
         {"2026-03-03 05:00:00 The Vevavud Awaits!", "2026-03-04 05:00:00 The Vevavud Awaits!",
          "2026-03-05 05:00:00 The Vevavud Awaits!"}},
        {"no daily reward in the scene",
         "2026-03-02 10:30:00",
         false,
         {"2026-03-03 05:00:00 The Vevavud Awaits!", "2026-03-04 05:00:00 The Vevavud Awaits!",
          "2026-03-05 05:00:00 The Vevavud Awaits!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the clock, the stores and the objects are set up, so that a manager from
        // the previous case is not still the instance when the new one is added.
        rt().Reset();
        SetLocalNow("2026-03-02 21:00:00");
        // Written before the managers exist, so they find it when they start. The case without a
        // claim deletes the key because earlier cases have stored one.
        if (c.lastClaim)
            engine::PlainStore::SetString("DailyReward_LastClaim", At(c.lastClaim).ToLocalRoundTrip(kOffset));
        else
            engine::PlainStore::DeleteKey("DailyReward_LastClaim");
        if (c.dailyManager) engine::Object::Create("DailyReward")->AddComponent<DailyRewardManager>();
        engine::Object::Create("GameManager")->AddComponent<LocalNotificationManager>();
        Step();

        // A trip away raises both notices; one set of reminders remains.
        rt().SendApplicationFocus(false);
        rt().SendApplicationPause(true);
        EXPECT_EQ(Schedule(), c.expected);
        for (const auto& n : Device::ScheduledNotifications()) {
            EXPECT_EQ(n.channelId, "larkspire_reminder");
            EXPECT_EQ(n.smallIcon, "default");
            EXPECT_EQ(n.largeIcon, "default");
            EXPECT_EQ(n.text, n.title == kReturn ? "Continue your adventure where you left off!"
                                                 : "Your reward for today is ready, come claim it!");
        }
        // Each signal must work alone: regaining focus empties the schedule, a pause without a
        // loss of focus fills it again, and the end of that pause empties it.
        rt().SendApplicationFocus(true);
        EXPECT_TRUE(Device::ScheduledNotifications().empty());
        rt().SendApplicationPause(true);
        EXPECT_FALSE(Device::ScheduledNotifications().empty());
        rt().SendApplicationPause(false);
        EXPECT_TRUE(Device::ScheduledNotifications().empty());
    }
}

TEST_F(DeviceServicesTest, TheChannelIsRegisteredOnceAndPermissionAskedUntilGranted) {
    // Set before the manager is added, because it asks for permission while it starts.
    Device::SetNotificationPermissionResult(false);
    auto* first = engine::Object::Create("GameManager")->AddComponent<LocalNotificationManager>();
    Step();
    ASSERT_EQ(Device::Channels().size(), 1u);
    EXPECT_EQ(Device::Channels()[0].id, "larkspire_reminder");
    EXPECT_EQ(Device::Channels()[0].name, "Reminder Notifications");
    EXPECT_EQ(Device::Channels()[0].description, "Reminds the player to return to the game");
    EXPECT_EQ(Device::Channels()[0].importance, 3);
    EXPECT_EQ(Device::Count("notification_permission"), 1);
    // A refusal changes nothing in the schedule.
    rt().SendApplicationPause(true);
    // Three and not four: without a DailyRewardManager just the return reminders are scheduled.
    EXPECT_EQ(Device::ScheduledNotifications().size(), 3u);

    // A second copy removes its whole object; the first stays the instance.
    engine::Object* second = engine::Object::Create("GameManager2");
    engine::Ref<engine::Object> secondRef(second);  // taken first: the copy's object dies at once
    second->AddComponent<LocalNotificationManager>();
    Step();
    EXPECT_FALSE(secondRef.Get());
    EXPECT_EQ(LocalNotificationManager::_instance.Get(), first);

    // Once granted, a later scene's manager does not ask again.
    engine::Destroy(first->gameObject());
    Step();
    Device::SetNotificationPermissionResult(true);
    // A direct request puts the granted answer in place. The count is read after it, so this call
    // is not taken for one made by the third manager.
    Device::RequestNotificationPermission();
    Step();
    const int asked = Device::Count("notification_permission");
    engine::Object::Create("GameManager3")->AddComponent<LocalNotificationManager>();
    Step();
    EXPECT_EQ(Device::Count("notification_permission"), asked);
}

TEST_F(DeviceServicesTest, TheRatingIsRequestedOnlyWhenTheFacilityIsThere) {
    engine::Object* hub = engine::Object::Create("GameManager");
    auto* review = hub->AddComponent<InAppReviewManager>();
    Step();
    review->OyunuDegerlendirPenceresiGoster();
    EXPECT_EQ(Device::Count("store_review"), 1);
    EXPECT_TRUE(engine::Log::Contains("[InAppReviewManager] The rating popup was requested."));

    // From here the count has to stay at 1: the second call finds no facility and leaves a log
    // line instead of a request.
    Device::SetStoreReviewAvailable(false);
    review->OyunuDegerlendirPenceresiGoster();
    EXPECT_EQ(Device::Count("store_review"), 1);
    EXPECT_TRUE(engine::Log::Contains("[InAppReviewManager] The store-rating facility was not found."));

    // A second copy removes only itself: the object it sits on lives on.
    engine::Ref<engine::Object> other(engine::Object::Create("Other"));
    other->AddComponent<InAppReviewManager>();
    Step();
    ASSERT_TRUE(other.Get());
    EXPECT_EQ(other->GetComponent<InAppReviewManager>(), nullptr);
    EXPECT_EQ(InAppReviewManager::Instance.Get(), review);
}

TEST_F(DeviceServicesTest, ShareSheetFollowsTheLanguageAndTheStoreButtonOpensThePage) {
    const struct {
        const char* language;
        const char* prompt;
        bool turkish;
    } cases[] = {
        {"TURKISH", "Paylaşım Platformu", true}, {"ENGLISH", "Share Via", false}, {"GERMAN", "Share Via", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Clears the share recorded by the previous case; otherwise the check for zero calls
        // before the frame ends would fail from the second case on.
        rt().Reset();
        engine::PlainStore::SetString("DilSecenegi", c.language);
        auto* helper = engine::Object::Create("MainMenu")->AddComponent<VornSharingHelper>();
        Step();
        helper->OnShareSimpleText();
        EXPECT_EQ(Device::Count("share"), 0) << "the sheet waits for the end of the frame";
        Step();
        // This check and the one on the argument count are fatal because the lines after them take
        // the last call and index its four arguments.
        ASSERT_EQ(Device::Count("share"), 1);
        const auto& args = Device::Calls().back().args;
        ASSERT_EQ(args.size(), 4u);
        EXPECT_EQ(args[0], "Ashgrove");
        EXPECT_EQ(args[1], "Ashgrove");
        // Compared with the helper's own text for the language, so the wording can change freely;
        // the store link must still be in it. German has no text of its own and gets the English
        // one.
        EXPECT_EQ(args[2], c.turkish ? helper->paylasimBaglantisiTR : helper->paylasimBaglantisiENG);
        EXPECT_NE(args[2].find("https://play.google.com/store/apps/details?id=com.ashgrove.game"), std::string::npos);
        EXPECT_EQ(args[3], c.prompt);
    }
    auto* helper = engine::Object::Create("MainMenu")->AddComponent<VornSharingHelper>();
    // No frame passes before the check: unlike the share sheet, the store page opens within the
    // call.
    helper->OnOyla();
    ASSERT_EQ(Device::Count("open_store_page"), 1);
    EXPECT_EQ(Device::Calls().back().args[0], "https://play.google.com/store/apps/details?id=com.ashgrove.game");
}
