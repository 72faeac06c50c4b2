// Checks the shipped data the game reads but never writes: the 24 language
// resources and the two quest databases built from content/db at build time.
// The line splitter here is deliberately tiny and separate from the game's own
// table loader, so a fault in one does not hide a fault in the other.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- locations

fs::path ContentDir() {
    // An environment variable that is set but empty counts as unset, since the test on *dir looks
    // at its first character. Otherwise the directory compiled in through ASHGROVE_SOURCE_DIR is
    // used, and without that a relative path, which only works when the tests start in the
    // directory that holds content.
    if (const char* dir = std::getenv("ASHGROVE_CONTENT_DIR"); dir && *dir) return dir;
#ifdef ASHGROVE_SOURCE_DIR
    return fs::path(ASHGROVE_SOURCE_DIR) / "content";
#else
    return "content";
#endif
}

// Locates the built files, as opposed to the authored ones under ContentDir(): the two quest
// databases and the quest defaults asset are opened from here. The order of choice is the same as
// in ContentDir().
fs::path AssetsDir() {
    if (const char* dir = std::getenv("ASHGROVE_ASSETS_DIR"); dir && *dir) return dir;
#ifdef ASHGROVE_BUILD_ASSETS_DIR
    return ASHGROVE_BUILD_ASSETS_DIR;
#else
    return "assets";
#endif
}

// Each name is the stem of a file, so "GERMAN" is read from Resources/Localization/GERMAN.txt. The
// spelling and case must match the file name, and a language left out of this list is not checked
// by the tests that loop over it.
const std::vector<std::string> kLanguages = {
    "ENGLISH", "TURKISH",  "GERMAN", "FRENCH",    "SPANISH",  "ITALIAN",    "PORTUGUESE", "RUSSIAN",
    "CHINESE", "JAPANESE", "KOREAN", "ARABIC",    "HINDI",    "INDONESIAN", "POLISH",     "UKRAINIAN",
    "CZECH",   "SWEDISH",  "DANISH", "NORWEGIAN", "FILIPINO", "URDU",       "THAI",       "VIETNAMESE"};

// ---------------------------------------------------------------- language files

std::string Trim(const std::string& s) {
    // Line endings are absent from the set because ReadLanguageFile has already cut the text at
    // them. A string of nothing but blanks has no first character to keep and gives an empty
    // string, which callers use as their test for a blank line, key or value.
    const auto first = s.find_first_not_of(" \t\f\v");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\f\v");
    return s.substr(first, last - first + 1);
}

// Walks the bytes one sequence at a time. The lead byte gives the number of continuation bytes and
// the first bits of the code point, and each continuation byte adds six more. For C5 9F the lead
// leaves 5, and (5 << 6) | 0x1F is 351, or U+015F, so the pair is accepted and i moves on by two.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        // A sequence cut off by the end of the text is refused here, before the loop below reads
        // past the last byte. With extra = 2 and i on the last but one byte, i + 2 equals the size
        // and the result is false.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            // Continuation bytes have the form 10xxxxxx. Without this test a lead byte followed by
            // plain ASCII would swallow that letter into its code point.
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

// The result of reading one language file. Faults are collected instead of stopping the read, so
// one test run can list them together, and entries still holds what could be parsed. When found is
// false the other two members are empty.
struct LanguageFile {
    bool found = false;
    std::map<std::string, std::string> entries;  // key -> value as written (escapes kept)
    std::vector<std::string> problems;           // authoring faults, one line each
};

// Lines "key = value", split at the first " = "; blank lines are allowed and
// there is no comment syntax, so every other line is a fault in our own files.
LanguageFile ReadLanguageFile(const std::string& language) {
    LanguageFile file;
    std::ifstream in(ContentDir() / "Resources" / "Localization" / (language + ".txt"), std::ios::binary);
    // A missing file gives a result with found still false and no problems, so the caller has to
    // look at found as well as at the list of problems.
    if (!in) return file;
    file.found = true;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // A mark at the start would become part of the first key, because Trim does not strip those
    // three bytes, and a lookup of that key would then fail.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) file.problems.push_back("starts with a byte-order mark");
    if (!IsValidUtf8(text)) file.problems.push_back("is not valid UTF-8");

    std::vector<std::string> lines;
    std::string line;
    // Accepts \n, \r\n and a lone \r as line ends. For \r\n the \n is skipped along with the \r;
    // counted separately it would add an empty line each time and put the line numbers in the
    // reported problems out of step with an editor's.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // The last line need not end in a line break. When it does, line is empty here and no extra
    // line is added.
    if (!line.empty()) lines.push_back(line);

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& l = lines[n];
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        if (Trim(l).empty()) continue;
        // Only the first separator splits, so "Hint = a = b" gives the key "Hint" and the value "a
        // = b". A line such as "Hint =" without the space behind the sign has no separator at all
        // and is reported as such.
        const auto sep = l.find(" = ");
        if (sep == std::string::npos) {
            file.problems.push_back(where + "no \" = \" in \"" + l + "\"");
            continue;
        }
        const std::string rawKey = l.substr(0, sep);
        const std::string key = Trim(rawKey);
        // Skips the three characters of the separator. The value is kept untrimmed, so that the
        // comparison with Trim(value) below can find stray blanks around it.
        const std::string value = l.substr(sep + 3);
        if (key.empty()) file.problems.push_back(where + "empty key");
        if (key != rawKey) file.problems.push_back(where + "spaces around key \"" + key + "\"");
        if (Trim(value).empty())
            file.problems.push_back(where + "empty value for \"" + key + "\"");
        else if (Trim(value) != value)
            file.problems.push_back(where + "spaces around the value of \"" + key + "\"");
        if (file.entries.count(key)) file.problems.push_back(where + "duplicate key \"" + key + "\"");
        // Runs even for a line just reported, so a faulty entry still takes part in the key
        // comparisons of other tests. For a duplicate key the later value replaces the earlier
        // one.
        file.entries[key] = value;
    }
    return file;
}

// Reads each file at most once per run and hands out a reference to the cached result. The
// reference stays valid while other languages are loaded, because inserting into a std::map does
// not move its elements; tests rely on this when they hold ENGLISH and then ask for the rest.
const LanguageFile& Language(const std::string& name) {
    static std::map<std::string, LanguageFile> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, ReadLanguageFile(name)).first;
    return it->second;
}

// The composite-format placeholders of a value, sorted, plus "!stray-brace"
// when a brace is not part of one (that would break formatting).
std::vector<std::string> Placeholders(const std::string& value) {
    std::vector<std::string> found;
    bool stray = false;
    for (size_t i = 0; i < value.size(); ++i) {
        // A closing brace that belongs to a placeholder is not seen here, because i is set to its
        // position when the placeholder is stored and the loop then steps past it. One that does
        // arrive here has no opening partner.
        if (value[i] == '}') stray = true;
        if (value[i] != '{') continue;
        size_t j = i + 1;
        while (j < value.size() && value[j] >= '0' && value[j] <= '9') ++j;
        // Accepts only a brace, at least one digit and a closing brace. "{0}" is stored, while
        // "{}", "{name}", "{0:N2}" and an unclosed "{0" are strays. A doubled "{{" counts as stray
        // too, since the second brace is not a digit.
        if (j == i + 1 || j >= value.size() || value[j] != '}') {
            stray = true;
            continue;
        }
        found.push_back(value.substr(i, j - i + 1));
        i = j;
    }
    if (stray) found.push_back("!stray-brace");
    // Sorting lets a translation reorder its placeholders: "{1} of {0}" and "{0} of {1}" give the
    // same list. Repeats are kept, so a translation that uses "{0}" twice differs from one that
    // uses it once.
    std::sort(found.begin(), found.end());
    return found;
}

