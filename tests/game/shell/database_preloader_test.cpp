/*
 * Tests how the two packaged databases reach the player's data folder and how stored player data
 * is wiped. The fixture writes two packaged files into a temporary folder; Start() then creates a
 * preloader and pumps until the static ready flag is up. A call to rt().Reset() between two starts
 * plays the part of closing the game. The flag has to be down again after it, or the next Start()
 * would return before anything was copied.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "game/shell/PlayerDataManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;

// Fills the string from a simple multiplying generator, so the same seed gives the same bytes on
// every run and a failure can be repeated. The unsigned arithmetic wraps by definition. For seed
// '1', which is 49, the first step leaves x = 2532651798, and bits 16 to 23 of it give the byte
// 245.
std::string Bytes(char seed, size_t n) {
    std::string s(n, '\0');
    unsigned x = static_cast<unsigned char>(seed);
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

std::string Read(const std::string& path) {
    std::string out;
    engine::Files::ReadAll(path, out);
    return out;
}

// The stream is a temporary, so the file is written out and closed by the end of the statement and
// can be read straight away.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class DatabasePreloaderTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        assetsDir = testing_support::MakeTempDir("ashgrove-assets");
        // Has to be set before a preloader is created, because it works out its paths at creation.
        engine::Paths::SetPackagedAssets(assetsDir.string());
        WriteFile(Packaged(1), first);
        WriteFile(Packaged(2), second);
    }
    void TearDown() override {
        TestWorld::TearDown();
        engine::Paths::SetPackagedAssets("");
        std::error_code ec;
        fs::remove_all(assetsDir, ec);
    }
    std::string Packaged(int n) const { return (assetsDir / (n == 1 ? "AshgroveGame.db" : "AshgroveGame2.db")).string(); }
    std::string Copy(int n) const {
        return engine::Paths::PersistentData() + (n == 1 ? "/AshgroveGame.db" : "/AshgroveGame2.db");
    }

    // One start of the game: the preloader is created with its scene and runs until it is ready.
    VeritabaniOnyukleyici* Start() {
        auto* p = engine::Object::Create("Preloader")->AddComponent<VeritabaniOnyukleyici>();
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a
        // timeout the test goes on and its own checks fail too.
        EXPECT_TRUE(shell_test::PumpUntil([] { return VeritabaniOnyukleyici::isDatabaseReady; }));
        return p;
    }
    // Matches by the start of the name, so besides the two databases it also finds leftovers such
    // as a name with a suffix added.
    std::vector<std::string> DatabaseFilesInDataDir() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(engine::Paths::PersistentData()))
            if (e.path().filename().string().rfind("AshgroveGame", 0) == 0) out.push_back(e.path().filename().string());
        return out;
    }

    fs::path assetsDir;
    // Both sizes lie well above the 16 KiB limit that a test below sets, so neither file can be
    // written whole under it.
    const std::string first = Bytes('1', 64 * 1024);
    const std::string second = Bytes('2', 48 * 1024);
};

// SIZE_MAX stands for "not found". It is larger than any real index, so a missing line cannot pass
// as the smaller side of a comparison.
size_t LogIndex(const std::string& fragment) {
    const auto& entries = engine::Log::Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text.find(fragment) != std::string::npos) return i;
    return SIZE_MAX;
}

TEST_F(DatabasePreloaderTest, FirstStartCopiesBothThenRaisesTheFlag) {
    auto* p = engine::Object::Create("Preloader")->AddComponent<VeritabaniOnyukleyici>();
    EXPECT_EQ(p->persistentDataPathAndFile, Copy(1));
    EXPECT_EQ(p->streamingAssetsPathAndFile2, Packaged(2));
    bool flagBeforeBoth = false;
    // The condition is evaluated again and again while the world runs, so it catches the flag
    // going up before both files exist. Checking only at the end would miss that.
    ASSERT_TRUE(shell_test::PumpUntil([&] {
        if (VeritabaniOnyukleyici::isDatabaseReady && !(engine::Files::Exists(Copy(1)) && engine::Files::Exists(Copy(2))))
            flagBeforeBoth = true;
        return VeritabaniOnyukleyici::isDatabaseReady;
    }));
    EXPECT_FALSE(flagBeforeBoth);
    EXPECT_EQ(Read(Copy(1)), first);
    EXPECT_EQ(Read(Copy(2)), second);

    size_t copy1 = LogIndex("Copying database from " + Packaged(1) + " to " + Copy(1));
    size_t done1 = LogIndex("Veritabanı başarıyla kopyalandı: " + Copy(1));
    size_t copy2 = LogIndex("Copying database from " + Packaged(2) + " to " + Copy(2));
    size_t ready = LogIndex("<color=green>Database initialization complete!</color>");
    // This one check covers all four lines: with "ready" found, the chain copy1 < done1 < copy2 <
    // ready leaves no room for SIZE_MAX in the others.
    ASSERT_NE(ready, SIZE_MAX);
    EXPECT_LT(copy1, done1);
    EXPECT_LT(done1, copy2);
    EXPECT_LT(copy2, ready);
}

TEST_F(DatabasePreloaderTest, AnExistingCopyIsNeverOverwritten) {
    struct Case {
        const char* name;
        bool firstExists, secondExists;
    };
    const std::vector<Case> cases = {
        {"both there", true, true}, {"only the second missing", true, false}, {"only the first missing", false, true}};
    // Differs from the packaged bytes, so an overwritten copy would show up in the comparison.
    const std::string playerStates = "quest states of the player";
    for (const auto& c : cases) {
        engine::Files::Remove(Copy(1));
        engine::Files::Remove(Copy(2));
        if (c.firstExists) WriteFile(Copy(1), playerStates);
        if (c.secondExists) WriteFile(Copy(2), playerStates);
        engine::Log::Clear();
        Start();
        EXPECT_EQ(Read(Copy(1)), c.firstExists ? playerStates : first) << c.name;
        EXPECT_EQ(Read(Copy(2)), c.secondExists ? playerStates : second) << c.name;
        // One copy is expected for each missing file. With only the second missing that is 0 + 1 =
        // 1, and with both there it is 0.
        EXPECT_EQ(engine::Log::Count("Copying database from"), (c.firstExists ? 0 : 1) + (c.secondExists ? 0 : 1))
            << c.name;
        rt().Reset();
    }
}

TEST_F(DatabasePreloaderTest, AWriteCutShortLeavesNoFileAndIsTriedAgainAtTheNextStart) {
    // The file-size limit stops the write part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Lowers only the soft limit. The hard limit stays as it was, so the old value can be put back
    // without special rights.
    limited.rlim_cur = 16 * 1024;
    // By default SIGXFSZ ends the process. With the signal ignored, the write that goes over the
    // limit returns an error, which the preloader has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Start();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the signal handler apply to the whole process, so both are put back before the
    // checks and the second start.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(VeritabaniOnyukleyici::isDatabaseReady) << "the flag is raised all the same";
    EXPECT_TRUE(DatabaseFilesInDataDir().empty()) << "neither a part of a copy nor a temporary file is left";
    // Two errors mean that the failure of the first copy did not keep the second from being tried.
    EXPECT_EQ(engine::Log::Count("Veritabanı yazma hatası: "), 2);

    rt().Reset();
    Start();
    EXPECT_EQ(Read(Copy(1)), first);
    EXPECT_EQ(Read(Copy(2)), second);
}

TEST_F(DatabasePreloaderTest, AMissingPackagedFileIsLoggedAndTheOtherStillCopied) {
    engine::Files::Remove(Packaged(1));
    // Start() also checks that the flag is raised, so a missing packaged file must not hold up the
    // game.
    Start();
    EXPECT_TRUE(engine::Log::Contains("Veritabanı kopyalama hatası (" + Packaged(1) + "): "));
    EXPECT_FALSE(engine::Files::Exists(Copy(1)));
    EXPECT_EQ(Read(Copy(2)), second);
}

TEST_F(DatabasePreloaderTest, WipingTheFirstCopyBringsAFreshOneAtTheNextStart) {
    // "result" is the returned value and "gone" the state on disk, and they can differ: inside the
    // editor the call reports success but leaves the file in place. A file that was never there
    // counts as success too.
    struct Case {
        const char* name;
        bool present, editor, blocked;
        bool result, gone;
    };
    const std::vector<Case> cases = {
        {"absent", false, false, false, true, true},
        {"on a device", true, false, false, true, true},
        {"inside the editor", true, true, false, true, false},
        {"cannot be deleted", false, false, true, false, false},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        fs::remove_all(Copy(1), ec);
        if (c.present) WriteFile(Copy(1), "old states");
        if (c.blocked) {  // a folder with content where the file should be: the delete fails
            fs::create_directories(Copy(1) + "/inside");
        }
        engine::Application::isEditor = c.editor;
        EXPECT_EQ(PlayerDataManager::SilTumVeriTabaniVerileri(), c.result) << c.name;
        // isEditor is static, so it is switched back at once and cannot affect the later cases or
        // the starts below.
        engine::Application::isEditor = false;
        EXPECT_EQ(!fs::exists(Copy(1)), c.gone) << c.name;
        // Also clears away the folder of the blocked case, which would otherwise stand in the way
        // of the copy made below.
        fs::remove_all(Copy(1), ec);
    }

    Start();
    // Replaces the copied bytes, so the last check can tell a fresh copy from one that was never
    // wiped.
    WriteFile(Copy(1), "progressed states");
    ASSERT_TRUE(PlayerDataManager::SilTumVeriTabaniVerileri());
    rt().Reset();
    Start();
    EXPECT_EQ(Read(Copy(1)), first);
}

TEST_F(DatabasePreloaderTest, WipingThePreferencesEmptiesBothStores) {
    // One key goes into each store, so a wipe that reached only one of them would fail.
    engine::PlainStore::SetString("DilSecenegi", "TURKISH");
    engine::ProgressStore::SetInt("SkorInt", 5000);
    PlayerDataManager::SilTumPlayerPreferences();
    EXPECT_FALSE(engine::PlainStore::HasKey("DilSecenegi"));
    EXPECT_FALSE(engine::ProgressStore::HasKey("SkorInt"));
}

}  // namespace
