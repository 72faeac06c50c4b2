/*
 * Puts the two key-value stores through their whole life: set, save, reload, damage, failed save,
 * timed save and a kill in the middle of a save. Both are static classes with their values in
 * memory, so the tests call Reload wherever they want to see what the file holds. Tables of typed
 * entries, run through the Set and ExpectReadsBack templates, serve both stores even though one
 * has types the other lacks. Damaged files are written straight to disk, and the checks look at
 * what is still readable, what was put aside and what was logged. Cases that change the rights of
 * the process or kill it run in a forked child.
 */
#include <signal.h>
#include <sys/stat.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <variant>

#include "engine/store/Files.h"
#include "engine/store/Stores.h"
#include "tests/engine/store/ChildProcess.h"
#include "tests/support/TestWorld.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using store_test::FileNames;
using store_test::RunInChild;
using namespace std::string_literals;

using Value = std::variant<int, float, int64_t, bool, std::string>;
// The variant's active alternative is the type under which the value is stored and must be read
// back.
struct Entry {
    std::string key;
    Value value;
};
// Joins several lambdas into one visitor by inheriting their call operators. Each variant type has
// a lambda of exactly its own type, so a bool goes to the bool one and is not promoted to int.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};

// Sentinel defaults that no table value uses, so "returned the default" is unambiguous.
constexpr int kIntDef = -7777;
// A multiple of a quarter, so it is exact in binary and can be compared bit by bit.
constexpr float kFloatDef = -77.75f;
// Lies outside the range of int, so a value that passed through 32 bits on the way would not
// compare equal.
constexpr int64_t kLongDef = -777777777777;
const std::string kTextDef = "<default>";

// Picks the setter that belongs to the entry's type.
template <class Store>
void Set(const Entry& e) {
    std::visit(Overload{
                   [&](int v) { Store::SetInt(e.key, v); },
                   [&](float v) { Store::SetFloat(e.key, v); },
                   [&](int64_t v) {
                       // Compiled only for a store that has SetLong. For one without it the entry
                       // is skipped in silence and a later HasKey check on it fails, so such
                       // entries must stay out of that store's table.
                       if constexpr (requires { Store::SetLong(e.key, v); }) Store::SetLong(e.key, v);
                   },
                   [&](bool v) {
                       if constexpr (requires { Store::SetBool(e.key, v); }) Store::SetBool(e.key, v);
                   },
                   [&](const std::string& v) { Store::SetString(e.key, v); },
               },
               e.value);
}

// Compares bits, because == would call -0.0 and 0.0 equal and would say that a NaN differs from
// itself.
bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Reads the key with every type: its own gives the value, every other one the default.
template <class Store>
void ExpectReadsBack(const Entry& e) {
    SCOPED_TRACE("key " + e.key);
    const Value& v = e.value;
    EXPECT_TRUE(Store::HasKey(e.key));
    // Types are strict: an int is not handed out as a float, nor a number as text. A read with the
    // wrong type gives the default and not a converted value.
    EXPECT_EQ(Store::GetInt(e.key, kIntDef), std::holds_alternative<int>(v) ? std::get<int>(v) : kIntDef);
    float f = Store::GetFloat(e.key, kFloatDef);
    EXPECT_TRUE(SameFloat(f, std::holds_alternative<float>(v) ? std::get<float>(v) : kFloatDef)) << f;
    EXPECT_EQ(Store::GetString(e.key, kTextDef),
              std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : kTextDef);
    // GetLong stands for both additional types: a store that has it is expected to have GetBool
    // too.
    if constexpr (requires { Store::GetLong(e.key, kLongDef); }) {
        EXPECT_EQ(Store::GetLong(e.key, kLongDef),
                  std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : kLongDef);
        bool isBool = std::holds_alternative<bool>(v);
        // Both defaults, so a bool stored as either value shows through exactly once.
        EXPECT_EQ(Store::GetBool(e.key, false), isBool && std::get<bool>(v));
        // A stored true gives true for both defaults, a stored false gives false for both, and a
        // key of another type gives back each default. The test of isBool comes first because
        // std::get throws when the variant holds something else.
        EXPECT_EQ(Store::GetBool(e.key, true), !isBool || std::get<bool>(v));
    }
}