// Builds the text for failure messages. The separator is chosen by whether out is still empty, so
// the first item gets none in front, and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// ---------------------------------------------------------------- sqlite helpers

struct DbCloser {
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so each
    // Stmt must be gone before its Db. The helpers below ensure this by keeping their statements
    // in local variables.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Db OpenReadOnly(const fs::path& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands back a connection even when opening fails, and that one needs closing
    // too. Taking ownership before looking at rc covers both outcomes; on failure the reset closes
    // it and the caller gets an empty Db.
    Db db(raw);
    if (rc != SQLITE_OK) db.reset();
    return db;
}

// Compiles one statement. A failure is recorded against the running test together with the SQL
// text, and the empty Stmt that comes back lets the caller give up without a second message.
// SQLite compiles only up to the end of the first statement in sql.
Stmt Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "prepare failed: " << sqlite3_errmsg(db) << "\n" << sql;
        return nullptr;
    }
    return Stmt(raw);
}

std::vector<std::vector<std::string>> QueryText(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    Stmt stmt = Prepare(db, sql);
    if (!stmt) return rows;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) {
            const auto* text = sqlite3_column_text(stmt.get(), c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

using Value = std::variant<std::nullptr_t, int64_t, std::string>;

// Runs one statement with bound values and returns its primary result code.
int Exec(sqlite3* db, const std::string& sql, const std::vector<Value>& values = {}) {
    Stmt stmt = Prepare(db, sql);
    if (!stmt) return SQLITE_ERROR;
    for (size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers its parameters from 1, so values[0] goes to the first question mark.
        // SQLITE_TRANSIENT below makes SQLite take its own copy of a text.
        const int at = static_cast<int>(i + 1);
        if (std::holds_alternative<int64_t>(values[i]))
            sqlite3_bind_int64(stmt.get(), at, std::get<int64_t>(values[i]));
        else if (std::holds_alternative<std::string>(values[i]))
            sqlite3_bind_text(stmt.get(), at, std::get<std::string>(values[i]).c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt.get(), at);
    }
    int rc = sqlite3_step(stmt.get());
    // A single step is enough for the writes and savepoint commands sent through here. Both normal
    // outcomes are folded into SQLITE_OK, so callers compare with one code. The mask then drops
    // the detail of an extended code: 2067 for a unique violation becomes 19, which is
    // SQLITE_CONSTRAINT.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    return rc & 0xFF;
}

// Makes a writable copy of a database that was opened read-only, so a test can insert and update
// without touching the built file. The backup copies whole pages, which brings the table
// definitions and their constraints along with the rows; a copy made by selecting rows would lose
// them.
Db CopyIntoMemory(sqlite3* source) {
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    Db copy(raw);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup) return nullptr;
    // The -1 asks for all pages in one call. Its return code is not needed, as
    // sqlite3_backup_finish reports an error that occurred while stepping.
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK) return nullptr;
    return copy;
}

// ---------------------------------------------------------------- quest rows

struct QuestRow {
    int64_t id = 0, chain = 0, step = 0, sub = 0;
    std::string type, reward, p1, p2, state, giver;
    std::string Describe() const { return "quest " + std::to_string(id); }
};

std::vector<QuestRow> ReadQuests(sqlite3* db, const std::string& table) {
    std::vector<QuestRow> rows;
    // The table name is joined into the text because SQLite can't bind an identifier as a
    // parameter. Ordering by id means the first element of the result is the row with the lowest
    // id.
    Stmt stmt = Prepare(db, "SELECT * FROM " + table + " ORDER BY GorevID");
    if (!stmt) return rows;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        auto text = [&](int c) {
            const auto* t = sqlite3_column_text(stmt.get(), c);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        QuestRow r;
        // Columns are fetched by position, as the select takes them all, so a reordered table
        // would fill the wrong members. HasTheTenColumnsInTheOrderTheGameReadsThem checks that
        // order. A text in one of the first four columns would be converted without an error,
        // which is why that test checks the stored types too.
        r.id = sqlite3_column_int64(stmt.get(), 0);
        r.chain = sqlite3_column_int64(stmt.get(), 1);
        r.step = sqlite3_column_int64(stmt.get(), 2);
        r.sub = sqlite3_column_int64(stmt.get(), 3);
        r.type = text(4);
        r.reward = text(5);
        r.p1 = text(6);
        r.p2 = text(7);
        r.state = text(8);
        r.giver = text(9);
        rows.push_back(r);
    }
    return rows;
}

// Cuts at each bar and keeps empty fields, so the number of fields is the number of bars plus one.
// "4|" gives "4" and "", and an empty string gives one empty field, never an empty list. Callers
// may therefore read the first field without a size check.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const auto bar = s.find('|', start);
        fields.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

// Succeeds only when the whole string is a whole number. "12x" and "1.5" stop the conversion
// early, so ptr falls short of end. from_chars also refuses a leading blank or plus sign, while a
// minus is accepted, and a number too large for 64 bits is reported through ec.
bool ParseInt(const std::string& s, int64_t& out) {
    const auto* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && !s.empty();
}

bool ParseDecimal(const std::string& s, double& out) {
    const auto* end = s.data() + s.size();
    // The fixed format leaves out exponents: for "1e3" reading stops at the e and the string is
    // refused. The decimal sign is a point whatever the locale of the process, so the result does
    // not depend on the machine.
    auto [ptr, ec] = std::from_chars(s.data(), end, out, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && !s.empty();
}

bool AllDecimals(const std::vector<std::string>& fields) {
    double d;
    return std::all_of(fields.begin(), fields.end(), [&](const std::string& f) { return ParseDecimal(f, d); });
}

bool AllInts(const std::vector<std::string>& fields) {
    int64_t v;
    return std::all_of(fields.begin(), fields.end(), [&](const std::string& f) { return ParseInt(f, v); });
}

// What the quest code parses out of a shipped row; empty when the row is sound.
std::string LayoutFault(const QuestRow& r) {
    const auto reward = Split(r.reward);
    // The sizes are compared before any field is indexed, here and in the branches below. The flag
    // is compared as text, so "01" is refused although it would parse as 1. "1|10|20" passes.
    if (reward.size() != 3 || !AllInts(reward) || (reward[0] != "0" && reward[0] != "1"))
        return "reward text \"" + r.reward + "\" is not flag|gold|experience";
    const auto p1 = Split(r.p1), p2 = Split(r.p2);
    // The starting values fail the last check of this function on purpose: a collect or defeat row
    // passes only if both amounts were really read from it.
    int64_t required = 0, count = -1, flag = -1;
    double radius = 0;
    if (r.type == "goto") {
        if (p1.size() != 3 || !AllDecimals(p1)) return "goto target \"" + r.p1 + "\" is not x|y|z";
        if (!ParseDecimal(r.p2, radius) || radius <= 0) return "goto radius \"" + r.p2 + "\" is not positive";
    } else if (r.type == "returnto") {
        // Both conditions are needed. Splitting an empty name still gives one field, so the size
        // alone would let it through, and a name with a bar in it gives two.
        if (r.p1.empty() || p1.size() != 1) return "returnto NPC \"" + r.p1 + "\" is not one name";
        if (p2.size() != 3 || !AllDecimals(p2)) return "returnto point \"" + r.p2 + "\" is not x|y|z";
    } else if (r.type == "collect") {
        // Only the tag at position 1 is free text. The index and the three coordinates must be
        // whole numbers, unlike the goto and returnto points, where decimals are allowed.
        if (p1.size() != 5 || !AllInts({p1[0], p1[2], p1[3], p1[4]}) || p1[1].empty())
            return "collect spawner \"" + r.p1 + "\" is not index|tag|x|y|z";
        if (p2.size() != 2 || !ParseInt(p2[0], required) || !ParseInt(p2[1], count))
            return "collect amounts \"" + r.p2 + "\" are not required|count";
    } else if (r.type == "defeat") {
        if (r.p1.empty() || p1.size() != 1) return "defeat tag \"" + r.p1 + "\" is not one tag";
        if (p2.size() != 7 || !AllInts(p2)) return "defeat fields \"" + r.p2 + "\" are not seven whole numbers";
        // The results of these calls need no check, since AllInts has just parsed the same fields.
        // For "5|0|-10|2|30|1|0" they give required 5, count 0 and flag 1.
        ParseInt(p2[0], required);
        ParseInt(p2[1], count);
        ParseInt(p2[5], flag);
        if (flag != 0 && flag != 1) return "defeat needsSpawner is not 0 or 1";
    } else {
        return "unknown quest type \"" + r.type + "\"";
    }
    // A shipped quest must ask for at least one item or kill and must start without progress. This
    // holds for the row as built; during play the count goes up in the same field.
    if ((r.type == "collect" || r.type == "defeat") && (required <= 0 || count != 0))
        return "ships with required " + std::to_string(required) + " and count " + std::to_string(count);
    return {};
}

// ---------------------------------------------------------------- realm scenes

using Json = nlohmann::json;

// Does not throw for a bad file. A missing file gives a null value and a malformed one gives a
// discarded value, and neither is an object, so is_object() on the result covers both cases.
Json ReadJsonFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Json();
    return Json::parse(in, nullptr, false);
}

