/*
 * Checks sign-in and the rules that choose between the device's progress and the account's. A
 * CloudBackendManager talks to the service run by CloudWorld, and answers arrive through
 * callbacks, so a test starts a call and then waits with Until for a flag or a log line. Once the
 * device is bound to the account, the choice rests on the version kept in ProgressStore against
 * the one in the cloud record; before that, a conflict is put to the player. CloudCopy reads the
 * record back from the service, so uploads are judged by what arrived.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/CloudBackend.h"
#include "engine/services/Http.h"
#include "engine/store/Stores.h"
#include "tests/game/cloud/CloudWorld.h"

namespace {

using engine::PlainStore;
using engine::ProgressStore;

class SyncTest : public cloud_testing::CloudWorld {
protected:
    // The account's stored record, as the service holds it.
    std::optional<PlayerSaveData> CloudCopy(CloudBackendManager* m) {
        bool finished = false;
        std::optional<std::string> text;
        m->LoadGameData(
            [&](const std::optional<std::string>& t) {
                text = t;
                finished = true;
            },
            [&](const std::string&) { finished = true; });
        // A timeout, a failed load, an account without a record and a record that cannot be parsed
        // all come back as nullopt, so the result alone does not tell which happened.
        if (!Until([&] { return finished; }) || !text) return std::nullopt;
        return SaveDataManager::ParseCloudData(*text);
    }
};

TEST_F(SyncTest, AnAnonymousPlayerReadsHisUserStateButNeverTheRecord) {
    CloudBackendManager* m = MakeManager(true);
    ASSERT_TRUE(Until([&] { return engine::Log::Contains("Sync Completed."); }));
    EXPECT_TRUE(m->IsAuthenticated);
    EXPECT_TRUE(m->AuthenticatedEmail.empty());
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), 1);  // the sync found no copy and "uploaded"
    EXPECT_TRUE(engine::Log::Contains("Save Blocked: Anonymous User"));
    EXPECT_TRUE(SaveDataManager::LastUploadedHash().empty());  // nothing really went out
    // The device credential is reused: the next start reconnects the same identity.
    EXPECT_TRUE(m->Client()->HasStoredLogin());
}

TEST_F(SyncTest, EmailSignInsAnswerWithTheWindowsReasonCodes) {
    CloudBackendManager* m = MakeManager();
    struct Case {
        const char* name;
        std::string email, password;
        bool create;
        int code;
    };
    // The cases need this account: one gives it a wrong password and one tries to create it again.
    ASSERT_TRUE(SignIn(m, "ada@example.org", "first-pass", true));
    const Case cases[] = {
        {"wrong password", "ada@example.org", "nope", false, 40307},
        {"unknown address", "bob@example.org", "x", false, 40208},
        {"address in use", "ada@example.org", "first-pass", true, 40203},
        {"malformed address", "not-an-address", "x", false, 40206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = 0;
        EXPECT_FALSE(SignIn(m, c.email, c.password, c.create, &code));
        EXPECT_EQ(code, c.code);
        // The account created above was signed in before the first case, so a failed attempt must
        // not leave that earlier session in force.
        EXPECT_FALSE(m->IsAuthenticated);
    }
    EXPECT_TRUE(engine::Log::Contains("Missing profile"));
    // Runs after the password has been used for a sign-in that worked and one that was refused, so
    // both paths are searched for it.
    for (const auto& e : engine::Log::Entries()) EXPECT_EQ(e.text.find("first-pass"), std::string::npos) << e.text;
}

TEST_F(SyncTest, VersionsDecideBetweenCopiesOfOneAccount) {
    CloudBackendManager* m = MakeManager();
    ProgressStore::SetInt("SkorInt", 100);
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", true));  // no copy: upload with the version raised
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), 1);
    ASSERT_TRUE(CloudCopy(m));
    EXPECT_EQ(CloudCopy(m)->Stats.Gold, 100);

    // Equal versions move nothing, whatever the contents.
    ProgressStore::SetInt("SkorInt", 150);
    engine::Log::Clear();
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", false));
    EXPECT_TRUE(engine::Log::Contains("Versions are equal"));
    EXPECT_EQ(CloudCopy(m)->Stats.Gold, 100);

    // Local newer: upload without a raise.
    ProgressStore::SetInt(SaveDataManager::PREFS_KEY_VERSION, 4);
    // Device 4 against account 1: the device wins and the record arrives with version 4, not 5.
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", false));
    EXPECT_EQ(CloudCopy(m)->Stats.Gold, 150);
    EXPECT_EQ(CloudCopy(m)->SaveVersion, 4);

    // Cloud newer: restore key by key.
    ProgressStore::SetInt(SaveDataManager::PREFS_KEY_VERSION, 2);
    ProgressStore::SetInt("SkorInt", 5);
    // Device 2 against account 4: the account wins, so the local 5 gives way to the 150 uploaded
    // before and the version follows to 4.
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", false));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 150);
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), 4);
}

TEST_F(SyncTest, UploadsComeEveryFiveMinutesOfUnscaledTimeOnPauseAndOnQuit) {
    CloudBackendManager* m = MakeManager();
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", true));
    const int start = SaveDataManager::GetLocalSaveVersion();
    engine::Time::timeScale = 0.f;  // a menu holds the game still
    // One second short of the 300. Half a second gives 299.5 and no upload, another 0.6 gives
    // about 300.1 and one upload; the game clock is stopped, so the timer has to run on unscaled
    // time.
    m->_cloudSaveTimer = 299.f;
    RunFor(0.5);
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), start);
    RunFor(0.6);
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), start + 1);
    // The fallback of -1 tells a stored zero from a key that was not written.
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("CloudSaveTimer", -1.f), 0.f);
    engine::Time::timeScale = 1.f;
    // The local version rises at once but the record arrives later, hence the wait. CloudCopy is
    // tested first because it may be nullopt.
    ASSERT_TRUE(Until([&] { return CloudCopy(m) && CloudCopy(m)->SaveVersion == start + 1; }));

    m->_cloudSaveTimer = 42.f;
    m->OnApplicationPause(false);  // resuming does nothing
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), start + 1);
    m->OnApplicationPause(true);
    EXPECT_EQ(SaveDataManager::GetLocalSaveVersion(), start + 2);
    // An upload on pause stores the timer as it stands and does not restart the five minutes.
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("CloudSaveTimer"), 42.f);
    ASSERT_TRUE(Until([&] { return CloudCopy(m) && CloudCopy(m)->SaveVersion == start + 2; }));

    ProgressStore::SetInt("SkorInt", 777);
    // No Until follows, so the record must have arrived by the time the call returns.
    m->OnApplicationQuit();  // waits a bounded time for its upload
    EXPECT_EQ(CloudCopy(m)->Stats.Gold, 777);
}

TEST_F(SyncTest, ProgressReachesASecondDeviceOnceThePlayerChoosesAndAConflictAsks) {
    CloudBackendManager* m = MakeManager();
    ProgressStore::SetInt("SkorInt", 5000);
    ProgressStore::SetInt("OyuncuLeveli", 9);
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", true));

    // The second device has progress of its own, at a higher version than the account's.
    SwitchDevice("device-b");
    SaveDataManager::ForgetUploadedHash();
    ProgressStore::SetInt("SkorInt", 20);
    // By versions alone 30 would beat the account's copy, and 5000 gold would be overwritten by
    // 20. An unbound device therefore has to ask.
    ProgressStore::SetInt(SaveDataManager::PREFS_KEY_VERSION, 30);
    std::optional<SaveDataManager::CopyChoice> asked;
    SaveDataManager::askWhichCopy = [&](SaveDataManager::CopyChoice c) { asked = std::move(c); };
    bool finished = false;
    m->AuthenticateEmailPassword(
        "ada@example.org", "pw", false, [&] { finished = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return asked.has_value(); }));
    EXPECT_FALSE(finished);  // the sign-in waits for the answer
    EXPECT_EQ(asked->account, "ada@example.org");
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 20);  // nothing overwritten while asking
    EXPECT_EQ(CloudCopy(m)->Stats.Gold, 5000);
    // True takes the account's copy; the answer also lets the waiting sign-in finish.
    asked->answer(true);
    ASSERT_TRUE(Until([&] { return finished; }));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 5000);
    EXPECT_EQ(ProgressStore::GetInt("OyuncuLeveli"), 9);
    EXPECT_EQ(ProgressStore::GetString(SaveDataManager::PREFS_KEY_ACCOUNT), "ada@example.org");

    // Bound now: the next sign-in follows the versions and asks nothing.
    asked.reset();
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", false));
    EXPECT_FALSE(asked);

    // Keeping the device's copy replaces the account's, above its version.
    SwitchDevice("device-c");
    ProgressStore::SetInt("SkorInt", 33);
    // The reply comes before the question callback has returned; false keeps the device's copy.
    SaveDataManager::askWhichCopy = [&](SaveDataManager::CopyChoice c) { c.answer(false); };
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", false));
    EXPECT_EQ(CloudCopy(m)->Stats.Gold, 33);
    EXPECT_GT(CloudCopy(m)->SaveVersion, 1);
}

TEST_F(SyncTest, AnUnreadableOrMissingAnswerLeavesBothSidesAlone) {
    CloudBackendManager* m = MakeManager();
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", true));
    // An entity the game could not have written.
    bool stored = false;
    m->Client()->UpdateSingletonEntity("save_data", R"({"isCompressed":true,"isEncrypted":true,"data":"AAAA"})",
                                       R"({"other":0})", -1, [&](const engine::CloudResult&) { stored = true; });
    ASSERT_TRUE(Until([&] { return stored; }));
    ProgressStore::SetInt("SkorInt", 12);
    ProgressStore::SetInt(SaveDataManager::PREFS_KEY_VERSION, 0);
    // The sign-in still succeeds: an unreadable record is logged, not treated as an absent one,
    // which would have led to an upload.
    ASSERT_TRUE(SignIn(m, "ada@example.org", "pw", false));
    EXPECT_TRUE(engine::Log::Contains("Sync Error: Could not parse cloud data."));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 12);
    bool failed = false;
    std::string why;
    SaveDataManager::LoadFromCloud(nullptr, [&](const std::string& w) {
        failed = true;
        why = w;
    });
    ASSERT_TRUE(Until([&] { return failed; }));
    EXPECT_EQ(why, "Failed to parse Cloud Save Data");

    // The service gone: the sync logs and completes, nothing changes.
    server->Stop();
    bool done = false;
    SaveDataManager::SyncWithCloud([&] { done = true; });
    // The completion callback runs on failure too, so whoever waits for a sync is not left
    // hanging.
    ASSERT_TRUE(Until([&] { return done; }));
    EXPECT_TRUE(engine::Log::Contains("Could not fetch cloud data for sync"));
}

TEST_F(SyncTest, TheClientSpeaksPlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The host has to match as a whole: 127.0.0.1.evil.org begins like the loopback address and is
    // refused. Over https another host is accepted, and ftp is refused even to loopback.
    for (const Case& c :
         {Case{"http://127.0.0.1:8787", true}, Case{"http://localhost/", true}, Case{"http://[::1]:1", true},
          Case{"https://saves.example.org", true}, Case{"http://saves.example.org", false},
          Case{"http://127.0.0.1.evil.org", false}, Case{"ftp://127.0.0.1", false}})
        EXPECT_EQ(engine::CloudBackendClient::IsAllowedServiceUrl(c.url), c.allowed) << c.url;
}

}  // namespace
