// The quest save file: Base64 of the AES cipher text of the record's JSON, read back or replaced by
// a fresh record when it cannot be.
#include <gmock/gmock.h>

#include <filesystem>

#include "engine/core/BuildSettings.h"
#include "engine/services/Crypto.h"
#include "engine/store/Files.h"
#include "game/QuestSystem/Quest/CryptoHelper.h"
#include "game/QuestSystem/Quest/SecureSaveManager.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Works on the real save path inside the test's data directory, so a case can place any content
// there and see what the manager makes of it.
class QuestSaveFile : public TestWorld {
protected:
    std::string Path() const { return SecureSaveManager::GetSavePath(); }
};

// 32 bytes of key select AES-256, and 16 bytes are the one IV length that CBC mode accepts. A
// setting the build does not have comes back as no value, so it can be told from one that is
// there.
TEST_F(QuestSaveFile, TheCipherSettingsComeFromTheBuild) {
    ASSERT_TRUE(engine::BuildSettings::Get("QuestSaveKey").has_value());
    EXPECT_EQ(CryptoHelper::Key().size(), 32u);
    EXPECT_EQ(CryptoHelper::IV().size(), 16u);
    EXPECT_FALSE(engine::BuildSettings::Get("NoSuchSetting").has_value());
}

TEST_F(QuestSaveFile, RoundTripKeepsEveryOrder) {
    EXPECT_EQ(Path(), (dataDir / "quest_data.sav").string());
    PlayerQuestDataWrapper record;
    // The IDs and progress values are deliberately unsorted, so any sorting on the way would break
    // the equality below. "ç" takes more than one byte in UTF-8 and shows that such text survives
    // too.
    record.ActiveQuests = {QuestSaveData("b"), QuestSaveData("a"), QuestSaveData("ç")};
    record.ActiveQuests[0].ObjectiveProgresses = {3, 1, 2};
    record.ActiveQuests[1].State = QuestState::ReadyToTurnIn;
    record.CompletedQuestIDs = {"z", "y", "x"};
    ASSERT_TRUE(SecureSaveManager::SaveQuestData(record));
    EXPECT_EQ(SecureSaveManager::LoadQuestData(), record);
    EXPECT_TRUE(engine::Log::Contains("[SecureSaveManager] Quest data saved securely to: " + Path()));

    // An empty record is the cipher of the JSON with two empty lists, as one Base64 line.
    ASSERT_TRUE(SecureSaveManager::SaveQuestData({}));
    std::string text;
    ASSERT_TRUE(engine::Files::ReadAll(Path(), text));
    // The file is opened here step by step without LoadQuestData, which pins the format itself: a
    // change made to both saving and loading would pass the round trip but not this.
    auto bytes = engine::Crypto::Base64Decode(text);
    ASSERT_TRUE(bytes.has_value());
    auto plain = engine::Crypto::AesCbcDecrypt(*bytes, CryptoHelper::Key(), CryptoHelper::IV());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(engine::Crypto::ToString(*plain), R"({"ActiveQuests":[],"CompletedQuestIDs":[]})");
    EXPECT_EQ(CryptoHelper::Decrypt(CryptoHelper::Encrypt("")), "");
}