// What a realm scene holds that the quest content relies on, read straight from its file.
struct SceneFacts {
    std::map<std::string, std::array<double, 3>> objects;  // object name -> world position
    std::set<std::string> reportedTags;                    // what its spawners' enemies report on a kill
    std::vector<Json> questManagers;                       // the NewQuestManager components
    std::set<std::string> raisedIds;                       // what its triggers, quest items and quest enemies report
};

// Visits an object and then its children, adding up positions on the way down. A parent at (10, 0,
// 5) with a child at (1, 0, -2) places the child at (11, 0, 3); rotation and scale are not
// applied. The origin is passed by value, so one child's offset does not leak into its siblings.
void Walk(const Json& object, std::array<double, 3> origin, SceneFacts& facts) {
    if (object.contains("position"))
        for (int i = 0; i < 3; ++i) origin[i] += object["position"][i].get<double>();
    facts.objects[object.value("name", "")] = origin;
    const Json& components = object.contains("components") ? object["components"] : Json::object();
    if (components.contains("Spawner")) {
        const Json& spawner = components["Spawner"];
        // A kill reports the spawner's mob type, else the tag of the enemy template.
        std::string tag = spawner.value("mobTipi", "");
        if (tag.empty() && spawner.contains("Mob")) {
            // The reference to a template carries a one-character prefix that is not part of the
            // file name, so it is cut off before the path is built.
            const std::string mob = spawner["Mob"].get<std::string>().substr(1);
            tag = ReadJsonFile(ContentDir() / "templates" / (mob + ".json")).value("tag", "");
        }
        if (!tag.empty()) facts.reportedTags.insert(tag);
    }
    if (components.contains("NewQuestManager")) facts.questManagers.push_back(components["NewQuestManager"]);
    // Pairs each component type with the field that holds its id. A type missing from this list
    // adds nothing to raisedIds, and an objective served only by such a component would then be
    // reported as one that nothing raises.
    for (const auto& [type, field] :
         {std::pair{"LocationTrigger", "TargetID"}, std::pair{"QuestItemSpawner", "ItemID"},
          std::pair{"YeniToplanabilirItem", "ItemID"}, std::pair{"QuestEnemySpawner", "TargetID"}})
        if (components.contains(type) && components[type].contains(field)) {
            facts.raisedIds.insert(components[type][field].get<std::string>());
            // The pair holds plain C strings, so the type is turned into a std::string first;
            // comparing the pointers would not compare the text. This component's id counts as a
            // kill tag as well as a raised id.
            if (std::string(type) == "QuestEnemySpawner")
                facts.reportedTags.insert(components[type][field].get<std::string>());
        }
    if (object.contains("children"))
        for (const Json& child : object["children"]) Walk(child, origin, facts);
}

const SceneFacts& Scene(const std::string& name) {
    static std::map<std::string, SceneFacts> cache;
    // The empty entry goes into the cache before the file is read, and the walk fills it in place.
    // A scene that can't be read leaves it empty, so later calls do not try again, and the tests
    // fail when they look for names in it.
    auto [it, added] = cache.try_emplace(name);
    if (added) {
        const Json scene = ReadJsonFile(ContentDir() / "scenes" / (name + ".json"));
        if (scene.is_object())
            for (const Json& object : scene["objects"]) Walk(object, {0, 0, 0}, it->second);
    }
    return it->second;
}

// The parameters of one run of the QuestDatabase tests: the database file under AssetsDir(), the
// table inside it, the prefix of its localization keys and the name of the scene file its quests
// play in.
struct Realm {
    std::string file, table, keyPrefix, scene;
};

// Supplies the suffix of the test name, so failures are listed under Gorev or Gorev2 instead of an
// index. GoogleTest allows only letters, digits and underscores there, which is why the table name
// is used and not the file name.
std::string PrintRealm(const testing::TestParamInfo<Realm>& info) { return info.param.table; }
void PrintTo(const Realm& realm, std::ostream* os) { *os << realm.table; }

// Runs each of its tests once per realm, with a fresh read-only connection and the rows already
// loaded. A fatal failure in SetUp keeps the test body from running, so the bodies can use db_
// without a check and call rows_.front() without testing for an empty list.
class QuestDatabase : public testing::TestWithParam<Realm> {
protected:
    void SetUp() override {
        const fs::path path = AssetsDir() / GetParam().file;
        ASSERT_TRUE(fs::exists(path)) << path << " was not built (target quest_databases)";
        db_ = OpenReadOnly(path);
        ASSERT_TRUE(db_) << "cannot open " << path << " read-only";
        rows_ = ReadQuests(db_.get(), GetParam().table);
        ASSERT_FALSE(rows_.empty()) << GetParam().table << " ships without rows";
    }
    Db db_;
    std::vector<QuestRow> rows_;
};

// Looks a row up by its position in the chain and gives null when there is none. The pointer leads
// into the vector passed in, so it is good only while that vector is left unchanged.
const QuestRow* FindRow(const std::vector<QuestRow>& rows, int64_t chain, int64_t step, int64_t sub) {
    for (const auto& r : rows)
        if (r.chain == chain && r.step == step && r.sub == sub) return &r;
    return nullptr;
}

// ================================================================ language tests

// Objects are found by their path of names, so two siblings of one name leave the second out of
// reach of every reference (a merge that keeps both copies of a page does exactly that).
void ExpectUniqueSiblingNames(const Json& list, const std::string& where) {
    // A new set is made for each list of siblings, so the same name under two different parents is
    // fine. Entries without a text name are skipped, along with their children.
    std::set<std::string> names;
    for (const Json& o : list) {
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
        const std::string name = o["name"].get<std::string>();
        EXPECT_TRUE(names.insert(name).second) << where << ": two objects named \"" << name << "\"";
        if (o.contains("children") && o["children"].is_array())
            ExpectUniqueSiblingNames(o["children"], where + "/" + name);
    }
}

