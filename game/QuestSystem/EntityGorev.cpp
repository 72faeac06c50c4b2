/*
 * Reads and rewrites the quest tables that hold each quest's state, progress text and place in its
 * chain. Calls on the active realm resolve their table through Active, stop at Usable when the
 * file is missing, and hold a connection only for that call; rows become DTOGorev records in
 * ReadRow, which adds localized texts. State '1' marks an offered quest, '3' one in progress and
 * '4' a completed one, while ZincirID, ZincirSiraID and ZincirAltSiraID place it by chain, step
 * and sub-quest. The cloud, reset and completion calls choose their realm by number or name
 * instead of asking for the active one.
 */
#include "game/QuestSystem/EntityGorev.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/SqliteDb.h"
#include "game/shell/PlayerSaveData.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/shell/VyLocalization.h"

namespace {

// Column order is part of the table's format: rows are read by position.
constexpr const char* kColumns =
    "GorevID, ZincirID, ZincirSiraID, ZincirAltSiraID, GorevTipi, GorevTamamlandiMesaj, GorevParametre1, "
    "GorevParametre2, GorevDurum, GorevVerenNPC";

struct ActiveTable {
    std::string path;    // empty: no database for this realm
    std::string table;   // one of two constants, never outside input
    std::string prefix;  // localization key prefix
};

// A realm name other than the two known ones leaves path and table empty, which Usable then
// rejects, so no SQL is ever prepared with an empty table name.
ActiveTable TableOf(const std::string& realm) {
    ActiveTable t;
    if (realm == "Realm1") {
        t.table = "Gorev";
        t.prefix = "Quest";
        t.path = engine::Paths::PersistentData() + "/AshgroveGame.db";
    } else if (realm == "Realm2") {
        t.table = "Gorev2";
        t.prefix = "Quest2";
        t.path = engine::Paths::PersistentData() + "/AshgroveGame2.db";
    }
    return t;
}

// Takes the path from BaglantiYolu, which maps realms to the same files as TableOf but also logs a
// warning when the file is missing. The two mappings have to change together, or a table name
// would be paired with the other realm's file.
ActiveTable Active() {
    ActiveTable t = TableOf(EntityGorev::GetActiveRealmName());
    t.path = EntityGorev::BaglantiYolu();
    return t;
}

// A FIFO or a device in the file's place would hang the open: only a regular file is a table.
bool Usable(const ActiveTable& t) {
    return !t.path.empty() && !t.table.empty() && engine::Files::IsRegularFile(t.path);
}

// Reads the ten columns of kColumns by position, starting at `first`, so a query may put an extra
// column before them. The name and two descriptions are not in the table: row 7 of Realm2 takes
// its name from the key "Quest2_Name_7". GorevGunlukAciklama is not filled and stays empty.
DTOGorev ReadRow(const SqliteStatement& s, int first, const std::string& prefix) {
    DTOGorev g;
    g.GorevID = s.Int16(first + 0);
    g.ZincirID = s.Int16(first + 1);
    g.ZincirSiraID = s.Int16(first + 2);
    g.ZincirAltSiraID = s.Int16(first + 3);
    g.GorevTipi = s.Text(first + 4);
    g.GorevTamamlandiMesaj = s.Text(first + 5);
    g.GorevParametresi1 = s.Text(first + 6);
    g.GorevParametresi2 = s.Text(first + 7);
    g.GorevDurum = s.Text(first + 8);
    g.GorevVerenNPC = s.Text(first + 9);
    std::string id = std::to_string(g.GorevID);
    g.GorevAdi = VyLocalization::Get(prefix + "_Name_" + id);
    g.GorevKisaAciklama = VyLocalization::Get(prefix + "_ShortDesc_" + id);
    g.GorevVerenAciklama = VyLocalization::Get(prefix + "_GiverDesc_" + id);
    return g;
}

// `where` is pasted into the SQL as it is, so it has to be fixed text; values that come from a
// caller belong in ?1, ?2 and are bound afterwards. It may also carry ORDER BY, LIMIT or GROUP BY,
// since it ends the statement.
std::string SelectRows(const ActiveTable& t, const std::string& where) {
    return std::string("SELECT ") + kColumns + " FROM " + t.table + " WHERE " + where;
}

std::vector<DTOGorev> ReadList(const ActiveTable& t, SqliteStatement& s) {
    std::vector<DTOGorev> out;
    while (s.Step()) out.push_back(ReadRow(s, 0, t.prefix));
    return out;
}

// The rows matching `where` (values bound by `bind`), in stored order.
template <class BindFn>
std::vector<DTOGorev> Query(const std::string& where, BindFn bind) {
    ActiveTable t = Active();
    if (!Usable(t)) return {};
    SqliteConnection db(t.path);
    SqliteStatement s(db, SelectRows(t, where));
    // Binding has to come before the first Step, because SQLite refuses to bind to a statement
    // that is already running.
    bind(s);
    return ReadList(t, s);
}
std::vector<DTOGorev> Query(const std::string& where) {
    return Query(where, [](SqliteStatement&) {});
}

// The last row read, or the blank record.
template <class BindFn>
DTOGorev QuerySingle(const std::string& where, BindFn bind) {
    std::vector<DTOGorev> rows = Query(where, bind);
    return rows.empty() ? DTOGorev{} : rows.back();
}

// A guarded reader: empty while the databases are not ready; an error is logged with the reader's
// name and what was read before it is kept.
template <class BindFn>
std::vector<DTOGorev> GuardedQuery(const char* reader, const std::string& where, BindFn bind) {
    // Declared outside the try block so that rows read before an error survive it and are
    // returned.
    std::vector<DTOGorev> out;
    ActiveTable t = Active();
    if (!Usable(t) || !VeritabaniOnyukleyici::isDatabaseReady) return out;
    try {
        SqliteConnection db(t.path);
        SqliteStatement s(db, SelectRows(t, where));
        bind(s);
        while (s.Step()) out.push_back(ReadRow(s, 0, t.prefix));
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("[EntityGorev] {} failed: {}", reader, e.what()));
    }
    return out;
}

