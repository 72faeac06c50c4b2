/*
 * Checks who may use the data folder and which files in it belong to the game: removal of own and
 * stale files by name, the lock between processes, and the record of failing saves. The file tests
 * fill the folder with look-alike names and compare the complete listing afterwards, so a file too
 * many or too few shows up. The lock test needs a real second process, because taking the lock
 * again in the same process succeeds. Lock and save health are static state of DataFolder, so the
 * fixture gives up the lock after each test.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "engine/store/DataFolder.h"
#include "engine/store/Stores.h"
#include "tests/engine/store/ChildProcess.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using store_test::FileNames;

class DataFolderTest : public testing_support::TestWorld {
protected:
    // The lock belongs to the process and not to the fixture, so a test that took it would pass it
    // on to the next one. It is released before the base class tears down its world.
    void TearDown() override {
        DataFolder::Unlock();
        TestWorld::TearDown();
    }
    // The stream is a temporary, so the file is closed and complete when this returns. Folders
    // named in the path must already exist, as nothing here creates them or reports a failed open.
    void Put(const std::string& name, const std::string& bytes = "x") {
        std::ofstream(dataDir / name, std::ios::binary) << bytes;
    }
    // Sets both file times back by the given number of seconds, in whole seconds. The file must
    // exist, and a later write to it would make it new again, so call this after Put. A failed
    // assertion leaves this helper but not the test that called it.
    void Age(const std::string& name, double secondsAgo) {
        struct utimbuf times {};
        times.actime = times.modtime = static_cast<time_t>(std::time(nullptr) - secondsAgo);
        ASSERT_EQ(::utime((dataDir / name).c_str(), &times), 0);
    }
};

// What the game wrote goes; whatever else the player keeps in the folder stays, whatever its name.
TEST_F(DataFolderTest, RemovingOwnFilesLeavesEverythingElse) {
    // Covers the forms an own file can take: the plain name, a ".corrupt-" copy with or without a
    // number, a ".tmp-" file, and the "-journal" and "-wal" companions of a database.
    const std::vector<std::string> own = {"progress_store.json",
                                          "plain_store.json",
                                          "progress_store.json.corrupt-20270101-000000",
                                          "plain_store.json.tmp-41-0",
                                          "analytics.jsonl",
                                          "AshgroveGame.db",
                                          "AshgroveGame.db-journal",
                                          "AshgroveGame2.db",
                                          "AshgroveGame2.db-wal",
                                          "quest_data.sav",
                                          "quest_data.sav.corrupt-20270101-000000-1"};
    // Near misses: a marker with nothing after it, one extra character at the end, a prefix in
    // front. The lock file is the game's own but has to stay as well.
    const std::vector<std::string> foreign = {"notes.txt",
                                              "progress_store.json.bak",
                                              "progress_store.jsonx",
                                              "my_progress_store.json",
                                              "AshgroveGame.db.tmp-",
                                              "quest_data.sav.corrupt-",
                                              "AshgroveGame.db-journal2",
                                              "photo.jpg",
                                              DataFolder::kLockFileName};
    for (const auto& n : own) Put(n);
    for (const auto& n : foreign) Put(n);
    // The name matches an own pattern but it is a folder, so it is neither removed nor emptied.
    fs::create_directories(dataDir / "progress_store.json.corrupt-folder" / "inside");
    Put("progress_store.json.corrupt-folder/inside/keep.txt");
    fs::create_directories(dataDir / "Documents");
    Put("Documents/letter.txt");

    // The result counts the files removed, here the 11 own ones.
    EXPECT_EQ(DataFolder::RemoveOwnFiles(dataDir.string()), static_cast<int>(own.size()));
    std::vector<std::string> left = foreign;
    left.push_back("Documents");
    left.push_back("progress_store.json.corrupt-folder");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(FileNames(dataDir), left);
    EXPECT_TRUE(fs::exists(dataDir / "Documents" / "letter.txt"));
    EXPECT_TRUE(fs::exists(dataDir / "progress_store.json.corrupt-folder" / "inside" / "keep.txt"));
}

// Temporary files of earlier processes go; this process's own, newer ones and foreign ones stay.
TEST_F(DataFolderTest, StaleTemporaryFilesOfInterruptedSavesAreRemoved) {
    // The number after ".tmp-" is the process id. With this process's id the file may belong to a
    // save still under way, so it stays however old it is.
    const std::string mine = std::string("progress_store.json.tmp-") + std::to_string(::getpid()) + "-7";
    Put("progress_store.json.tmp-999999-0");
    Put("AshgroveGame.db.tmp-12-3");
    Put(mine);
    Put("plain_store.json.tmp-55-1");
    Put("notes.txt.tmp-55-1");
    Age("progress_store.json.tmp-999999-0", 60);
    Age("AshgroveGame.db.tmp-12-3", 3600);
    Age(mine, 60);
    Age("notes.txt.tmp-55-1", 60);
    // plain_store.json.tmp-55-1 was written just now: after the cut-off below.
    const double cutoff = static_cast<double>(std::time(nullptr)) - 10;

    // The cut-off is 10 s ago. The files aged 60 s and 3600 s go, which makes 2. This process's
    // own file and the one named after notes.txt are also 60 s old, but stay because of their
    // names.
    EXPECT_EQ(DataFolder::RemoveStaleTemporaries(dataDir.string(), cutoff), 2);
    std::vector<std::string> left = {mine, "plain_store.json.tmp-55-1", "notes.txt.tmp-55-1"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(FileNames(dataDir), left);
}

// A second process is refused while the first lives; once it has died the folder is free again.
TEST_F(DataFolderTest, OneProcessOwnsAFolderAndADeadOneNeverBlocks) {
    const std::string dir = dataDir.string();
    // The child reports through this pipe whether it got the lock. The parent's read waits for
    // that byte, so it cannot try the folder before the child holds it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string why;
        char ok = DataFolder::Lock(dir, why) == DataFolder::LockResult::Held ? 1 : 0;
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        // The child must stay alive to keep the lock, and must not run on into the rest of the
        // test. It ends by the parent's kill.
        for (;;) ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);

    std::string why;
    EXPECT_EQ(DataFolder::Lock(dir, why), DataFolder::LockResult::InUse);
    EXPECT_NE(why.find(dir), std::string::npos) << why;

    ::kill(pid, SIGKILL);  // the lock file stays behind, its lock does not
    ::waitpid(pid, nullptr, 0);
    // The waitpid above is needed because kill only sends the signal; the lock may be held until
    // the child has really ended.
    EXPECT_TRUE(fs::exists(dataDir / DataFolder::kLockFileName));
    EXPECT_EQ(DataFolder::Lock(dir, why), DataFolder::LockResult::Held) << why;
    EXPECT_EQ(DataFolder::Lock(dir, why), DataFolder::LockResult::Held);  // taking it again is no error

    // A folder that is not there cannot be locked, and nothing is created for it.
    DataFolder::Unlock();
    // The lock on the first folder was given up just before, so this answer is about the missing
    // folder and not about one already held.
    EXPECT_EQ(DataFolder::Lock(dir + "/missing", why), DataFolder::LockResult::Unavailable);
    EXPECT_FALSE(fs::exists(dataDir / "missing"));
    ::close(ready[0]);
    ::close(ready[1]);
}

// Listeners hear about the change between "all saves work" and "some save fails", not about single
// reports. A repeated failure of "a", or "b" joining it, changes nothing for them.
TEST_F(DataFolderTest, SaveHealthIsToldWhenItChangesOnly) {
    std::vector<bool> told;
    int id = DataFolder::onSaveHealthChanged.Add([&](bool failing) { told.push_back(failing); });
    DataFolder::ReportSave("a", true);
    DataFolder::ReportSave("a", false, "disk full");
    DataFolder::ReportSave("a", false, "disk full");
    DataFolder::ReportSave("b", false, "read-only");
    EXPECT_TRUE(DataFolder::LastSaveFailed());
    // One entry per failing name, with the reason after a colon. Reporting "a" twice does not list
    // it twice.
    EXPECT_EQ(DataFolder::FailingSaves(), (std::vector<std::string>{"a: disk full", "b: read-only"}));
    DataFolder::ReportSave("a", true);
    EXPECT_TRUE(DataFolder::LastSaveFailed());  // b still fails
    DataFolder::ReportSave("b", true);
    EXPECT_FALSE(DataFolder::LastSaveFailed());
    DataFolder::ReportSave("b", false);
    DataFolder::onSaveHealthChanged.Remove(id);
    // true from the first failure of "a", false once "b" has recovered as well, true from the last
    // failure of "b". The other reports left the overall state as it was.
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

// The stores report every save: a folder that turns into a file fails them, its removal heals them.
TEST_F(DataFolderTest, StoresReportTheirSaves) {
    ProgressStore::SetInt("SkorInt", 1);
    ASSERT_TRUE(ProgressStore::Save());
    EXPECT_FALSE(DataFolder::LastSaveFailed());
    // The file must go first, since a folder cannot be created under a name that a file already
    // has.
    fs::remove(ProgressStore::FilePath());
    fs::create_directories(ProgressStore::FilePath() + "/blocker");  // the rename fails
    ProgressStore::SetInt("SkorInt", 2);
    EXPECT_FALSE(ProgressStore::Save());
    EXPECT_TRUE(DataFolder::LastSaveFailed());
    ASSERT_EQ(DataFolder::FailingSaves().size(), 1u);
    // rfind with position 0 tests for a prefix. The reason behind it comes from the system, so its
    // wording is left open.
    EXPECT_EQ(DataFolder::FailingSaves()[0].rfind("progress_store.json: ", 0), 0u);
    fs::remove_all(ProgressStore::FilePath());
    // No value is set in between: the save after the failure has to report its success by itself
    // for the health to recover.
    EXPECT_TRUE(ProgressStore::Save());
    EXPECT_FALSE(DataFolder::LastSaveFailed());
}

}  // namespace
