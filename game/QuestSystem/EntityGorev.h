#pragma once
// The quest tables of the two realms: table Gorev in "AshgroveGame.db" for "Realm1" and Gorev2 in
// "AshgroveGame2.db" for "Realm2", in the persistent data folder where the copier put them. Each
// call opens its own connection on the active realm's file, runs its statements with every value
// bound as a parameter (table names come only from that fixed pair), and closes it again. A realm
// without a database, or a file that is not there, gives the empty result and writes nothing; the
// file is never created, since the copier never replaces a file that exists.
//
// Errors: the four guarded readers (OkuGorevAvailable, OkuNPCdenAlinabilirGorevler,
// OkuNPCyeTeslimEdilebilirGorevler, OkuInProgressGorevler) answer empty while the databases are not
// ready and log and swallow their errors, returning what they had read; every other operation
// throws to its caller (SqliteError, or std::invalid_argument for a count that is not a number or
// a cloud status that breaks the table's rules). The reset logs its errors instead.
#include <string>
#include <vector>

#include "game/QuestSystem/DTOGorev.h"
#include "game/QuestSystem/QuestDBDefaults.h"

struct QuestStatusData;

class EntityGorev {
public:
    // The loaded scene when it is "Realm1" or "Realm2", else the stored "DungeonReturnScene",
    // else "Realm1".
    static std::string GetActiveRealmName();
    // The active realm's database file; empty for a realm without one. Warns when no file is there.
    static std::string BaglantiYolu();
    // The persistent copy for realm 1, "AshgroveGame2.db" for any other number.
    static std::string GetDbPathForRealm(int realm);
    // The packaged read-only copy, by the same rule.
    static std::string GetStreamingAssetsPathForRealm(int realm);

    // ---- readers; single-row readers give the blank record (GorevID 0) when nothing matches
    static DTOGorev OkuGorevGorevIDIle(int gorevID);
    // The main-story row offered now with the lowest id.
    static DTOGorev OkuAnaGorevAvailable();
    // The offered row of any chain with the lowest id.
    static DTOGorev OkuGorevAvailable();
    // The rows the NPC offers. In "Realm1" the stored giver name is compared without the spaces
    // around it; in "Realm2" exactly.
    static std::vector<DTOGorev> OkuNPCdenAlinabilirGorevler(const std::string& gorevVerenNPC);
    // The in-progress "returnto" rows handed in at the NPC (in "Realm1" also the ones it gave).
    static std::vector<DTOGorev> OkuNPCyeTeslimEdilebilirGorevler(const std::string& gorevVerenNPC);
    static std::vector<DTOGorev> OkuInProgressGorevler();
    // Sub-quest 1 of the chain step, in any state.
    static DTOGorev OkuInProgressGorevlerZincirinIlki(int ZincirID, int ZincirSiraID);
    static std::vector<DTOGorev> OkuInProgressVeCompletedGorevler();
    static std::vector<DTOGorev> OkuInProgressCollectGorevler();
    static std::vector<DTOGorev> OkuTagaGoreInProgressCollectGorevler();
    static std::vector<DTOGorev> OkuInProgressDefeatGorevler();
    // The in-progress "defeat" rows whose first parameter is the tag.
    static std::vector<DTOGorev> OkuTagaGoreInProgressDefeatGorevler(const std::string& tag);
    static std::vector<DTOGorev> OkuTamamlananGorevler();
    static std::vector<DTOGorev> OkuTumGorevler();
    // The chain step's last sub-quest. A step without rows gives an empty list rather than a row
    // of NULLs that no reader could convert.
    static std::vector<DTOGorev> OkuZincirAltSiraIDSonGorev(int ZincirSiraID, int ZincirID);
    // Of the rows of the step (any chain) whose sub-quest is ZincirAltSiraID + 1, the highest;
    // empty when there is none, by the same rule.
    static std::vector<DTOGorev> OkuBirSonrakiZincirAltSiraID(int ZincirSiraID, int ZincirAltSiraID);

    // ---- writers of the active table
    static void GuncelleGorevDurum(int GorevID, char GorevDurum);
    // The seven progress fields joined by "|" with the count (field 1) raised by one; throws
    // std::invalid_argument when the count is not a whole number.
    static std::string MiktarArtirilmisMetin(const std::string& s0, const std::string& s1, const std::string& s2,
                                             const std::string& s3, const std::string& s4, const std::string& s5,
                                             const std::string& s6);
    // Stores the seven fields joined by "|", the second raised by one. The count is parsed before
    // the database is touched: a count that is not a number writes nothing and throws.
    static void GuncelleMiktarGorev(int gorevID, const std::string& s0, const std::string& s1, const std::string& s2,
                                    const std::string& s3, const std::string& s4, const std::string& s5,
                                    const std::string& s6);
    // Sub-quest 1 of the chain's next step becomes available ("1").
    static void YapBirSonrakiGorevAvailable(int ZincirSiraID, int ZincirID);
    // The next sub-quest of the same step goes in progress ("3").
    static void YapBirSonrakiGorevInProgress(int ZincirID, int ZincirSiraID, int ZincirAltSiraID);
    // A main-story sub-quest never started after its predecessor in the same step completed is set
    // in progress; true when a row changed.
    static bool KontrolEtVeDuzeltAltGorevTikanikligi();

    // ---- cloud snapshot of the Realm1 states, whatever the active realm
    static std::vector<QuestStatusData> GetAllQuestStatusesForCloud();
    static void ReadQuestStatusesFromDb(const std::string& dbPath, int realmId, std::vector<QuestStatusData>& outList);
    // Every listed state or none: the list is checked first (ids in 16 bits, states of one
    // character, as the table allows) and written in one transaction.
    static void RestoreQuestStatusesFromCloud(const std::vector<QuestStatusData>* statuses);

    // ---- reset of both tables from the "QuestDBDefaults" asset
    static void ResetQuestDatabase();
    static void RestoreRealmDefaults(int realmId, const std::vector<QuestDBDefaults::QuestDefaultData>* defaults);

    // A quest's completion as one transaction on `realm`'s table: its progress text (unless empty),
    // state "4" and the chain's next quest (the next step's first sub-quest when this was the step's
    // last, else the next sub-quest), all or nothing. A quest already completed, or one the table
    // does not hold, changes nothing. Throws SqliteError when the table is not there or the write
    // fails.
    enum class Tamamlama { AdimKapandi, SonrakiAltGorevBasladi, ZatenTamamdi, GorevYok };
    static Tamamlama TamamlaGorevVeZinciriIlerlet(const std::string& realm, int gorevID, const std::string& ilerleme);
};