// Realm1 compares giver names without the spaces around them; Realm2 exactly.
bool TrimsNames() { return EntityGorev::GetActiveRealmName() == "Realm1"; }

// Strips tabs and line breaks as well as spaces, whereas the SQL trim(x, ' ') used on the stored
// names strips spaces only. Text made of nothing but whitespace becomes empty.
std::string TrimWhiteSpace(const std::string& text) {
    const char* ws = " \t\n\r\f\v";
    size_t first = text.find_first_not_of(ws);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(ws) - first + 1);
}

// Every number except 1 means the second realm, here and in TableName, so a file name and a table
// name chosen with the same number belong together. The names must match those in TableOf.
std::string DbFileName(int realm) { return realm == 1 ? "AshgroveGame.db" : "AshgroveGame2.db"; }
const char* TableName(int realm) { return realm == 1 ? "Gorev" : "Gorev2"; }

// The aggregate chain readers: one result row with the maximum first (or last), or an empty list
// when the step has no rows and the maximum is NULL.
template <class BindFn>
std::vector<DTOGorev> QueryMax(const std::string& columnsAndFrom, int maxColumn, int firstColumn, BindFn bind) {
    // The caller has already built its SQL with the active table's name; for a realm without a
    // database that name is empty, and the return below keeps the broken text from being prepared.
    ActiveTable t = Active();
    if (!Usable(t)) return {};
    SqliteConnection db(t.path);
    SqliteStatement s(db, columnsAndFrom);
    bind(s);
    std::vector<DTOGorev> out;
    // An aggregate without GROUP BY yields one row even when nothing matched, so a successful Step
    // does not prove a match; only a maximum that is not NULL does.
    if (s.Step() && !s.IsNull(maxColumn)) out.push_back(ReadRow(s, firstColumn, t.prefix));
    return out;
}

// Code points of a UTF-8 text.
size_t Characters(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "ş" is stored as C5 9F:
    // C5 is counted, 9F masked with C0 gives 80 and is skipped, so the result is 1 although size()
    // is 2.
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string EntityGorev::GetActiveRealmName() {
    std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "Realm1" || scene == "Realm2") return scene;
    // The stored name is returned without a check, so a value other than the two realms can come
    // out; the table lookup then finds no database and the calls give their empty result.
    return engine::PlainStore::GetString("DungeonReturnScene", "Realm1");
}