TEST(ContentFiles, NoTwoSiblingsInASceneOrATemplateShareAName) {
    int files = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(ContentDir()) / folder)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            const Json j = Json::parse(in, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << e.path();
            ++files;
            // A scene keeps its top level under "objects", while a template is itself an object
            // with "children". Trying both keys serves both kinds of file.
            for (const char* key : {"objects", "children"})
                if (j.is_object() && j.contains(key) && j[key].is_array())
                    ExpectUniqueSiblingNames(j[key], e.path().filename().string());
        }
    // Guards against a pass by default: with nearly empty folders the loops above would check next
    // to nothing and still succeed.
    EXPECT_GT(files, 10);
}

// Every object of a scene or template, children included, with the file it is in.
void ForEachObject(const Json& list, const std::string& where, const std::function<void(const Json&, const std::string&)>& fn) {
    for (const Json& o : list) {
        if (!o.is_object()) continue;
        // An object without a usable name appears as "?" in the path, so it and its children are
        // still visited and can still be found from the message.
        const std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        fn(o, where + "/" + name);
        if (o.contains("children") && o["children"].is_array()) ForEachObject(o["children"], where + "/" + name, fn);
    }
}

// The generated world's villager and quest generators draw from their text tables: a table a scene
// writes must have rows, and the places at least two different ones (each step goes somewhere new).
TEST(ContentFiles, TheGeneratorsTablesCanBeDrawnFrom) {
    // Maps a component type to the arrays it draws from. A name that is misspelled here is skipped
    // silently by the contains test below, so additions must match the field names in the scene
    // files exactly.
    const std::map<std::string, std::vector<std::string>> tables = {
        {"NPCManager", {"firstNames", "roles", "traits"}},
        {"QuestGenerator", {"villains", "targetObjects", "locations", "titleTemplates", "act1Objectives", "act1Dialogues",
                            "act2Objectives", "act2Dialogues", "act3Objectives", "act3Dialogues", "act4Objectives",
                            "act4Dialogues"}}};
    int generators = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(ContentDir()) / folder)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            const Json j = Json::parse(in, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << e.path();
            // A template file is a single object, so it is wrapped into a list of one, and the
            // same walk then serves scenes and templates.
            const Json list = j.contains("objects") ? j["objects"] : Json::array({j});
            // The failing ASSERT inside this lambda only leaves the lambda. The walk goes on with
            // the next object, so one bad table does not hide faults elsewhere in the file.
            ForEachObject(list, e.path().filename().string(), [&](const Json& o, const std::string& where) {
                if (!o.contains("components") || !o["components"].is_object()) return;
                for (const auto& [type, names] : tables) {
                    if (!o["components"].contains(type)) continue;
                    ++generators;
                    const Json& c = o["components"][type];
                    for (const std::string& t : names) {
                        if (!c.contains(t)) continue;  // the built-in rows
                        ASSERT_TRUE(c[t].is_array()) << where << " " << type << "." << t;
                        EXPECT_FALSE(c[t].empty()) << where << " " << type << "." << t << " has no rows";
                        if (t == "locations") {
                            // The set compares whole JSON values, so entries count as different
                            // when any part of them differs, and the same place listed twice
                            // counts once.
                            std::set<Json> distinct(c[t].begin(), c[t].end());
                            EXPECT_GE(distinct.size(), 2u) << where << ": locations needs two different entries";
                        }
                    }
                }
            });
        }
    EXPECT_GE(generators, 2);  // the generated world's scene has both
}

TEST(LocalizationFiles, EveryLanguageIsWellFormed) {
    for (const auto& name : kLanguages) {
        const LanguageFile& file = Language(name);
        EXPECT_TRUE(file.found) << "missing Localization/" << name << ".txt";
        EXPECT_TRUE(file.problems.empty()) << name << ":\n  " << Join(file.problems);
        // The test on found keeps a missing file from being reported a second time as an empty
        // one.
        EXPECT_FALSE(file.found && file.entries.empty()) << name << " has no entries";
    }
}

TEST(LocalizationFiles, TurkishAndEnglishHaveTheSameKeys) {
    const auto& en = Language("ENGLISH").entries;
    const auto& tr = Language("TURKISH").entries;
    // The comparison runs in both directions, so the two key sets must be equal. For the other
    // languages the next test only demands that they add no key of their own.
    std::vector<std::string> onlyEnglish, onlyTurkish;
    for (const auto& [key, value] : en)
        if (!tr.count(key)) onlyEnglish.push_back(key);
    for (const auto& [key, value] : tr)
        if (!en.count(key)) onlyTurkish.push_back(key);
    EXPECT_TRUE(onlyEnglish.empty()) << "missing in TURKISH: " << Join(onlyEnglish);
    EXPECT_TRUE(onlyTurkish.empty()) << "missing in ENGLISH: " << Join(onlyTurkish);
}

TEST(LocalizationFiles, TranslationsUseOnlyEnglishKeysAndKeepTheirPlaceholders) {
    const auto& en = Language("ENGLISH").entries;
    for (const auto& name : kLanguages) {
        std::vector<std::string> unknown, brokenFormat;
        for (const auto& [key, value] : Language(name).entries) {
            // ENGLISH is the reference here and is also compared with itself, which passes
            // trivially. A key that ENGLISH lacks is listed as unknown and has no placeholders to
            // compare with, hence the order of the two branches.
            const auto english = en.find(key);
            if (english == en.end())
                unknown.push_back(key);
            else if (Placeholders(value) != Placeholders(english->second))
                brokenFormat.push_back(key);
        }
        EXPECT_TRUE(unknown.empty()) << name << " has keys ENGLISH lacks: " << Join(unknown);
        EXPECT_TRUE(brokenFormat.empty()) << name << " changes the {n} placeholders of: " << Join(brokenFormat);
    }
}

