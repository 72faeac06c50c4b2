// The runner as a player or a script author meets it: the built executable, run from the command
// line against the real content, with bad input, a folder in use, a folder it cannot write and a
// folder it shares with other files.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/DataFolder.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunnerTest : public testing_support::TestWorld {
protected:
    void TearDown() override {
        engine::DataFolder::Unlock();
        TestWorld::TearDown();
    }
    Outcome Start(const std::vector<std::string>& args) {
        const fs::path out = dataDir / "runner.out", err = dataDir / "runner.err";
        pid_t pid = ::fork();
        if (pid == 0) {
            int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            std::vector<char*> argv{const_cast<char*>(ASHGROVE_RUNNER)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(ASHGROVE_RUNNER, argv.data());
            ::_exit(127);
        }
        Outcome r;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    fs::path Folder(const std::string& name) {
        fs::path p = dataDir / name;
        fs::create_directories(p);
        return p;
    }
    std::string Script(const std::string& name, const std::string& text) {
        const fs::path p = dataDir / name;
        std::ofstream(p) << text;
        return p.string();
    }
};

const char* kToRealm1 =
    "wait 6\nexpect scene MainMenu\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\n"
    "wait 4\nexpect scene Realm1\n";

// Every bad value is refused before anything runs, with the flag and the value named.
TEST_F(RunnerTest, BadFlagsAreRefused) {
    const std::string folder = Folder("a-folder").string();
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--seconds", "abc"}, "--seconds abc"},
        {{"--seconds", "-5"}, "--seconds -5"},
        {{"--seconds", "inf"}, "--seconds inf"},
        {{"--seconds", "nan"}, "--seconds nan"},
        {{"--seconds", "1e9"}, "--seconds 1e9"},
        {{"--seconds", "5s"}, "--seconds 5s"},
        {{"--seed", "abc"}, "--seed abc"},
        {{"--seed", "-1"}, "--seed -1"},
        {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--script", folder}, folder},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--start-scene", "Atlantis"}, "--start-scene Atlantis: no scene of that name in the build list"},
        {{"--start-scene"}, "--start-scene needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::vector<std::string> args = {"--headless", "--data-dir", Folder("data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = Start(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dataDir / "data" / "plain_store.json")) << "nothing ran";
    }
}