std::string EntityGorev::BaglantiYolu() {
    std::string realm = GetActiveRealmName();
    std::string path;
    if (realm == "Realm1") path = engine::Paths::PersistentData() + "/AshgroveGame.db";
    else if (realm == "Realm2") path = engine::Paths::PersistentData() + "/AshgroveGame2.db";
    // The warning does not change the result: the path of a missing file is still returned, and
    // callers have to test it themselves, as Usable does.
    if (path.empty() || !engine::Files::Exists(path))
        engine::Log::Warning(
            "Veritabanı dosyası yüklenememiş. VeritabaniOnyukleyici Awake()' i düzgün çalışmamış / Sorun var!!!");
    return path;
}

DTOGorev EntityGorev::OkuGorevGorevIDIle(int gorevID) {
    return QuerySingle("GorevID = ?1", [&](SqliteStatement& s) { s.Bind(1, gorevID); });
}

DTOGorev EntityGorev::OkuAnaGorevAvailable() {
    // Chain 1 is the main story. The ordering and the limit leave one row at most, so taking the
    // last row read gives the lowest id.
    return QuerySingle("ZincirID = 1 AND GorevDurum = '1' ORDER BY GorevID LIMIT 1", [](SqliteStatement&) {});
}

DTOGorev EntityGorev::OkuGorevAvailable() {
    std::vector<DTOGorev> rows =
        GuardedQuery("OkuGorevAvailable", "GorevDurum = '1' ORDER BY GorevID LIMIT 1", [](SqliteStatement&) {});
    return rows.empty() ? DTOGorev{} : rows.back();
}

std::vector<DTOGorev> EntityGorev::OkuNPCdenAlinabilirGorevler(const std::string& gorevVerenNPC) {
    // Decided once so that the SQL and the bound name follow the same rule; in Realm1 both sides
    // are trimmed, in Realm2 neither is.
    bool trim = TrimsNames();
    return GuardedQuery(
        "OkuNPCdenAlinabilirGorevler",
        trim ? "GorevDurum = '1' AND trim(GorevVerenNPC, ' ') = ?1" : "GorevDurum = '1' AND GorevVerenNPC = ?1",
        [&](SqliteStatement& s) { s.Bind(1, trim ? TrimWhiteSpace(gorevVerenNPC) : gorevVerenNPC); });
}

std::vector<DTOGorev> EntityGorev::OkuNPCyeTeslimEdilebilirGorevler(const std::string& gorevVerenNPC) {
    // A returnto quest names the NPC who receives it in its first parameter. In Realm1 the giver
    // is accepted too, and the single bound ?1 serves both comparisons.
    return GuardedQuery("OkuNPCyeTeslimEdilebilirGorevler",
                        TrimsNames() ? "GorevDurum = '3' AND GorevTipi = 'returnto' AND "
                                       "(trim(GorevParametre1, ' ') = ?1 OR trim(GorevVerenNPC, ' ') = ?1)"
                                     : "GorevDurum = '3' AND GorevTipi = 'returnto' AND GorevParametre1 = ?1",
                        [&](SqliteStatement& s) { s.Bind(1, gorevVerenNPC); });
}

std::vector<DTOGorev> EntityGorev::OkuInProgressGorevler() {
    return GuardedQuery("OkuInProgressGorevler", "GorevDurum = '3'", [](SqliteStatement&) {});
}

DTOGorev EntityGorev::OkuInProgressGorevlerZincirinIlki(int ZincirID, int ZincirSiraID) {
    return QuerySingle("ZincirAltSiraID = 1 AND ZincirSiraID = ?1 AND ZincirID = ?2", [&](SqliteStatement& s) {
        s.Bind(1, ZincirSiraID);
        s.Bind(2, ZincirID);
    });
}

std::vector<DTOGorev> EntityGorev::OkuInProgressVeCompletedGorevler() {
    return Query("GorevDurum = '3' OR GorevDurum = '4'");
}

std::vector<DTOGorev> EntityGorev::OkuInProgressCollectGorevler() {
    return Query("GorevTipi = 'collect' AND GorevDurum = '3'");
}

std::vector<DTOGorev> EntityGorev::OkuTagaGoreInProgressCollectGorevler() { return OkuInProgressCollectGorevler(); }