TEST_F(QuestSaveFile, AFileThatCannotBeReadGivesAFreshRecordAndIsKeptAside) {
    EXPECT_EQ(SecureSaveManager::LoadQuestData(), PlayerQuestDataWrapper{});
    EXPECT_TRUE(engine::Log::Entries().empty());  // no file: nothing to say

    // The plain text is valid JSON and the IV is the right one, so the key is the only thing that
    // differs from a readable file.
    auto otherKey =
        engine::Crypto::AesCbcEncrypt(engine::Crypto::ToBytes(R"({"ActiveQuests":[]})"),
                                      engine::Crypto::ToBytes("0123456789abcdef0123456789abcdef"), CryptoHelper::IV());
    ASSERT_TRUE(otherKey.has_value());
    struct Case {
        const char* name;
        std::string content;
        // Parts of messages that must all appear in the log for this case.
        std::vector<const char*> logged;
    };
    // The cases follow the order of reading: Base64, cipher, empty text, JSON, shape, number
    // ranges. "short" is valid Base64 of 5 bytes, which is no multiple of the 16-byte block.
    // 1.9e19 and -3e10 lie far outside an int and must be refused, not wrapped or cut.
    const Case cases[] = {
        {"not Base64",
         "%%% not base64 %%%",
         {"[CryptoHelper] Decryption failed! The save file might be corrupted or tampered with. Error: ",
          "[SecureSaveManager] Decrypted JSON is empty. Returning fresh data."}},
        {"another key",
         engine::Crypto::Base64Encode(*otherKey),
         {"[CryptoHelper] Decryption failed!", "[SecureSaveManager] Decrypted JSON is empty. Returning fresh data."}},
        {"whole blocks missing",
         engine::Crypto::Base64Encode(std::string("short")),
         {"[CryptoHelper] Decryption failed!"}},
        {"empty file", "", {"[SecureSaveManager] Decrypted JSON is empty. Returning fresh data."}},
        {"not JSON", CryptoHelper::Encrypt("{ActiveQuests: oops"), {"[SecureSaveManager] Error loading quest data: "}},
        {"wrong shape",
         CryptoHelper::Encrypt(R"({"ActiveQuests":[{"State":1}]})"),
         {"[SecureSaveManager] Error loading quest data: "}},
        {"a state past an int",
         CryptoHelper::Encrypt(R"({"ActiveQuests":[{"QuestID":"101","State":1.9e19}]})"),
         {"[SecureSaveManager] Error loading quest data: State is not a whole number in range"}},
        {"a progress past an int",
         CryptoHelper::Encrypt(R"({"ActiveQuests":[{"QuestID":"101","ObjectiveProgresses":[1,-3e10]}]})"),
         {"[SecureSaveManager] Error loading quest data: an objective's progress is not a whole number in range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a message from an earlier case could satisfy the checks of this one.
        engine::Log::Clear();
        ASSERT_TRUE(engine::Files::WriteAtomic(Path(), c.content));
        EXPECT_EQ(SecureSaveManager::LoadQuestData(), PlayerQuestDataWrapper{});
        for (const char* line : c.logged) EXPECT_TRUE(engine::Log::Contains(line)) << line;
        EXPECT_FALSE(std::filesystem::exists(Path()));  // kept aside, so a save cannot overwrite it
    }
    int kept = 0;
    for (auto& f : std::filesystem::directory_iterator(dataDir))
        if (f.path().filename().string().rfind("quest_data.sav.corrupt-", 0) == 0) ++kept;
    // One file for each case: had two of them been given the same name, the later would have
    // replaced the earlier and the count would fall short.
    EXPECT_EQ(kept, static_cast<int>(std::size(cases)));

    // A record that lacks a list reads it as empty.
    ASSERT_TRUE(engine::Files::WriteAtomic(Path(), CryptoHelper::Encrypt(R"({"CompletedQuestIDs":["a"]})")));
    EXPECT_EQ(SecureSaveManager::LoadQuestData().CompletedQuestIDs, std::vector<std::string>{"a"});
}

TEST_F(QuestSaveFile, AFailedWriteIsReportedAndWritesNothing) {
    // Something that is not a file stands at the save's path: the write fails as a whole.
    std::filesystem::create_directories(Path() + "/inside");
    // The save's path is now a directory with something in it, so no file can take its place. The
    // caller learns of it through the false result, and the success message must not be logged.
    EXPECT_FALSE(SecureSaveManager::SaveQuestData({}));
    EXPECT_FALSE(engine::Log::Contains("[SecureSaveManager] Quest data saved securely"));
    EXPECT_TRUE(std::filesystem::is_directory(Path() + "/inside"));
}

}  // namespace