// A script is checked whole before the game boots: the first bad line is named, nothing runs.
TEST_F(RunnerTest, BadScriptLinesAreRefused) {
    struct Case {
        std::string text, said;
    };
    const std::vector<Case> cases = {
        {"wait 1\nwait abc\n", "script line 2: wait abc"},
        {"wait -1\n", "script line 1: wait -1"},
        {"wait 1e9\n", "script line 1: wait 1e9"},
        {"wait 20000000\nwait 20000000\n", "script line 2: the script runs past the frame counter"},
        {"axis Nope 0 1 1\n", "script line 1: axis: unknown control Nope"},
        {"axis Joystick 0 1\n", "script line 1: axis needs"},
        {"axis Joystick 0 1 inf\n", "script line 1: axis inf"},
        {"hold Joystick 0 x\n", "script line 1: hold: x is not an axis value"},
        {"release Stick\n", "script line 1: release: unknown control Stick"},
        {"tap 5\n", "script line 1: tap needs a screen point"},
        {"key NoSuchKey\n", "script line 1: key: unknown key NoSuchKey"},
        {"click\n", "script line 1: click needs a label"},
        {"expect colour red\n", "script line 1: expect needs scene, text, log, file or dump"},
        {"expect text\n", "script line 1: expect text needs what to look for"},
        {"# a comment\n\njump 3\n", "script line 3: unknown command jump"},
        {"clock yesterday\n", "script line 1: clock needs a time"},
        {"down 1 2 -3\n", "script line 1: down: a finger id"},
        {"walk 3 4\n", "script line 1: walk needs a ground point and a number of seconds"},
        {"walk north 4 2\n", "script line 1: walk: north is not a coordinate"},
        {"hunt\n", "script line 1: hunt needs a number of seconds"},
        {"pick -2\n", "script line 1: pick -2"},
        {"plain Tut_HealthShown yes\n", "script line 1: plain needs a key and a whole number"},
        {"plain Tut_HealthShown\n", "script line 1: plain needs a key and a whole number"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::string script = Script("bad" + std::to_string(i) + ".script", cases[i].text);
        Outcome r = Start({"--headless", "--data-dir", Folder("data").string(), "--script", script});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(cases[i].said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(script), std::string::npos) << r.err;
    }
}

// --fresh deletes what the game wrote and nothing else, even in a folder full of other things.
TEST_F(RunnerTest, FreshKeepsEveryFileThatIsNotTheGames) {
    const fs::path d = Folder("Documents");
    std::ofstream(d / "notes.txt") << "my notes";
    fs::create_directories(d / "Photos");
    std::ofstream(d / "Photos" / "cat.jpg") << "meow";
    std::ofstream(d / "progress_store.json") << R"({"int": {"SkorInt": 999999}})";
    std::ofstream(d / "progress_store.json.corrupt-20270101-000000") << "old";
    std::ofstream(d / "AshgroveGame.db") << "not a database";
    std::ofstream(d / "quest_data.sav") << "x";

    Outcome r = Start({"--headless", "--data-dir", d.string(), "--fresh", "--seconds", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(d / "notes.txt"), "my notes");
    EXPECT_EQ(Slurp(d / "Photos" / "cat.jpg"), "meow");
    EXPECT_FALSE(fs::exists(d / "progress_store.json.corrupt-20270101-000000"));
    EXPECT_FALSE(fs::exists(d / "quest_data.sav"));
    EXPECT_EQ(Slurp(d / "progress_store.json").find("999999"), std::string::npos);
    EXPECT_NE(Slurp(d / "AshgroveGame.db"), "not a database");
}

// A second copy of the game on a folder in use is refused, names the folder and touches nothing;
// once the folder is free again it starts.
TEST_F(RunnerTest, ASecondInstanceIsRefused) {
    const fs::path d = Folder("saves");
    std::ofstream(d / "progress_store.json") << R"({"int": {"SkorInt": 4321}})";
    std::string why;
    ASSERT_EQ(engine::DataFolder::Lock(d.string(), why), engine::DataFolder::LockResult::Held) << why;

    Outcome r = Start({"--headless", "--data-dir", d.string(), "--fresh", "--seconds", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(d.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    EXPECT_NE(Slurp(d / "progress_store.json").find("4321"), std::string::npos) << "--fresh did not run";

    engine::DataFolder::Unlock();
    r = Start({"--headless", "--data-dir", d.string(), "--seconds", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A folder the game cannot write: the player is told in the game and the run ends non-zero.
TEST_F(RunnerTest, AFolderThatCannotBeWrittenIsTold) {
    const fs::path notAFolder = dataDir / "file";
    std::ofstream(notAFolder) << "a file where the folder should be";
    // The toast shows as the realm's HUD comes up, the saves having failed since the menu.
    const std::string script =
        Script("realm.script", std::string(kToRealm1) + "expect dump Progress cannot be saved!\nwait 5\n");
    Outcome r = Start({"--headless", "--data-dir", notAFolder.string(), "--script", script});
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.err.find("the last save failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
}

// The temporary file of a save cut short by a kill is gone at the next start; others' files stay.
TEST_F(RunnerTest, AnInterruptedSavesTemporaryFileIsRemovedAtStart) {
    const fs::path d = Folder("saves");
    const fs::path stale = d / "progress_store.json.tmp-999999-0";
    std::ofstream(stale) << "half a save";
    std::ofstream(d / "backup.tmp-1") << "mine";
    struct utimbuf old {};
    old.actime = old.modtime = std::time(nullptr) - 120;
    ASSERT_EQ(::utime(stale.c_str(), &old), 0);

    Outcome r = Start({"--headless", "--data-dir", d.string(), "--seconds", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(d / "backup.tmp-1"));
}

}  // namespace