std::vector<DTOGorev> EntityGorev::OkuInProgressDefeatGorevler() {
    return Query("GorevTipi = 'defeat' AND GorevDurum = '3'");
}

std::vector<DTOGorev> EntityGorev::OkuTagaGoreInProgressDefeatGorevler(const std::string& tag) {
    // GROUP BY folds rows that share an id into one, so a kill with this tag finds each quest
    // once.
    return Query("GorevTipi = 'defeat' AND GorevDurum = '3' AND GorevParametre1 = ?1 GROUP BY GorevID",
                 [&](SqliteStatement& s) { s.Bind(1, tag); });
}

std::vector<DTOGorev> EntityGorev::OkuTamamlananGorevler() { return Query("GorevDurum = '4'"); }

std::vector<DTOGorev> EntityGorev::OkuTumGorevler() { return Query("1"); }

std::vector<DTOGorev> EntityGorev::OkuZincirAltSiraIDSonGorev(int ZincirSiraID, int ZincirID) {
    // One row: SQLite takes the other columns from the row holding the maximum.
    const std::string table = Active().table;
    // MAX stands at column 0 and pushes the ten quest columns one place to the right, hence the
    // positions 0 and 1 given to QueryMax.
    return QueryMax(std::string("SELECT MAX(ZincirAltSiraID), ") + kColumns + " FROM " + table +
                        " WHERE ZincirSiraID = ?1 AND ZincirID = ?2",
                    0, 1, [&](SqliteStatement& s) {
                        s.Bind(1, ZincirSiraID);
                        s.Bind(2, ZincirID);
                    });
}

std::vector<DTOGorev> EntityGorev::OkuBirSonrakiZincirAltSiraID(int ZincirSiraID, int ZincirAltSiraID) {
    const std::string table = Active().table;
    // Here the quest columns come first and fill 0 to 9, so MAX is column 10 and the row is read
    // from 0. Adding a column to kColumns would move that 10.
    return QueryMax(std::string("SELECT ") + kColumns + ", MAX(ZincirAltSiraID) FROM " + table +
                        " WHERE ZincirSiraID = ?1 AND ZincirAltSiraID = ?2",
                    10, 0, [&](SqliteStatement& s) {
                        s.Bind(1, ZincirSiraID);
                        s.Bind(2, ZincirAltSiraID + 1);
                    });
}

void EntityGorev::GuncelleGorevDurum(int GorevID, char GorevDurum) {
    ActiveTable t = Active();
    if (!Usable(t)) return;
    SqliteConnection db(t.path);
    SqliteStatement s(db, "UPDATE " + t.table + " SET GorevDurum = ?1 WHERE GorevID = ?2");
    // The state is stored as text of one character, not as a number, because the queries compare
    // it with quoted values such as '3'.
    s.Bind(1, std::string(1, GorevDurum));
    s.Bind(2, GorevID);
    s.Run();
}

std::string EntityGorev::MiktarArtirilmisMetin(const std::string& s0, const std::string& s1, const std::string& s2,
                                               const std::string& s3, const std::string& s4, const std::string& s5,
                                               const std::string& s6) {
    int count = 0;
    // The whole text has to be digits with at most a leading minus: from_chars stops at the x in
    // "3x", so `end` falls short and the count is refused, and it accepts neither a leading space
    // nor a plus. The largest int is refused as well, since adding one would overflow. With s0
    // "10" and s1 "3" the result starts "10|4|".
    auto [end, ec] = std::from_chars(s1.data(), s1.data() + s1.size(), count);
    if (ec != std::errc() || end != s1.data() + s1.size() || s1.empty() || count == std::numeric_limits<int>::max())
        throw std::invalid_argument("the quest count '" + s1 + "' is not a whole number");
    return s0 + "|" + std::to_string(count + 1) + "|" + s2 + "|" + s3 + "|" + s4 + "|" + s5 + "|" + s6;
}

