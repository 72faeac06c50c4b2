#include "game/QuestSystem/EntityGorev.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/SqliteDb.h"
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

ActiveTable Active() {
    std::string realm = EntityGorev::GetActiveRealmName();
    ActiveTable t;
    if (realm == "Realm1") {
        t.table = "Gorev";
        t.prefix = "Quest";
    } else if (realm == "Realm2") {
        t.table = "Gorev2";
        t.prefix = "Quest2";
    }
    t.path = EntityGorev::BaglantiYolu();
    return t;
}

bool Usable(const ActiveTable& t) { return !t.path.empty() && !t.table.empty() && engine::Files::Exists(t.path); }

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

std::string SelectRows(const ActiveTable& t, const std::string& where) {
    return std::string("SELECT ") + kColumns + " FROM " + t.table + " WHERE " + where;
}

std::vector<DTOGorev> ReadList(const ActiveTable& t, SqliteStatement& s) {
    std::vector<DTOGorev> out;
    while (s.Step()) out.push_back(ReadRow(s, 0, t.prefix));
    return out;
}

}  // namespace

std::string EntityGorev::GetActiveRealmName() {
    std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "Realm1" || scene == "Realm2") return scene;
    return engine::PlainStore::GetString("DungeonReturnScene", "Realm1");
}

std::string EntityGorev::BaglantiYolu() {
    std::string realm = GetActiveRealmName();
    std::string path;
    if (realm == "Realm1") path = engine::Paths::PersistentData() + "/AshgroveGame.db";
    else if (realm == "Realm2") path = engine::Paths::PersistentData() + "/AshgroveGame2.db";
    if (path.empty() || !engine::Files::Exists(path))
        engine::Log::Warning(
            "Veritabanı dosyası yüklenememiş. VeritabaniOnyukleyici Awake()' i düzgün çalışmamış / Sorun var!!!");
    return path;
}

DTOGorev EntityGorev::OkuGorevGorevIDIle(int gorevID) {
    DTOGorev result;
    ActiveTable t = Active();
    if (!Usable(t)) return result;
    SqliteConnection db(t.path);
    SqliteStatement s(db, SelectRows(t, "GorevID = ?1"));
    s.Bind(1, gorevID);
    while (s.Step()) result = ReadRow(s, 0, t.prefix);
    return result;
}

std::vector<DTOGorev> EntityGorev::OkuInProgressGorevler() {
    std::vector<DTOGorev> out;
    ActiveTable t = Active();
    if (!Usable(t) || !VeritabaniOnyukleyici::isDatabaseReady) return out;
    try {
        SqliteConnection db(t.path);
        SqliteStatement s(db, SelectRows(t, "GorevDurum = '3'"));
        while (s.Step()) out.push_back(ReadRow(s, 0, t.prefix));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[EntityGorev] OkuInProgressGorevler failed: ") + e.what());
    }
    return out;
}

std::vector<DTOGorev> EntityGorev::OkuInProgressCollectGorevler() {
    ActiveTable t = Active();
    if (!Usable(t)) return {};
    SqliteConnection db(t.path);
    SqliteStatement s(db, SelectRows(t, "GorevTipi = 'collect' AND GorevDurum = '3'"));
    return ReadList(t, s);
}

std::vector<DTOGorev> EntityGorev::OkuTagaGoreInProgressDefeatGorevler(const std::string& tag) {
    ActiveTable t = Active();
    if (!Usable(t)) return {};
    SqliteConnection db(t.path);
    SqliteStatement s(db, SelectRows(t, "GorevTipi = 'defeat' AND GorevDurum = '3' AND GorevParametre1 = ?1") +
                              " GROUP BY GorevID");
    s.Bind(1, tag);
    return ReadList(t, s);
}

std::vector<DTOGorev> EntityGorev::OkuZincirAltSiraIDSonGorev(int ZincirSiraID, int ZincirID) {
    ActiveTable t = Active();
    if (!Usable(t)) return {};
    SqliteConnection db(t.path);
    // One row: SQLite takes the other columns from the row holding the maximum.
    SqliteStatement s(db, std::string("SELECT MAX(ZincirAltSiraID), ") + kColumns + " FROM " + t.table +
                              " WHERE ZincirSiraID = ?1 AND ZincirID = ?2");
    s.Bind(1, ZincirSiraID);
    s.Bind(2, ZincirID);
    std::vector<DTOGorev> out;
    if (s.Step() && !s.IsNull(0)) out.push_back(ReadRow(s, 1, t.prefix));
    return out;
}

void EntityGorev::GuncelleGorevDurum(int GorevID, char GorevDurum) {
    ActiveTable t = Active();
    if (!Usable(t)) return;
    SqliteConnection db(t.path);
    SqliteStatement s(db, "UPDATE " + t.table + " SET GorevDurum = ?1 WHERE GorevID = ?2");
    s.Bind(1, std::string(1, GorevDurum));
    s.Bind(2, GorevID);
    s.Run();
}

void EntityGorev::GuncelleMiktarGorev(int gorevID, const std::string& s0, const std::string& s1, const std::string& s2,
                                      const std::string& s3, const std::string& s4, const std::string& s5,
                                      const std::string& s6) {
    int count = 0;
    auto [end, ec] = std::from_chars(s1.data(), s1.data() + s1.size(), count);
    if (ec != std::errc() || end != s1.data() + s1.size() || s1.empty())
        throw std::invalid_argument("the quest count '" + s1 + "' is not a whole number");
    std::string joined = s0 + "|" + std::to_string(count + 1) + "|" + s2 + "|" + s3 + "|" + s4 + "|" + s5 + "|" + s6;
    ActiveTable t = Active();
    if (!Usable(t)) return;
    SqliteConnection db(t.path);
    SqliteStatement s(db, "UPDATE " + t.table + " SET GorevParametre2 = ?1 WHERE GorevID = ?2");
    s.Bind(1, joined);
    s.Bind(2, gorevID);
    s.Run();
}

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