// Values at the edges of what a file can carry: the limits of int, floats without a plain JSON
// number (NaN and infinity), negative zero, the smallest and largest float, and text with quotes,
// line breaks and a zero byte. The s suffix keeps what follows that zero byte. An empty key is as
// valid as an empty text.
std::vector<Entry> PlainEntries() {
    return {
        {"OyunZorlugu", 2},
        {"CheckPointColliderSirasi", 0},
        {"Negative", INT_MIN},
        {"IntMax", INT_MAX},
        {"AudioVolume", 0.1f},
        {"OyuncuKonumuX", -821.123456f},
        {"NegativeZero", -0.0f},
        {"Smallest", std::numeric_limits<float>::denorm_min()},
        {"Largest", std::numeric_limits<float>::max()},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN()},
        {"MinusInfinity", -std::numeric_limits<float>::infinity()},
        {"ShortTextMisleads", 7.038531e-26f},  // its shortest text read as a double narrows to a neighbour
        {"HicOynamisMi", std::string("Evet")},
        {"Empty", std::string()},
        {"Unicode", std::string("Çağrı şövalye ığdır 日本語 🐉")},
        {"Escapes", "q\" b\\ nl\n tab\t nul\0end"s},
        {"Anahtar ğ/ü:\"ş\"", std::string("key needs no care")},
        {"", std::string("empty key")},
    };
}