void EntityGorev::GuncelleMiktarGorev(int gorevID, const std::string& s0, const std::string& s1, const std::string& s2,
                                      const std::string& s3, const std::string& s4, const std::string& s5,
                                      const std::string& s6) {
    // Built before the table is looked up, so a bad count throws even in a realm that has no
    // database.
    std::string joined = MiktarArtirilmisMetin(s0, s1, s2, s3, s4, s5, s6);
    ActiveTable t = Active();
    if (!Usable(t)) return;
    SqliteConnection db(t.path);
    SqliteStatement s(db, "UPDATE " + t.table + " SET GorevParametre2 = ?1 WHERE GorevID = ?2");
    s.Bind(1, joined);
    s.Bind(2, gorevID);
    s.Run();
}

// The step comes first and the chain second, the reverse of YapBirSonrakiGorevInProgress; both are
// ints, so swapped arguments compile and update another row. For step 2 of chain 1 it offers
// sub-quest 1 of step 3. After the chain's last step no row matches and nothing changes.
void EntityGorev::YapBirSonrakiGorevAvailable(int ZincirSiraID, int ZincirID) {
    ActiveTable t = Active();
    if (!Usable(t)) return;
    SqliteConnection db(t.path);
    SqliteStatement s(db, "UPDATE " + t.table +
                              " SET GorevDurum = '1' WHERE ZincirID = ?1 AND ZincirSiraID = ?2 AND ZincirAltSiraID = 1");
    s.Bind(1, ZincirID);
    s.Bind(2, ZincirSiraID + 1);
    s.Run();
}

// Moves within one step: for chain 1, step 2, sub-quest 1 it starts sub-quest 2 of step 2. After
// the last sub-quest no row matches, and opening the next step is left to
// YapBirSonrakiGorevAvailable.
void EntityGorev::YapBirSonrakiGorevInProgress(int ZincirID, int ZincirSiraID, int ZincirAltSiraID) {
    ActiveTable t = Active();
    if (!Usable(t)) return;
    SqliteConnection db(t.path);
    SqliteStatement s(db, "UPDATE " + t.table +
                              " SET GorevDurum = '3' WHERE ZincirID = ?1 AND ZincirSiraID = ?2 AND ZincirAltSiraID = ?3");
    s.Bind(1, ZincirID);
    s.Bind(2, ZincirSiraID);
    s.Bind(3, ZincirAltSiraID + 1);
    s.Run();
}

// Relies on neighbouring main-story quests having consecutive ids. If the highest completed id is
// 12 in step 3, only row 13 is considered, and it is started when it is also in chain 1 and step 3
// and its state is neither '3' nor '4'. At most one quest is repaired per call.
bool EntityGorev::KontrolEtVeDuzeltAltGorevTikanikligi() {
    ActiveTable t = Active();
    if (!Usable(t)) return false;
    SqliteConnection db(t.path);
    int completedId = 0, completedStep = 0;
    {
        SqliteStatement s(db, "SELECT GorevID, ZincirSiraID FROM " + t.table +
                                  " WHERE ZincirID = 1 AND GorevDurum = '4' ORDER BY GorevID DESC LIMIT 1");
        if (!s.Step()) return false;
        completedId = s.Int16(0);
        completedStep = s.Int16(1);
    }
    // The inner blocks end each SELECT before the next statement starts, so no open read cursor is
    // left on the table when the UPDATE runs.
    const int candidate = completedId + 1;
    {
        SqliteStatement s(db,
                          "SELECT ZincirSiraID, GorevDurum FROM " + t.table + " WHERE GorevID = ?1 AND ZincirID = 1");
        s.Bind(1, candidate);
        if (!s.Step()) return false;
        // A completed quest that closed its step leaves the next step to the chain advance.
        if (s.Int16(0) != completedStep) return false;
        std::string state = s.Text(1);
        if (state == "3" || state == "4") return false;
    }
    SqliteStatement s(db, "UPDATE " + t.table + " SET GorevDurum = '3' WHERE GorevID = ?1");
    s.Bind(1, candidate);
    s.Run();
    if (db.changes() < 1) return false;
    engine::Log::Info("Auto-Recovery: GorevID " + std::to_string(candidate) +
                      " aktiflesememisti, zorla InProgress (3) yapildi.");
    return true;
}

std::string EntityGorev::GetDbPathForRealm(int realm) {
    return engine::Paths::PersistentData() + "/" + DbFileName(realm);
}