// Keys the game code looks up by name, with the placeholders it formats into them.
TEST(LocalizationFiles, EnglishHasTheKeysTheGameLooksUp) {
    // Each list of placeholders has to be in sorted order, because it is compared element by
    // element with the sorted result of Placeholders. An empty list demands a text without
    // placeholders and without a stray brace. The keys are matched byte for byte, blanks and
    // non-ASCII letters included.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"FilePath", {}},
        {"Talk", {}},
        {"Loading", {}},
        {"LutfenBekleyiniz", {}},
        {"YuklemeTamamlandi", {}},
        {"Gem", {}},
        {"Gems", {}},
        {"OdulVerildi", {}},
        {"keyReklamHenuzHazirDegil", {}},
        {"keyReklamYukleniyorUyari", {}},
        {"Trade", {}},
        {"UI_Target_Merchant", {}},
        {"keyCollect", {}},
        {"CanPotu", {}},
        {"ManaPotu", {}},
        {"Altin", {}},
        {"Tecrube", {}},
        {"Seviye", {}},
        {"LevelAtladin", {"{0}"}},
        {"AltinKazanildi", {}},
        {"TecrubeKazanildi", {}},
        {"KaybedilenAltin", {}},
        {"KaybedilenTecrube", {}},
        {"UpgradeHatirlatma", {}},
        {"YetersizAltin", {}},
        {"HealPotBitmekUzereHatirlatma", {}},
        {"ManaPotBitmekUzereHatirlatma", {}},
        {"Item collected", {}},
        {"Toplandi", {}},
        {"DefeatAchiIsimTravel", {}},
        {"DefeatAchiIsimGorev", {}},
        {"DefeatAchiIsimAnaGorev", {}},
        {"UI_Warn_LoginRequired", {}},
        {"UI_Warn_SavingCloud", {}},
        {"UI_Warn_CloudSaveSuccess", {}},
        {"UI_Warn_SaveFailed", {"{0}"}},
        {"UI_Warn_LoadingCloud", {}},
        {"UI_Warn_CloudLoadSuccess", {}},
        {"UI_Warn_LoadFailed", {"{0}"}},
        {"UI_Warn_NoInvCombat", {}},
        {"UI_Warn_UnlockAtLevel", {"{0}"}},
        {"UI_Warn_NotEnoughStamina", {}},
        {"UI_Warn_Mounted", {}},
        {"UI_Warn_InCombat", {}},
        {"UI_Warn_InCombatNoExcl", {}},
        {"UI_Warn_NoMountMining", {}},
        {"UI_Warn_NotEnoughGold", {}},
        {"UI_Interrupted", {}},
        {"UI_Gathering", {}},
        {"UI_Gathering_Progress", {"{0}"}},
        {"UI_Experience_Gain", {"{0}", "{1}"}},
        {"UI_Item_Gain_Multi", {"{0}", "{1}"}},
        {"UI_Item_Gain_Single", {"{0}"}},
        {"GorevAlindi", {}},
        {"GorevTamamlandi", {}},
        {"NoQuestRightNow", {}},
        {"ChooseQuestAbove", {}},
        {"KabulEt", {}},
        {"Tamamla", {}},
        {"DusmanKesildi", {}},
        {"Enemy defeated", {}},
        {"DevamEtmekteOlanGorevYok", {}},
        {"Gizle", {}},
        {"Goster", {}},
        {"BaşlangicGorevVerenAciklama", {}},
        {"keyLoot", {}},
        {"UI_Warn_InvFull", {}},
        {"UI_UnknownItem", {}},
        {"UI_TakeAll", {}},
        {"UI_TalentsTitle_Point", {"{0}"}},
        {"UI_TalentsTitle_Points", {"{0}"}},
        {"UI_TalentMaxLevel", {}},
        {"UI_TalentUpgrade", {}},
        {"UI_TalentUnlock", {}},
        {"UI_Warn_CannotUnlockTalent", {}},
        {"UI_Warn_NotEnoughTalentPoints", {}},
        {"UI_Stat_HealthRegen", {}},
        {"UI_Stat_CooldownReduction", {}},
        {"Gather", {}},
        {"Craft", {}},
        {"UI_Warn_ProfLevelReq", {"{0}", "{1}"}},
        {"UI_Requires_Level", {"{0}"}},
        {"UI_Experience_Gain_Short", {"{0}"}},
        {"UI_Level", {"{0}"}},
        {"Mining", {}},
        {"Herbalism", {}},
        {"Fishing", {}},
        {"Blacksmithing", {}},
        {"Alchemy", {}},
        {"Cooking", {}},
        {"Iron Ore", {}},
        {"Gold Ore", {}},
        {"Health Herb", {}},
        {"Mana Herb", {}},
        {"Common Fish", {}},
        {"Blacksmith Station", {}},
        {"Alchemy Table", {}},
        {"Cooking Fire", {}},
    };
    const auto& en = Language("ENGLISH").entries;
    for (const auto& [key, placeholders] : expected) {
        const auto it = en.find(key);
        if (it == en.end()) {
            // Reports the missing key and goes on, so one run names them all; the iterator must
            // not be read in this case.
            ADD_FAILURE() << "ENGLISH lacks \"" << key << "\"";
            continue;
        }
        EXPECT_EQ(Placeholders(it->second), placeholders) << key << " = " << it->second;
    }
}

// ================================================================ database tests