std::vector<Entry> ProgressEntries() {
    auto out = PlainEntries();
    // The type is written out for the numbers because it selects the variant's alternative: a bare
    // 0 would become an int entry and LongZero would test nothing new.
    out.insert(out.end(), {
                              {"DungeonState_Magara_EntryTimestamp", int64_t{1'800'000'000}},
                              {"LongMax", std::numeric_limits<int64_t>::max()},
                              {"LongMin", std::numeric_limits<int64_t>::min()},
                              {"LongZero", int64_t{0}},
                              {"Bought", true},
                              {"Shown", false},
                          });
    return out;
}

class StoresTest : public testing_support::TestWorld {
protected:
    static std::string Bytes(const std::string& path) {
        std::string s;
        EXPECT_TRUE(Files::ReadAll(path, s)) << path;
        return s;
    }
    // Goes behind the store's back: a store that is already loaded does not see these bytes before
    // its next Reload.
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Full paths of the kept copies of one store file, recognised by their prefix. FileNames
    // sorts, so two results can be compared directly.
    std::vector<std::string> AsideFiles(const std::string& name) const {
        std::vector<std::string> out;
        for (auto& n : FileNames(dataDir))
            if (n.rfind(name + ".corrupt-", 0) == 0) out.push_back((dataDir / n).string());
        return out;
    }
};

template <class Store>
void RoundTrip(const std::vector<Entry>& entries) {
    // All entries are set before the first is read, so a setter that disturbs another key is
    // noticed as well.
    for (const auto& e : entries) Set<Store>(e);
    for (const auto& e : entries) ExpectReadsBack<Store>(e);  // seen before any save
    ASSERT_TRUE(Store::Save());
    // Drops the values in memory and reads the file, so the second round of checks sees what was
    // really written.
    Store::Reload();
    for (const auto& e : entries) ExpectReadsBack<Store>(e);
    EXPECT_FALSE(Log::Contains("unusable"));
}

TEST_F(StoresTest, PlainValuesReadBackWithTheirTypesAfterReload) { RoundTrip<PlainStore>(PlainEntries()); }
TEST_F(StoresTest, ProgressValuesReadBackWithTheirTypesAfterReload) { RoundTrip<ProgressStore>(ProgressEntries()); }

// A file can only hold valid UTF-8: stray bytes are repaired when set, so the value read before a
// save is the one read after it, and the file stays readable.
TEST_F(StoresTest, TextsThatAreNotUtf8AreRepairedWhenSet) {
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string key, value, stored;
    };
    // Each byte that is not part of a valid sequence gets its own replacement: two for the
    // overlong slash, three for the surrogate, two for the cut sequence. The first literal is
    // split in two because "\xffb" would be read as one hex escape.
    const Case cases[] = {
        {"stray byte", "k1", "a\xff" "b", "a" + fffd + "b"},
        {"overlong slash", "k2", "\xc0\xaf", fffd + fffd},
        {"surrogate", "k3", "\xed\xa0\x80", fffd + fffd + fffd},
        {"cut sequence", "k4", "\xe6\x97", fffd + fffd},
        {"valid four bytes", "k5", "\xf0\x9f\x90\x89", "\xf0\x9f\x90\x89"},
        {"bad key", "key\xfe", "v", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressStore::SetString(c.key, c.value);
        // The lookup uses the unrepaired key and must still find the entry, so keys are repaired
        // in the same way when reading. For "key\xfe" the stored name is "key" followed by the
        // replacement character.
        EXPECT_EQ(ProgressStore::GetString(c.key), c.stored);
    }
    // An ordinary value beside the repaired ones: it would be lost if the file could not be read
    // back.
    ProgressStore::SetInt("Intact", 5);
    ASSERT_TRUE(ProgressStore::Save());
    ProgressStore::Reload();
    EXPECT_FALSE(Log::Contains("unusable"));
    for (const auto& c : cases) EXPECT_EQ(ProgressStore::GetString(c.key), c.stored) << c.name;
    EXPECT_TRUE(ProgressStore::HasKey("key" + fffd));
    EXPECT_EQ(ProgressStore::GetInt("Intact"), 5);
}

// Covers defaults that are passed in and those that are left out, which are 0 for a long and an
// empty text for a string.
TEST_F(StoresTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(ProgressStore::GetInt("SkorInt", 300), 300);
    EXPECT_EQ(ProgressStore::GetFloat("OyuncuCani", 100.f), 100.f);
    EXPECT_EQ(ProgressStore::GetLong("Missing"), 0);
    EXPECT_EQ(ProgressStore::GetBool("Missing", true), true);
    EXPECT_EQ(PlainStore::GetString("Missing"), "");
    EXPECT_FALSE(PlainStore::HasKey("Missing"));
}

// A key has one type at a time. Were the old value still stored under its former type,
// ExpectReadsBack would find 5 through GetInt where it expects the default.
TEST_F(StoresTest, LastSetTypeWinsAndSurvivesReload) {
    ProgressStore::SetInt("Changing", 5);
    ProgressStore::SetString("Changing", "now text");
    PlainStore::SetString("Changing", "text");
    PlainStore::SetFloat("Changing", 2.5f);
    ASSERT_TRUE(ProgressStore::Save());
    ASSERT_TRUE(PlainStore::Save());
    ProgressStore::Reload();
    PlainStore::Reload();
    ExpectReadsBack<ProgressStore>({"Changing", std::string("now text")});
    ExpectReadsBack<PlainStore>({"Changing", 2.5f});
}

TEST_F(StoresTest, DeleteKeyAndDeleteAllReachTheFile) {
    for (const auto& e : ProgressEntries()) Set<ProgressStore>(e);
    PlainStore::SetInt("OyunZorlugu", 1);
    ProgressStore::DeleteKey("Bought");
    // Deleting a key that does not exist is allowed and changes nothing.
    ProgressStore::DeleteKey("NeverThere");
    EXPECT_FALSE(ProgressStore::HasKey("Bought"));
    EXPECT_TRUE(ProgressStore::HasKey("Shown"));
    ASSERT_TRUE(ProgressStore::Save());
    ASSERT_TRUE(PlainStore::Save());
    // "Bought" must be gone from the file as well, or the reload would bring it back.
    ProgressStore::Reload();
    EXPECT_FALSE(ProgressStore::HasKey("Bought"));
    EXPECT_TRUE(ProgressStore::HasKey("Shown"));

    ProgressStore::DeleteAll();
    for (const auto& e : ProgressEntries()) EXPECT_FALSE(ProgressStore::HasKey(e.key)) << e.key;
    ASSERT_TRUE(ProgressStore::Save());
    ProgressStore::Reload();
    // The other store is read again from its own file, so the check covers the disk and not just
    // its memory.
    PlainStore::Reload();
    for (const auto& e : ProgressEntries()) EXPECT_FALSE(ProgressStore::HasKey(e.key)) << e.key;
    EXPECT_EQ(PlainStore::GetInt("OyunZorlugu"), 1);  // the other store is untouched
}

// The file depends on the content and not on the order in which it was set. The second filling
// runs through the table backwards and must give the same bytes. This needs a table without
// repeated keys, since the last value set would win.
TEST_F(StoresTest, SameContentGivesTheSameFile) {
    auto entries = ProgressEntries();
    for (const auto& e : entries) Set<ProgressStore>(e);
    ASSERT_TRUE(ProgressStore::Save());
    const std::string first = Bytes(ProgressStore::FilePath());
    ProgressStore::DeleteAll();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) Set<ProgressStore>(*it);
    ASSERT_TRUE(ProgressStore::Save());
    EXPECT_EQ(Bytes(ProgressStore::FilePath()), first);
}

// A file that is not a JSON object cannot be used at all: it is kept aside byte for byte, logged
// with both names, and the store starts empty; the next save writes a fresh file and leaves the
// kept one alone.
TEST_F(StoresTest, UnusableFileIsKeptAsideAndDefaultsAreUsed) {
    // Gives a real file to cut in half for the "truncated" case. It also leaves "a" in memory, so
    // the checks for "a" below show that a reload forgets old values even when the new file is
    // useless.
    ProgressStore::SetInt("a", 1);
    ProgressStore::SetString("long text", std::string(500, 'x'));
    ASSERT_TRUE(ProgressStore::Save());
    const std::string valid = Bytes(ProgressStore::FilePath());

    struct Case {
        const char* name;
        bool plain;
        std::string bytes;
    };
    // Array and text are valid JSON, but not an object, so they are treated like garbage. The
    // first text is given its length, 11, because it begins with a zero byte.
    const Case cases[] = {
        {"garbage", false, std::string("\x00\xff not json", 11)},
        {"truncated", false, valid.substr(0, valid.size() / 2)},
        {"empty file", false, ""},
        {"array", false, "[1,2,3]"},
        {"text", false, "\"a\""},
        {"plain garbage", true, "{{{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.plain ? PlainStore::kFileName : ProgressStore::kFileName;
        const std::string path = (dataDir / name).string();
        // Several cases use the same store, so the copies of earlier ones are removed first and
        // exactly one is expected afterwards.
        for (auto& old : AsideFiles(name)) fs::remove(old);
        Put(path, c.bytes);
        Log::Clear();
        c.plain ? PlainStore::Reload() : ProgressStore::Reload();

        auto aside = AsideFiles(name);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Bytes(aside[0]), c.bytes);
        // The file was moved and not copied, so the path is free for the next save.
        EXPECT_FALSE(Files::Exists(path));
        EXPECT_TRUE(Log::Contains(path + " is unusable"));
        EXPECT_TRUE(Log::Contains(aside[0]));
        if (c.plain) {
            EXPECT_FALSE(PlainStore::HasKey("a"));
            EXPECT_EQ(PlainStore::GetInt("a", 9), 9);
            PlainStore::SetInt("fresh", 2);
            ASSERT_TRUE(PlainStore::Save());
            PlainStore::Reload();
            EXPECT_EQ(PlainStore::GetInt("fresh"), 2);
        } else {
            EXPECT_FALSE(ProgressStore::HasKey("a"));
            EXPECT_EQ(ProgressStore::GetInt("a", 9), 9);
            ProgressStore::SetInt("fresh", 2);
            ASSERT_TRUE(ProgressStore::Save());
            ProgressStore::Reload();
            EXPECT_EQ(ProgressStore::GetInt("fresh"), 2);
        }
        // The reload after the fresh save found a good file, so no second copy was made and the
        // first was not touched.
        EXPECT_EQ(AsideFiles(name), aside);
        EXPECT_EQ(Bytes(aside[0]), c.bytes);
    }
}

// A file that parses keeps every value it holds readably: only the bad ones are dropped (each
// logged), the original is kept aside once, and the readable rest is written back at once, so the
// next start finds a clean file and keeps no second copy.
TEST_F(StoresTest, OneBadValueCostsOnlyThatValue) {
    struct Case {
        const char* name;
        bool plain;
        std::string bad;  // a group member, or part of one, holding the bad value "a"
    };
    // Out of range means just past the type: 3000000000 is above the int maximum of 2147483647,
    // 9223372036854775808 is one more than the largest long, and 1e300 is beyond the largest
    // float. With two types for one key neither wins; both entries are dropped.
    const Case cases[] = {
        {"group not an object", false, R"("bool": 5)"},
        {"int stored as text", false, R"("int": {"a": "1"})"},
        {"int out of range", false, R"("int": {"a": 3000000000})"},
        {"long out of range", false, R"("long": {"a": 9223372036854775808})"},
        {"float out of range", false, R"("float": {"a": 1e300})"},
        {"unknown float text", false, R"("float": {"a": "fast"})"},
        {"bool as number", false, R"("bool": {"a": 1})"},
        {"key with two types", false, R"("int": {"a": 1}, "long": {"a": 2})"},
        {"unknown group", false, R"("colour": {"a": 1})"},
        {"long in the plain store", true, R"("long": {"a": 1})"},
        {"plain int as float", true, R"("int": {"a": 1.5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.plain ? PlainStore::kFileName : ProgressStore::kFileName;
        const std::string path = (dataDir / name).string();
        for (auto& old : AsideFiles(name)) fs::remove(old);
        // The good values sit in the groups the bad one does not use.
        const std::string bytes =
            std::string("{") + c.bad + R"(, "string": {"HicOynamisMi": "Evet", "OyuncuAdi": "Ash"}})";
        // The second case gives {"int": {"a": "1"}, "string": {"HicOynamisMi": "Evet",
        // "OyuncuAdi": "Ash"}}: valid JSON with one value of the wrong type.
        Put(path, bytes);
        Log::Clear();
        c.plain ? PlainStore::Reload() : ProgressStore::Reload();
        // The default "-" differs from the stored texts, so a lost value cannot pass for a kept
        // one.
        auto get = [&](const char* key) {
            return c.plain ? PlainStore::GetString(key, "-") : ProgressStore::GetString(key, "-");
        };
        auto has = [&](const char* key) { return c.plain ? PlainStore::HasKey(key) : ProgressStore::HasKey(key); };

        EXPECT_EQ(get("HicOynamisMi"), "Evet");
        EXPECT_EQ(get("OyuncuAdi"), "Ash");
        EXPECT_FALSE(has("a"));
        EXPECT_TRUE(Log::Contains("Dropped the"));
        // "is unusable" is the message for a file given up as a whole. It must not appear when
        // single values are dropped.
        EXPECT_FALSE(Log::Contains("is unusable"));
        auto aside = AsideFiles(name);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Bytes(aside[0]), bytes);
        EXPECT_TRUE(Log::Contains(aside[0]));
        // The path holds a file again without a call to Save: the reload itself wrote the
        // remaining values.
        EXPECT_NE(Bytes(path), bytes) << "the clean file is written back";

        // Cleared so that the messages of the first reload do not count. The second reload stands
        // for the next start of the game.
        Log::Clear();
        c.plain ? PlainStore::Reload() : ProgressStore::Reload();
        EXPECT_EQ(get("OyuncuAdi"), "Ash");
        EXPECT_FALSE(Log::Contains("Dropped"));
        EXPECT_EQ(AsideFiles(name), aside);
    }
}

// A FIFO (or a device) in a store's place is refused unopened and kept aside; the boot goes on.
TEST_F(StoresTest, AStoreThatIsNotARegularFileIsKeptAsideUnopened) {
    const std::string path = (dataDir / ProgressStore::kFileName).string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    Log::Clear();
    ProgressStore::Reload();  // would wait for a writer for ever if the FIFO were opened
    EXPECT_TRUE(Log::Contains("not a regular file"));
    auto aside = AsideFiles(ProgressStore::kFileName);
    ASSERT_EQ(aside.size(), 1u);
    // The kept entry is still a FIFO, so it was renamed as it stood and not read and copied.
    struct stat st {};
    ASSERT_EQ(::lstat(aside[0].c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The name is free again, so the store can save and load as usual afterwards.
    ProgressStore::SetInt("SkorInt", 310);
    ASSERT_TRUE(ProgressStore::Save());
    ProgressStore::Reload();
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 310);
}

// When an unusable file cannot even be moved away (the folder is read-only), the store runs on
// defaults and refuses to write over it.
TEST_F(StoresTest, UnusableFileThatCannotBeMovedIsNeverOverwritten) {
    const std::string path = (dataDir / ProgressStore::kFileName).string();
    Put(path, "not json");
    const std::string dir = dataDir.string();
    // Giving up write access cannot be undone within a process, so it happens in a child. The exit
    // codes tell the steps apart: 10 not set up, 11 a value appeared, 12 the save succeeded, 13 no
    // log line.
    int code = RunInChild([&] {
        if (!store_test::LoseWriteAccess(dir)) return 10;
        ProgressStore::Reload();
        if (ProgressStore::HasKey("a")) return 11;
        // Gives the store something to write, so the refusal below is not simply a save with
        // nothing to do.
        ProgressStore::SetInt("a", 1);
        if (ProgressStore::Save()) return 12;
        return Log::Contains("could not be kept aside") ? 0 : 13;
    });
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Bytes(path), "not json");
    // Neither a kept copy nor a temporary file may have appeared beside the old file.
    EXPECT_EQ(FileNames(dataDir), std::vector<std::string>{ProgressStore::kFileName});
}

TEST_F(StoresTest, FailedSaveKeepsChangesForTheNextSave) {
    ProgressStore::SetInt("SkorInt", 450);
    const std::string path = ProgressStore::FilePath();
    fs::create_directories(path + "/blocker");  // a folder in the file's place: the rename fails
    Log::Clear();
    EXPECT_FALSE(ProgressStore::Save());
    EXPECT_TRUE(Log::Contains("[ProgressStore] Could not save " + path));
    fs::remove_all(path);

    // The failed save must leave the change marked as unsaved. Otherwise this notice would write
    // nothing, and the reload below would give 0 where 450 is expected.
    rt().SendApplicationPause(true);  // only saves a store with unsaved changes
    ProgressStore::Reload();
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 450);
}