std::string EntityGorev::GetStreamingAssetsPathForRealm(int realm) {
    return engine::Paths::PackagedAssets() + "/" + DbFileName(realm);
}

std::vector<QuestStatusData> EntityGorev::GetAllQuestStatusesForCloud() {
    std::vector<QuestStatusData> out;
    std::string path = GetDbPathForRealm(1);
    // A missing file gives an empty list rather than an error, and RestoreQuestStatusesFromCloud
    // treats an empty list as nothing to do.
    if (engine::Files::Exists(path)) ReadQuestStatusesFromDb(path, 1, out);
    return out;
}

// Appends to outList without clearing it, so a caller can collect several databases in one list.
// realmId chooses only the table name and has to fit the file in dbPath. Database errors go to the
// caller, and rows read before one stay in the list.
void EntityGorev::ReadQuestStatusesFromDb(const std::string& dbPath, int realmId,
                                          std::vector<QuestStatusData>& outList) {
    if (dbPath.empty()) return;
    SqliteConnection db(dbPath);
    SqliteStatement s(db, std::string("SELECT GorevID, GorevDurum FROM ") + TableName(realmId));
    while (s.Step()) {
        QuestStatusData d;
        d.QuestID = s.Int32(0);
        d.Status = s.Text(1);
        outList.push_back(std::move(d));
    }
}

void EntityGorev::RestoreQuestStatusesFromCloud(const std::vector<QuestStatusData>* statuses) {
    if (!statuses || statuses->empty()) return;
    // A snapshot comes from outside: it must fit the table's rules before anything is written, so a
    // bad entry changes no state instead of half the list.
    for (const QuestStatusData& d : *statuses) {
        if (d.QuestID < -32768 || d.QuestID > 32767)
            throw std::invalid_argument(fmt::format("quest id {} is outside 16 bits", d.QuestID));
        // The null test has to come first, since the state is dereferenced here and again in the
        // write loop, which does not repeat the test.
        if (!d.Status || Characters(*d.Status) != 1)
            throw std::invalid_argument(fmt::format("quest {} has a state that is not one character", d.QuestID));
    }
    std::string path = GetDbPathForRealm(1);
    if (!engine::Files::Exists(path)) return;
    SqliteConnection db(path);
    SqliteStatement s(db, "UPDATE Gorev SET GorevDurum = ?1 WHERE GorevID = ?2");
    SqliteTransaction tx(db);
    for (const QuestStatusData& d : *statuses) {
        // The one prepared statement serves the whole list; SQLite does not accept new values on a
        // statement that has run until it is reset. An id the table does not hold updates no row
        // and is not an error.
        s.Reset();
        s.Bind(1, *d.Status);
        s.Bind(2, d.QuestID);
        s.Run();
    }
    tx.Commit();
}

void EntityGorev::ResetQuestDatabase() {
    // Connections are never pooled here: each call has closed its own, so none is left to release.
    engine::Log::Warning("[EntityGorev] Resetting DB via Snapshot Restore...");
    auto defaults = engine::Resources::Load<QuestDBDefaults>("QuestDBDefaults");
    if (!defaults) {
        engine::Log::Error("[EntityGorev] FATAL: QuestDBDefaults not found in Resources! Cannot reset DB.");
        return;
    }
    // Each realm's restore catches its own database errors, so a failure in the first does not
    // keep the second from running.
    RestoreRealmDefaults(1, &defaults->DefaultsRealm1);
    RestoreRealmDefaults(2, &defaults->DefaultsRealm2);
    engine::Log::Info("[EntityGorev] DB Reset Complete.");
}

void EntityGorev::RestoreRealmDefaults(int realmId, const std::vector<QuestDBDefaults::QuestDefaultData>* defaults) {
    if (!defaults || defaults->empty()) return;
    std::string path = GetDbPathForRealm(realmId);
    try {
        // Opened without creating: a missing copy fails here instead of leaving an empty file.
        SqliteConnection db(path);
        // Puts back only the state and the progress text, the two columns that play changes here.
        // Quests the defaults do not list keep what they have.
        SqliteStatement s(db, std::string("UPDATE ") + TableName(realmId) +
                                  " SET GorevDurum = ?1, GorevParametre2 = ?2 WHERE GorevID = ?3");
        for (const QuestDBDefaults::QuestDefaultData& d : *defaults) {
            s.Reset();
            s.Bind(1, d.GorevDurum);
            s.Bind(2, d.GorevParametre2);
            s.Bind(3, d.GorevID);
            s.Run();
        }
        engine::Log::Info(
            fmt::format("[EntityGorev] Restored {} rows for Realm {} at URI=file:{}", defaults->size(), realmId, path));
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("[EntityGorev] Failed to restore Realm {}: {}", realmId, e.what()));
    }
}