TEST_P(QuestDatabase, HasTheTenColumnsInTheOrderTheGameReadsThem) {
    const std::vector<std::pair<std::string, std::string>> columns = {
        {"GorevID", "INTEGER"},         {"ZincirID", "INTEGER"},     {"ZincirSiraID", "INTEGER"},
        {"ZincirAltSiraID", "INTEGER"}, {"GorevTipi", "TEXT"},       {"GorevTamamlandiMesaj", "TEXT"},
        {"GorevParametre1", "TEXT"},    {"GorevParametre2", "TEXT"}, {"GorevDurum", "TEXT"},
        {"GorevVerenNPC", "TEXT"}};
    // Each row of table_info describes one column, with its position at index 0, its name at 1 and
    // its declared type at 2. The size is asserted first, so the loop can't index past the end of
    // a shorter table.
    const auto info = QueryText(db_.get(), "PRAGMA table_info(" + GetParam().table + ")");
    ASSERT_EQ(info.size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(info[i][1], columns[i].first) << "column " << i;
        EXPECT_EQ(info[i][2], columns[i].second) << columns[i].first;
    }
    // SQLite answers this check with the single row "ok" when it finds no damage, and with one row
    // per problem otherwise, so comparing the whole result covers both.
    EXPECT_EQ(QueryText(db_.get(), "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    // The readers convert the id columns as integers and every text column as text.
    const auto typed = QueryText(
        db_.get(),
        "SELECT count(*) FROM " + GetParam().table +
            " WHERE typeof(GorevID) <> 'integer' OR typeof(ZincirID) <> 'integer' OR typeof(ZincirSiraID) <> 'integer'"
            " OR typeof(ZincirAltSiraID) <> 'integer' OR typeof(GorevTipi) <> 'text'"
            " OR typeof(GorevTamamlandiMesaj) <> 'text' OR typeof(GorevParametre1) <> 'text'"
            " OR typeof(GorevParametre2) <> 'text' OR typeof(GorevDurum) <> 'text' OR typeof(GorevVerenNPC) <> 'text'");
    // A declared type in SQLite is normally a preference and not a rule, so the stored type is
    // checked value by value. A NULL has the type 'null' and is counted as well. The expected
    // answer is one row holding the count 0.
    EXPECT_EQ(typed, (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_P(QuestDatabase, EveryRowHasTheParameterLayoutOfItsType) {
    for (const auto& row : rows_) {
        EXPECT_EQ(LayoutFault(row), "") << row.Describe();
        // The limit is the largest signed 16-bit number. The constraints test below expects the
        // table itself to refuse an id of 40000 for the same reason.
        for (int64_t v : {row.id, row.chain, row.step, row.sub})
            EXPECT_TRUE(v >= 1 && v <= 32767) << row.Describe() << ": id column " << v << " outside 1..32767";
    }
}

TEST_P(QuestDatabase, ChainsAreNumberedFromOneWithoutGaps) {
    // Groups the rows by chain and then by step. A std::map iterates in ascending key order, so
    // comparing each step with a running counter is enough to find a gap: steps 1, 2 and 4 fail at
    // 4, where 3 is expected.
    std::map<int64_t, std::map<int64_t, std::vector<const QuestRow*>>> chains;
    for (const auto& row : rows_) chains[row.chain][row.step].push_back(&row);
    ASSERT_TRUE(chains.count(1)) << "no main story (chain 1)";
    for (const auto& [chain, steps] : chains) {
        int64_t expectedStep = 1;
        for (const auto& [step, subs] : steps) {
            EXPECT_EQ(step, expectedStep++) << "chain " << chain << " skips a step";
            std::vector<const QuestRow*> ordered = subs;
            std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->sub < b->sub; });
            // After sorting by sub, the entry at index i must be number i + 1. This finds gaps and
            // duplicates alike: the numbers 1, 1, 2 fail at the second entry.
            for (size_t i = 0; i < ordered.size(); ++i) {
                EXPECT_EQ(ordered[i]->sub, static_cast<int64_t>(i + 1))
                    << "chain " << chain << " step " << step << " numbers its sub-quests with a gap";
                // Finishing a sub-quest puts id + 1 in progress, so a step's ids run consecutively.
                if (i > 0) {
                    EXPECT_EQ(ordered[i]->id, ordered[i - 1]->id + 1)
                        << "chain " << chain << " step " << step << ": " << ordered[i]->Describe()
                        << " does not follow " << ordered[i - 1]->Describe();
                }
            }
        }
    }
}

TEST_P(QuestDatabase, ShipsOnlyTheFirstQuestOfEachChainAvailable) {
    std::set<int64_t> chains;
    for (const auto& row : rows_) {
        chains.insert(row.chain);
        // Only the row at step 1, sub 1 of a chain may ship with state "1", and the others must
        // have "0". The loop after this one then makes sure that such a row exists for each chain
        // seen.
        const bool opensTheChain = row.step == 1 && row.sub == 1;
        EXPECT_EQ(row.state, opensTheChain ? "1" : "0") << row.Describe();
    }
    for (int64_t chain : chains)
        EXPECT_NE(FindRow(rows_, chain, 1, 1), nullptr) << "chain " << chain << " has no start";
    // The tracked quest defaults to 1 on a fresh start.
    EXPECT_NE(std::find_if(rows_.begin(), rows_.end(), [](const QuestRow& r) { return r.id == 1; }), rows_.end());
}

TEST_P(QuestDatabase, EveryNameTheQuestCodeLooksUpIsLocalized) {
    std::set<std::string> keys;
    for (const auto& row : rows_) {
        const std::string id = std::to_string(row.id);
        // Builds the three text keys of a quest from the realm's prefix, so quest 12 of the first
        // realm needs Quest_Name_12, Quest_ShortDesc_12 and Quest_GiverDesc_12. The set drops
        // givers and tags shared by several rows, so a missing one is reported once per language.
        for (const char* part : {"_Name_", "_ShortDesc_", "_GiverDesc_"}) keys.insert(GetParam().keyPrefix + part + id);
        keys.insert(row.giver);                                                   // talk label and giver name
        if (row.type == "returnto" || row.type == "defeat") keys.insert(row.p1);  // hand-in NPC, enemy kind
        if (row.type == "collect") keys.insert(Split(row.p1).at(1));              // gathered item's tag
    }
    for (const auto& language : kLanguages) {
        const auto& entries = Language(language).entries;
        for (const auto& key : keys) EXPECT_TRUE(entries.count(key)) << language << " lacks \"" << key << "\"";
    }
}

TEST_P(QuestDatabase, ConstraintsRejectBadRowsAndAcceptTheGamesOwnWrites) {
    // The built file is open read-only, so the writes go to a copy in memory that is thrown away
    // at the end of the test.
    Db copy = CopyIntoMemory(db_.get());
    ASSERT_TRUE(copy);
    const std::string table = GetParam().table;
    const std::string insert = "INSERT INTO " + table + " VALUES (?,?,?,?,?,?,?,?,?,?)";

    // A sound row that the cases below vary. Its id 9000 and chain 900 must stay unused by the
    // shipped rows, or the insert that is expected to succeed further down would collide with one
    // of them.
    const std::vector<Value> goodDefeat = {int64_t{9000},
                                           int64_t{900},
                                           int64_t{1},
                                           int64_t{1},
                                           std::string("defeat"),
                                           std::string("1|10|20"),
                                           std::string("Wolf"),
                                           std::string("5|0|-10|2|30|1|0"),
                                           std::string("0"),
                                           std::string("SomeGiver")};
    // Replaces a single column of the sound row, so a rejection can be put down to that column
    // alone. The next helper does the same for the type and its two parameters, which only make
    // sense together.
    auto with = [&](size_t column, Value v) {
        auto row = goodDefeat;
        row[column] = std::move(v);
        return row;
    };
    auto typed = [&](const std::string& type, const std::string& p1, const std::string& p2) {
        auto row = goodDefeat;
        row[4] = type;
        row[6] = p1;
        row[7] = p2;
        return row;
    };

    struct Case {
        const char* what;
        std::vector<Value> row;
    };
    const std::vector<Case> rejected = {
        {"id 0", with(0, int64_t{0})},
        {"id past 16 bits", with(0, int64_t{40000})},
        {"text id", with(0, std::string("abc"))},
        {"negative chain", with(1, int64_t{-1})},
        {"step 0", with(2, int64_t{0})},
        {"sub-quest as text", with(3, std::string("one"))},
        {"null chain", with(1, nullptr)},
        {"unknown type", with(4, std::string("talk"))},
        {"reward of two fields", with(5, std::string("1|10"))},
        {"reward of four fields", with(5, std::string("1|10|20|30"))},
        {"reward with a word", with(5, std::string("1|ten|20"))},
        {"reward with an empty field", with(5, std::string("1||20"))},
        {"empty state", with(8, std::string(""))},
        {"two-character state", with(8, std::string("33"))},
        {"empty giver", with(9, std::string(""))},
        {"giver with a trailing space", with(9, std::string("SomeGiver "))},
        {"goto point of two fields", typed("goto", "1.5|2", "4")},
        {"goto radius 0", typed("goto", "1.5|2|3", "0")},
        {"goto radius as a word", typed("goto", "1.5|2|3", "far")},
        {"returnto without an NPC", typed("returnto", "", "1|2|3")},
        {"returnto NPC with a separator", typed("returnto", "A|B", "1|2|3")},
        {"returnto point of two fields", typed("returnto", "SomeGiver", "1|2")},
        {"collect spawner index as a word", typed("collect", "x|herb|1|2|3", "4|0")},
        {"collect spawner at a decimal point", typed("collect", "0|herb|1.5|2|3", "4|0")},
        {"collect tag padded", typed("collect", "0| herb|1|2|3", "4|0")},
        {"collect without a count", typed("collect", "0|herb|1|2|3", "4")},
        {"collect with an empty count", typed("collect", "0|herb|1|2|3", "4|")},
        {"defeat of six fields", typed("defeat", "Wolf", "5|0|-10|2|30|1")},
        {"defeat needsSpawner 2", typed("defeat", "Wolf", "5|0|-10|2|30|2|0")},
        {"defeat minus inside a number", typed("defeat", "Wolf", "5|0|1-0|2|30|1|0")},
        {"defeat without a tag", typed("defeat", "", "5|0|-10|2|30|1|0")},
    };
    // Opens a transaction on the copy, so that whatever the inserts leave behind can be undone in
    // one go before the second half of the test.
    ASSERT_EQ(Exec(copy.get(), "SAVEPOINT probe"), SQLITE_OK);
    for (const auto& c : rejected) {
        const int rc = Exec(copy.get(), insert, c.row);
        // SQLite reports text given for an INTEGER PRIMARY KEY as a mismatch and not as a
        // constraint, so both codes count as a refusal. Other errors do not: Exec returns
        // SQLITE_ERROR for a statement that fails to compile, and that must not pass for a working
        // constraint.
        EXPECT_TRUE(rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH) << c.what << " was accepted (" << rc << ")";
    }
    // A second row at the same chain position would make the chain advance ambiguous.
    const auto& first = rows_.front();
    // Keeps the unused id 9000 and takes over only the chain position of a shipped row, so the
    // position alone can cause the refusal. The check for a duplicate id after it is the reverse:
    // a used id at a free position.
    auto clash = goodDefeat;
    clash[1] = first.chain;
    clash[2] = first.step;
    clash[3] = first.sub;
    EXPECT_EQ(Exec(copy.get(), insert, clash), SQLITE_CONSTRAINT) << "duplicate chain position accepted";
    EXPECT_EQ(Exec(copy.get(), insert, with(0, first.id)), SQLITE_CONSTRAINT) << "duplicate id accepted";

    // The sound rows of each type go in, so the rejections above are not spurious.
    EXPECT_EQ(Exec(copy.get(), insert, goodDefeat), SQLITE_OK) << sqlite3_errmsg(copy.get());
    auto goodGoto = typed("goto", "-700.5|22|880.25", "6");
    // The sound rows are in the table together, so each needs its own id and its own position.
    // They become sub-quests 1, 2 and 3 of step 1 in chain 900.
    goodGoto[0] = int64_t{9001};
    goodGoto[3] = int64_t{2};
    EXPECT_EQ(Exec(copy.get(), insert, goodGoto), SQLITE_OK) << sqlite3_errmsg(copy.get());
    auto goodCollect = typed("collect", "0|herb|-860|16|770", "4|0");
    goodCollect[0] = int64_t{9002};
    goodCollect[3] = int64_t{3};
    EXPECT_EQ(Exec(copy.get(), insert, goodCollect), SQLITE_OK) << sqlite3_errmsg(copy.get());
    // Removes the inserted rows, so the updates below start from the shipped content. ROLLBACK TO
    // leaves the savepoint itself open, and the updates therefore run inside it, which does no
    // harm on a copy that is discarded.
    ASSERT_EQ(Exec(copy.get(), "ROLLBACK TO probe"), SQLITE_OK);

    // Everything the quest code writes during play must pass the same checks.
    const std::string setState = "UPDATE " + table + " SET GorevDurum = ? WHERE GorevID = ?";
    const std::string setProgress = "UPDATE " + table + " SET GorevParametre2 = ? WHERE GorevID = ?";
    for (const auto& row : rows_) {
        // A cloud restore writes whatever one-character state it brings.
        for (const char* state : {"3", "4", "1", "0", "2"})
            EXPECT_EQ(Exec(copy.get(), setState, {std::string(state), row.id}), SQLITE_OK)
                << row.Describe() << " state " << state << ": " << sqlite3_errmsg(copy.get());
        auto fields = Split(row.p2);
        if (row.type == "collect") {
            // The gathering path writes the two amounts and five empty fields.
            const std::string next = fields[0] + "|" + std::to_string(std::stoll(fields[1]) + 1) + "|||||";
            EXPECT_EQ(Exec(copy.get(), setProgress, {next, row.id}), SQLITE_OK)
                << row.Describe() << " progress " << next << ": " << sqlite3_errmsg(copy.get());
        } else if (row.type == "defeat") {
            // A kill raises only the second field and keeps the others, so "5|0|-10|2|30|1|0"
            // becomes "5|1|-10|2|30|1|0".
            fields[1] = std::to_string(std::stoll(fields[1]) + 1);
            std::string next;
            for (size_t i = 0; i < fields.size(); ++i) next += (i ? "|" : "") + fields[i];
            EXPECT_EQ(Exec(copy.get(), setProgress, {next, row.id}), SQLITE_OK)
                << row.Describe() << " progress " << next << ": " << sqlite3_errmsg(copy.get());
        }
    }
}

// GoogleTest combines tests and parameters when it starts up, so the TEST_P blocks that follow
// this line are run for both realms as well. A further realm needs one more entry here.
INSTANTIATE_TEST_SUITE_P(Realms, QuestDatabase,
                         testing::Values(Realm{"AshgroveGame.db", "Gorev", "Quest", "Realm1"},
                                         Realm{"AshgroveGame2.db", "Gorev2", "Quest2", "Realm2"}),
                         PrintRealm);

TEST_P(QuestDatabase, GiversAndHandInNpcsStandInTheRealmWhereTheirRowsSay) {
    const SceneFacts& scene = Scene(GetParam().scene);
    for (const auto& row : rows_) {
        EXPECT_TRUE(scene.objects.count(row.giver))
            << row.Describe() << ": no giver " << row.giver << " in " << GetParam().scene;
        if (row.type != "returnto") continue;
        const auto npc = scene.objects.find(row.p1);
        if (npc == scene.objects.end()) {
            ADD_FAILURE() << row.Describe() << ": no hand-in NPC " << row.p1 << " in " << GetParam().scene;
            continue;
        }
        const auto point = Split(row.p2);
        // Only x and z are compared, so a difference in height does not matter. The limit is a
        // squared distance, which means 2 units: offsets of 1 and 1.5 give 3.25 and pass, while 2
        // and 1 give 5 and fail.
        const double dx = std::stod(point[0]) - npc->second[0], dz = std::stod(point[2]) - npc->second[2];
        EXPECT_LE(dx * dx + dz * dz, 4.0) << row.Describe() << ": " << row.p1 << " stands away from " << row.p2;
    }
}

TEST_P(QuestDatabase, EveryDefeatTagIsReportedByAnEnemyTheRealmSpawns) {
    // The tags come from the scene as Walk collected them, so an enemy counts when a Spawner or a
    // QuestEnemySpawner placed in this realm reports its tag.
    const SceneFacts& scene = Scene(GetParam().scene);
    for (const auto& row : rows_) {
        if (row.type != "defeat") continue;
        EXPECT_TRUE(scene.reportedTags.count(row.p1))
            << row.Describe() << ": nothing in " << GetParam().scene << " reports \"" << row.p1 << "\" on a kill";
    }
}

// Every collect row, and every defeat row that asks for a spawner, names a template of the realm's
// array in the spawner controllers, which makes that quest's gatherables or enemies.
TEST_P(QuestDatabase, EverySpawnerIndexHasATemplateForItsQuest) {
    const Json manager = ReadJsonFile(ContentDir() / "templates" / "shell" / "GameManager.json");
    // Points into manager, which must stay alive and unchanged while the lambda below uses it.
    const Json* controllers = nullptr;
    for (const Json& child : manager["children"])
        if (child.value("name", "") == "QuestSpawners") controllers = &child["components"];
    ASSERT_NE(controllers, nullptr) << "the game manager has no quest spawner controllers";
    // The controllers keep separate arrays for the two realms, and those of the second carry this
    // suffix. Index 0 of CollectablesSpawners and index 0 of CollectablesSpawners_2 can therefore
    // name different templates.
    const std::string suffix = GetParam().scene == "Realm2" ? "_2" : "";
    auto templateOf = [&](const char* controller, const char* array, int64_t index) {
        const Json& list = (*controllers)[controller][std::string(array) + suffix];
        // An index outside the array gives a null value, as a missing template file does, so the
        // is_object assertion at the call reports both.
        if (index < 0 || index >= static_cast<int64_t>(list.size())) return Json();
        return ReadJsonFile(ContentDir() / "templates" /
                            (list[static_cast<size_t>(index)].get<std::string>().substr(1) + ".json"));
    };
    for (const auto& row : rows_) {
        const auto p1 = Split(row.p1), p2 = Split(row.p2);
        int64_t index = -1;
        if (row.type == "collect" && ParseInt(p1[0], index)) {
            const Json t = templateOf("CollectablesSpawnerController", "CollectablesSpawners", index);
            ASSERT_TRUE(t.is_object()) << row.Describe() << ": no collect spawner " << index;
            const Json& spawner = t["components"]["CollectablesSpawner"];
            // The template names the quest it belongs to, and that must be the row which points at
            // it. A row with the index of another quest's spawner is caught here.
            EXPECT_EQ(spawner.value("aitOlduguGorevID", 0), row.id) << row.Describe();
            const Json item =
                ReadJsonFile(ContentDir() / "templates" / (spawner.value("toplanabilirItem", "@").substr(1) + ".json"));
            EXPECT_EQ(item.value("tag", ""), p1[1])
                << row.Describe() << ": its gatherables are not \"" << p1[1] << "\"";
            // There must be at least as many spawn positions as items required: a row with "4|0"
            // needs four or more.
            EXPECT_GE(spawner["SpawnerKonumu"].size(), static_cast<size_t>(std::stoi(p2[0]))) << row.Describe();
        } else if (row.type == "defeat" && p2.size() >= 7 && p2[5] == "1" && ParseInt(p2[6], index)) {
            const Json t = templateOf("DefeatableSpawnerController", "DefeatableSpawners", index);
            ASSERT_TRUE(t.is_object()) << row.Describe() << ": no defeat spawner " << index;
            const Json& spawner = t["components"]["Spawner"];
            EXPECT_EQ(spawner.value("mobTipi", ""), row.p1) << row.Describe() << ": its enemies report another tag";
            EXPECT_EQ(spawner.value("aitOlduguGorevID", 0), row.id) << row.Describe();
            EXPECT_TRUE(spawner.value("goreveHasSpawnerMi", false)) << row.Describe();
        }
    }
}

TEST_P(QuestDatabase, TheDefaultsAssetListsEveryShippedRow) {
    const Json defaults = ReadJsonFile(AssetsDir() / "Resources" / "QuestDBDefaults.json");
    ASSERT_TRUE(defaults.is_object()) << "QuestDBDefaults was not built (target quest_databases)";
    EXPECT_EQ(defaults.value("kind", ""), "QuestDBDefaults");
    // One asset serves both realms, so the list is chosen by the table under test.
    const Json& list = defaults[GetParam().table == "Gorev" ? "DefaultsRealm1" : "DefaultsRealm2"];
    std::vector<QuestRow> sorted = rows_;
    std::sort(sorted.begin(), sorted.end(), [](const QuestRow& a, const QuestRow& b) { return a.id < b.id; });
    // The sizes are asserted first because the loop indexes both lists with the same i. The asset
    // must be in ascending order of id, as entries are compared by position and not looked up.
    ASSERT_EQ(list.size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(list[i]["GorevID"].get<int64_t>(), sorted[i].id);
        EXPECT_EQ(list[i]["GorevDurum"].get<std::string>(), sorted[i].state) << sorted[i].Describe();
        EXPECT_EQ(list[i]["GorevParametre2"].get<std::string>(), sorted[i].p2) << sorted[i].Describe();
    }
}

// The newer quests of each realm: every one can be taken from a giver of that realm, every objective
// is of a kind the game raises and, for kills, names what an enemy of the realm reports, and every
// text the quest shows is localized.
TEST(NewerQuests, EveryDefinitionOfARealmCanBeTakenProgressedAndHandedIn) {
    // Declared outside the realm loop, so a quest id has to be unique across both realms, while
    // the set of paths below is built anew for each one.
    std::set<std::string> ids;
    for (const std::string realm : {"Realm1", "Realm2"}) {
        SCOPED_TRACE(realm);
        const SceneFacts& scene = Scene(realm);
        ASSERT_EQ(scene.questManagers.size(), 1u) << realm << " needs one NewQuestManager";
        const Json& all = scene.questManagers[0]["allQuests"];
        ASSERT_FALSE(all.empty());
        // A path listed twice in allQuests is checked once; otherwise its second visit would be
        // reported as a quest id used twice.
        std::set<std::string> paths;
        for (const Json& entry : all) paths.insert(entry.get<std::string>());
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            const Json q = ReadJsonFile(ContentDir() / "Resources" / (path + ".json"));
            ASSERT_TRUE(q.is_object()) << "no definition " << path;
            EXPECT_EQ(q.value("kind", ""), "QuestDefinition");
            const std::string id = q.value("QuestID", "");
            EXPECT_FALSE(id.empty());
            EXPECT_TRUE(ids.insert(id).second) << "quest id " << id << " is used twice";
            // These fields hold localization keys and not finished text. A field that is missing
            // becomes an empty key, which the loop over the languages refuses outright.
            std::set<std::string> keys = {q.value("Title", ""), q.value("GorevVerenAciklama", ""),
                                          q.value("GorevTamamlandiMesaj", "")};
            for (const char* npc : {"GorevVerenNPC", "TeslimEdilecekNPC"})
                EXPECT_TRUE(scene.objects.count(q.value(npc, "")))
                    << npc << " " << q.value(npc, "") << " is not in " << realm;
            EXPECT_EQ(q.value("TurnInScene", ""), realm);
            ASSERT_TRUE(q.contains("Objectives") && !q["Objectives"].empty()) << id << " has no objective";
            for (const Json& o : q["Objectives"]) {
                const std::string type = o.value("Type", "");
                // Kills, pickups and location triggers raise progress; nothing raises a talk.
                EXPECT_TRUE(type == "KillEnemy" || type == "GatherItem" || type == "ReachLocation")
                    << id << ": an objective of kind " << type << " would never complete";
                if (type == "KillEnemy") {
                    EXPECT_TRUE(scene.reportedTags.count(o.value("TargetID", "")))
                        << id << ": nothing in " << realm << " reports \"" << o.value("TargetID", "") << "\"";
                }
                EXPECT_FALSE(o.value("TargetID", "").empty());
                // Something of the realm raises the objective's id.
                EXPECT_TRUE(scene.raisedIds.count(o.value("TargetID", "")) ||
                            (type == "KillEnemy" && scene.reportedTags.count(o.value("TargetID", ""))))
                    << id << ": nothing in " << realm << " raises \"" << o.value("TargetID", "") << "\"";
                EXPECT_GE(o.value("RequiredAmount", 0), 1);
                EXPECT_EQ(o.value("TargetScene", ""), realm);
                keys.insert(o.value("Description", ""));
            }
            const Json& reward = q["Reward"];
            // The sum lets a quest pay in gold alone or in experience alone.
            EXPECT_GT(reward.value("GoldAmount", 0) + reward.value("XPAmount", 0), 0) << id << " pays nothing";
            // A quest without this field has no prerequisites, which the empty default expresses.
            // Those it does name must be listed for the same realm.
            for (const Json& p : q.value("PrerequisiteQuests", Json::array()))
                EXPECT_TRUE(paths.count(p.get<std::string>()))
                    << id << ": prerequisite " << p << " is not in " << realm;
            for (const auto& language : kLanguages)
                for (const auto& key : keys)
                    EXPECT_TRUE(!key.empty() && Language(language).entries.count(key))
                        << language << " lacks \"" << key << "\"";
        }
    }
}

// Handing in quest 279 in "Realm1" ends that realm's story and opens "Realm2".
TEST(QuestDatabaseRealm1, Quest279IsTheLastHandInOfTheMainStory) {
    // This test concerns one realm only, so it is a plain TEST that opens the first database
    // itself instead of using the fixture.
    Db db = OpenReadOnly(AssetsDir() / "AshgroveGame.db");
    ASSERT_TRUE(db);
    const auto rows = ReadQuests(db.get(), "Gorev");
    const auto last = std::find_if(rows.begin(), rows.end(), [](const QuestRow& r) { return r.id == 279; });
    ASSERT_NE(last, rows.end()) << "no quest 279";
    EXPECT_EQ(last->chain, 1);
    EXPECT_EQ(last->type, "returnto");
    for (const auto& r : rows) {
        if (r.chain != 1) continue;
        // Compares step first and sub only within the same step. Quest 279 meets the condition
        // against itself through the <=, so it needs no exception in the loop.
        EXPECT_TRUE(r.step < last->step || (r.step == last->step && r.sub <= last->sub))
            << r.Describe() << " comes after quest 279 in the main story";
    }
}

}  // namespace