// Leaving the game (pause, lost focus, quit) writes both stores; coming back writes neither.
TEST_F(StoresTest, ApplicationNoticesSaveBothStores) {
    struct Case {
        const char* name;
        std::function<void()> notice;
        bool saves;
    };
    const Case cases[] = {
        {"pause", [this] { rt().SendApplicationPause(true); }, true},
        {"resume", [this] { rt().SendApplicationPause(false); }, false},
        {"focus lost", [this] { rt().SendApplicationFocus(false); }, true},
        {"focus gained", [this] { rt().SendApplicationFocus(true); }, false},
        {"quit", [this] { rt().SendApplicationQuit(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(PlainStore::FilePath());
        fs::remove(ProgressStore::FilePath());
        // With the files gone, the reload empties both stores, so values saved by the case before
        // cannot make this one pass.
        PlainStore::Reload();
        ProgressStore::Reload();
        PlainStore::SetFloat("AudioVolume", 0.25f);
        ProgressStore::SetInt("OyuncuTecrubesi", 42);
        c.notice();
        EXPECT_EQ(Files::Exists(PlainStore::FilePath()), c.saves);
        EXPECT_EQ(Files::Exists(ProgressStore::FilePath()), c.saves);
        // Throws away what was not written. After "resume" the volume is back at 0, after "pause"
        // it is still 0.25.
        PlainStore::Reload();
        ProgressStore::Reload();
        EXPECT_EQ(PlainStore::GetFloat("AudioVolume"), c.saves ? 0.25f : 0.f);
        EXPECT_EQ(ProgressStore::GetInt("OyuncuTecrubesi"), c.saves ? 42 : 0);
    }
}

TEST_F(StoresTest, UnsavedChangesReachTheDiskEveryFiveSecondsOfRealTime) {
    const std::string path = ProgressStore::FilePath();
    // Reads the file directly, since the store would answer from memory. -1 stands for a missing
    // file as well as for a missing key.
    auto onDisk = [&] {
        std::string s;
        if (!Files::ReadAll(path, s)) return -1;
        return nlohmann::json::parse(s)["int"].value("KirilanKutuMiktari", -1);
    };
    Time::timeScale = 0.f;  // a paused game still saves: the interval is real time
    ProgressStore::SetInt("KirilanKutuMiktari", 1);
    // 4.9 s is just short of the interval; the next 0.2 s brings it to 5.1 s.
    RunFor(4.9);
    EXPECT_EQ(onDisk(), -1);
    RunFor(0.2);
    EXPECT_EQ(onDisk(), 1);

    ProgressStore::SetInt("KirilanKutuMiktari", 2);
    // 9.9 s since the start, just before the second interval ends; the following 0.3 s makes it
    // 10.2 s.
    RunFor(4.8);
    EXPECT_EQ(onDisk(), 1);
    RunFor(0.3);
    EXPECT_EQ(onDisk(), 2);

    // A runtime reset restarts the clock but neither drops the change nor stops the saving.
    ProgressStore::SetInt("KirilanKutuMiktari", 3);
    rt().Reset();
    EXPECT_EQ(ProgressStore::GetInt("KirilanKutuMiktari"), 3);
    // A whole interval after the reset, because the clock began again there.
    RunFor(5.1);
    EXPECT_EQ(onDisk(), 3);
}

// A process killed at any moment of a save leaves the last whole file, never a torn one.
TEST_F(StoresTest, KilledWhileSavingLeavesAWholeFile) {
    // The seed is fixed, so the delays are the same from run to run with the same library, though
    // where in a save the kill lands still varies.
    std::mt19937 rng(20270115);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    const std::string path = ProgressStore::FilePath();
    // The rounds build on each other: each child loads the file left by the one before and counts
    // on from there.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFd[0]);
            ProgressStore::Reload();
            int start = ProgressStore::GetInt("count");
            // Has no end condition: the child leaves by _exit when something fails, or by the
            // parent's kill.
            for (int i = start;; ++i) {
                // Text and count are both set before the save, so every whole file with count n
                // holds exactly the keys k0 to k(n-1). The checks below rely on this.
                ProgressStore::SetString("k" + std::to_string(i), std::string(64 + i % 64, static_cast<char>('a' + i % 26)));
                ProgressStore::SetInt("count", i + 1);
                if (!ProgressStore::Save()) ::_exit(3);
                // Tells the parent that one save is complete. Before that there might be no file
                // at all in the first round, and the kill would prove nothing.
                if (i == start) {
                    char one = 1;
                    if (::write(pipeFd[1], &one, 1) != 1) ::_exit(4);
                }
            }
        }
        ::close(pipeFd[1]);
        // The parent has closed its own writing end above. If the child dies early the read then
        // returns 0 and the test fails, where it would otherwise wait for ever.
        char got = 0;
        ASSERT_EQ(::read(pipeFd[0], &got, 1), 1) << "the child never saved";
        ::close(pipeFd[0]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Ended by a signal means the child was still saving. Had it left with 3 or 4 after a
        // failure of its own, the round would not count.
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text;
        ASSERT_TRUE(Files::ReadAll(path, text));
        // The last argument turns exceptions off, so a torn file gives a discarded value and a
        // clear message with its size.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "torn file of " << text.size() << " bytes";
        const int count = doc["int"]["count"].get<int>();
        ASSERT_GE(count, 1);
        // A count of 3 needs exactly k0, k1 and k2. Another number would mean the file mixes two
        // saves.
        EXPECT_EQ(doc["string"].size(), static_cast<size_t>(count));  // k0..k(count-1), nothing else

        Log::Clear();
        // The store itself must accept the file as well, with the same count and the last key that
        // belongs to it.
        ProgressStore::Reload();
        EXPECT_FALSE(Log::Contains("unusable"));
        EXPECT_EQ(ProgressStore::GetInt("count"), count);
        EXPECT_TRUE(ProgressStore::HasKey("k" + std::to_string(count - 1)));
        EXPECT_FALSE(ProgressStore::HasKey("k" + std::to_string(count)));
    }
    // No round made the store put a file aside. Temporary files of the killed children may remain
    // and are not checked here.
    EXPECT_TRUE(AsideFiles(ProgressStore::kFileName).empty());
}

}  // namespace