// Suppose step 2 of chain 1 has sub-quests 1 to 3. Completing sub-quest 1 sets it to '4' and
// sub-quest 2 to '3', and returns SonrakiAltGorevBasladi. Completing sub-quest 3 sets it to '4'
// and sub-quest 1 of step 3 to '1', and returns AdimKapandi.
EntityGorev::Tamamlama EntityGorev::TamamlaGorevVeZinciriIlerlet(const std::string& realm, int gorevID,
                                                                 const std::string& ilerleme) {
    // Uses TableOf rather than Active, so the caller's realm counts even when another scene is
    // loaded.
    ActiveTable t = TableOf(realm);
    if (!Usable(t)) throw SqliteError("no quest table for " + realm);
    SqliteConnection db(t.path);
    // Opened before the state is read, so the check for an already completed quest and the writes
    // that depend on it belong to one transaction.
    SqliteTransaction tx(db);
    int chain = 0, step = 0, sub = 0;
    {
        SqliteStatement s(
            db, "SELECT ZincirID, ZincirSiraID, ZincirAltSiraID, GorevDurum FROM " + t.table + " WHERE GorevID = ?1");
        s.Bind(1, gorevID);
        if (!s.Step()) return Tamamlama::GorevYok;
        if (s.Text(3) == "4") return Tamamlama::ZatenTamamdi;  // the transaction rolls back: nothing to do
        chain = s.Int16(0);
        step = s.Int16(1);
        sub = s.Int16(2);
    }
    // An empty text means there is no progress to store, and the text already in the row is kept.
    if (!ilerleme.empty()) {
        SqliteStatement s(db, "UPDATE " + t.table + " SET GorevParametre2 = ?1 WHERE GorevID = ?2");
        s.Bind(1, ilerleme);
        s.Bind(2, gorevID);
        s.Run();
    }
    {
        SqliteStatement s(db, "UPDATE " + t.table + " SET GorevDurum = '4' WHERE GorevID = ?1");
        s.Bind(1, gorevID);
        s.Run();
    }
    // Starting from the quest's own number means that a missing maximum counts as the end of the
    // step.
    int last = sub;
    {
        SqliteStatement s(db,
                          "SELECT MAX(ZincirAltSiraID) FROM " + t.table + " WHERE ZincirSiraID = ?1 AND ZincirID = ?2");
        s.Bind(1, step);
        s.Bind(2, chain);
        // The maximum covers the step's rows in any state, so it marks the step's end by position,
        // not by what is still open.
        if (s.Step() && !s.IsNull(0)) last = s.Int16(0);
    }
    const bool stepClosed = sub == last;
    {
        // The chain rule of YapBirSonrakiGorevAvailable and YapBirSonrakiGorevInProgress.
        SqliteStatement s(db, "UPDATE " + t.table +
                                  (stepClosed ? " SET GorevDurum = '1' WHERE ZincirID = ?1 AND ZincirSiraID = ?2 AND "
                                                "ZincirAltSiraID = 1"
                                              : " SET GorevDurum = '3' WHERE ZincirID = ?1 AND ZincirSiraID = ?2 AND "
                                                "ZincirAltSiraID = ?3"));
        s.Bind(1, chain);
        s.Bind(2, stepClosed ? step + 1 : step);
        // Only the in-progress form of the SQL has a ?3; binding it in the other form would be an
        // out-of-range error in SQLite.
        if (!stepClosed) s.Bind(3, sub + 1);
        // At the end of a chain this matches no row. The completion is still committed and
        // reported as AdimKapandi, so that result does not prove that a next step exists.
        s.Run();
    }
    tx.Commit();
    return stepClosed ? Tamamlama::AdimKapandi : Tamamlama::SonrakiAltGorevBasladi;
}
