/*
 * Checks the file primitives: atomic writing, reading, putting a bad file aside, and removing.
 * Success is judged by the bytes on disk and by the listing of the folder, so a left-over
 * temporary file fails a test even when the content is right. Failures must also leave the old
 * file untouched, give an error text and write a log line. Conditions that would spoil the test
 * process itself, such as lost write access or a file size limit, are set up in a forked child,
 * which answers through its exit code.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/store/Files.h"
#include "tests/engine/store/ChildProcess.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using store_test::FileNames;
using store_test::RunInChild;

class FilesTest : public testing_support::TestWorld {
protected:
    std::string PathOf(const std::string& name) const { return (dataDir / name).string(); }
    // A failed read marks the test as failed and carries on with what ReadAll left, which is an
    // empty string.
    static std::string Bytes(const std::string& path) {
        std::string s;
        EXPECT_TRUE(Files::ReadAll(path, s)) << path;
        return s;
    }
    // Writes with a plain stream and not with Files, so the starting state does not depend on the
    // code under test.
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// All cases write to the same path, so each one replaces the result of the case before it.
TEST_F(FilesTest, WriteAtomicReplacesContentAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The order counts: "tiny" comes after 3 MiB, so a write that did not cut the old content off
    // would leave a long tail. The binary text is built with its length, 6, because without it the
    // string would end at the zero byte and hold just "a".
    const Case cases[] = {
        {"empty", ""},
        {"binary", std::string("a\0b\xff\n\r", 6)},
        {"large", std::string(3 << 20, 'z')},
        {"small after large", "tiny"},
    };
    const std::string path = PathOf("save.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that a success empties the error text and does not merely
        // leave it alone.
        std::string error = "stale";
        ASSERT_TRUE(Files::WriteAtomic(path, c.bytes, &error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(Bytes(path), c.bytes);
        EXPECT_EQ(FileNames(dataDir), std::vector<std::string>{"save.dat"});
    }
}

// The output is emptied on failure too, so a caller that ignores the result does not go on with
// old content. A folder needs its own check, since opening one for reading can succeed on POSIX
// systems.
TEST_F(FilesTest, ReadAllFailsForMissingFilesAndFolders) {
    std::string out = "old";
    EXPECT_FALSE(Files::ReadAll(PathOf("missing"), out));
    EXPECT_EQ(out, "");
    out = "old";
    EXPECT_FALSE(Files::ReadAll(dataDir.string(), out));
    EXPECT_EQ(out, "");
}

// Failures this process can provoke itself: the old file (if any) and the folder stay as they were.
TEST_F(FilesTest, WriteAtomicFailureChangesNothing) {
    Put(PathOf("plain"), "x");
    fs::create_directories(dataDir / "dir.json" / "inner");
    Put(PathOf("dir.json/inner/keep"), "keep");
    struct Case {
        const char* name;
        std::string path;
    };
    // Each path fails for another reason: no folder to write in, a file where a folder is needed,
    // a folder in the target's place, and a path ending in a slash, which names no file.
    const Case cases[] = {
        {"folder missing", PathOf("nope/a.json")},
        {"parent is a file", PathOf("plain/a.json")},
        {"target is a folder", PathOf("dir.json")},
        {"no file name", PathOf("") + "/"},
    };
    const auto before = FileNames(dataDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the line found below was written by this case's failure.
        Log::Clear();
        std::string error;
        EXPECT_FALSE(Files::WriteAtomic(c.path, "new", &error));
        EXPECT_NE(error, "");
        EXPECT_TRUE(Log::Contains("[Files] Could not write " + c.path));
        // A temporary file left in the data folder would appear here as an additional name.
        EXPECT_EQ(FileNames(dataDir), before);
        EXPECT_EQ(Bytes(PathOf("plain")), "x");
        EXPECT_EQ(Bytes(PathOf("dir.json/inner/keep")), "keep");
    }
}

// A folder the process may not write to, and a disk that fills up mid-write (a file size limit
// behaves the same for the writer): false, the old bytes stay, no temporary file is left behind.
TEST_F(FilesTest, WriteAtomicKeepsOldFileWhenTheWriteCannotHappen) {
    struct Case {
        const char* name;
        // Returns false when the condition could not be set up; the child then exits with 10,
        // which keeps a useless environment apart from a wrong result.
        std::function<bool(const std::string& dir)> provoke;  // runs in the child
    };
    const Case cases[] = {
        {"folder not writable", [](const std::string& dir) { return store_test::LoseWriteAccess(dir); }},
        {"disk full",
         [](const std::string&) {
             ::signal(SIGXFSZ, SIG_IGN);
             // With SIGXFSZ ignored, as above, a write past the limit returns an error; by default
             // the signal would end the child before WriteAtomic could clean up.
             struct rlimit lim{};
             ::getrlimit(RLIMIT_FSIZE, &lim);
             // Lowers the soft limit alone. The new content is 64 KiB, so writing can begin and
             // then stops at 4096 bytes, as on a disk that fills up.
             lim.rlim_cur = 4096;
             return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
         }},
    };
    const std::string dir = dataDir.string();
    const std::string path = PathOf("quest_data.sav");
    const std::string old(10000, 'o');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Files::WriteAtomic(path, old));
        // Test failures recorded in a child do not reach the parent, so each step has its own exit
        // code: 10 not set up, 11 the write succeeded, 12 no error text, 13 no log line, 0 as
        // expected.
        int code = RunInChild([&] {
            if (!c.provoke(dir)) return 10;
            std::string error;
            if (Files::WriteAtomic(path, std::string(64 << 10, 'n'), &error)) return 11;
            if (error.empty()) return 12;
            return Log::Contains("[Files] Could not write " + path) ? 0 : 13;
        });
        ::chmod(dir.c_str(), 0755);
        // The child's chmod changed the folder itself and not just its own view, so the mode is
        // put back above before anything else is done in the folder.
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Bytes(path), old);
        EXPECT_EQ(FileNames(dataDir), std::vector<std::string>{"quest_data.sav"});
    }
}

TEST_F(FilesTest, MoveAsideNeverReplacesAnEarlierKeptFile) {
    const std::string path = PathOf("progress_store.json");
    // The clock is fixed at 2027-01-15 08:00:00 UTC, so every move lands on the same second.
    const std::string base = path + ".corrupt-20270115-080000";
    Put(base + "-1", "kept by hand");  // a taken name in the middle of the sequence
    // The first move takes the bare name. The second finds that and "-1" taken and gets "-2", the
    // third gets "-3".
    const std::vector<std::string> expected = {base, base + "-2", base + "-3"};
    for (size_t i = 0; i < expected.size(); ++i) {
        Put(path, "bad " + std::to_string(i));
        EXPECT_EQ(Files::MoveAside(path), expected[i]);
        EXPECT_FALSE(Files::Exists(path));
    }
    // Read after all the moves, so a later one that replaced an earlier kept file would be
    // noticed.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Bytes(expected[i]), "bad " + std::to_string(i));
    EXPECT_EQ(Bytes(base + "-1"), "kept by hand");

    Log::Clear();
    // With nothing to move the result is an empty name, and the log says which path was meant.
    EXPECT_EQ(Files::MoveAside(PathOf("missing")), "");
    EXPECT_TRUE(Log::Contains(PathOf("missing")));
}

// A copy kept aside leaves the original where it is and takes the next free name.
TEST_F(FilesTest, CopyAsideKeepsTheBytesAndTheOriginal) {
    const std::string path = PathOf("progress_store.json");
    const std::string base = path + ".corrupt-20270115-080000";
    Put(path, "original");
    EXPECT_EQ(Files::CopyAside(path, "original"), base);
    // The bytes written are those passed in, not those in the file: the copy holds "second" while
    // the file still reads "original".
    EXPECT_EQ(Files::CopyAside(path, "second"), base + "-1");
    EXPECT_EQ(Bytes(path), "original");
    EXPECT_EQ(Bytes(base), "original");
    EXPECT_EQ(Bytes(base + "-1"), "second");
    EXPECT_EQ(FileNames(dataDir),
              (std::vector<std::string>{"progress_store.json", base.substr(dataDir.string().size() + 1),
                                        base.substr(dataDir.string().size() + 1) + "-1"}));
}

// A FIFO or a device is never opened for reading: the read would wait for a writer for ever.
TEST_F(FilesTest, ReadAllRefusesWhatIsNotARegularFile) {
    const std::string fifo = PathOf("progress_store.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string path;
    };
    // The device would be as bad as the FIFO if opened: /dev/zero delivers bytes without end, so
    // reading it to the end would not return.
    for (const Case& c : {Case{"fifo", fifo}, Case{"device", "/dev/zero"}, Case{"folder", dataDir.string()}}) {
        SCOPED_TRACE(c.name);
        std::string out = "old";
        EXPECT_FALSE(Files::IsRegularFile(c.path));
        EXPECT_FALSE(Files::ReadAll(c.path, out));
        EXPECT_EQ(out, "");
    }
    Put(PathOf("real"), "x");
    EXPECT_TRUE(Files::IsRegularFile(PathOf("real")));
}

// The result tells whether the path is free afterwards, not whether something was deleted. A
// missing file therefore counts as success, while a folder with content is refused and kept.
TEST_F(FilesTest, RemoveReportsWhetherThePathIsGone) {
    Put(PathOf("file"), "x");
    fs::create_directories(dataDir / "full");
    Put(PathOf("full/x"), "x");
    struct Case {
        const char* name;
        std::string path;
        bool result;
        bool gone;
    };
    const Case cases[] = {
        {"existing file", PathOf("file"), true, true},
        {"missing file", PathOf("missing"), true, true},
        {"folder with files", PathOf("full"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files::Remove(c.path), c.result);
        EXPECT_EQ(!Files::Exists(c.path), c.gone);
    }
}

}  // namespace
