#pragma once
// The quest tables of the two realms: table Gorev in "AshgroveGame.db" for "Realm1" and Gorev2 in
// "AshgroveGame2.db" for "Realm2", in the persistent data folder where the copier put them. Each
// call opens its own connection on the active realm's file, runs one statement with every value
// bound as a parameter, and closes it again. A realm without a database, or a file that is not
// there, gives the empty result and writes nothing; the file is never created.
//
// What is here is what the enemies' death step, the spawner reset of a quest and the quest
// component's caches use; the rest of the store (givers' lists, stall repair, cloud snapshot and
// reset) belongs to the quest code.
//
// Errors: OkuInProgressGorevler logs and swallows them and answers empty while the databases are
// not ready; every other operation throws them (SqliteError, or std::invalid_argument for a count
// that is not a number) to its caller.
#include <string>
#include <vector>

#include "game/QuestSystem/DTOGorev.h"

class EntityGorev {
public:
    // The loaded scene when it is "Realm1" or "Realm2", else the stored "DungeonReturnScene",
    // else "Realm1".
    static std::string GetActiveRealmName();
    // The active realm's database file; empty for a realm without one. Warns when no file is there.
    static std::string BaglantiYolu();

    static DTOGorev OkuGorevGorevIDIle(int gorevID);
    static std::vector<DTOGorev> OkuInProgressGorevler();
    static std::vector<DTOGorev> OkuInProgressCollectGorevler();
    // The in-progress "defeat" rows whose first parameter is the tag.
    static std::vector<DTOGorev> OkuTagaGoreInProgressDefeatGorevler(const std::string& tag);
    // The chain step's last sub-quest (empty when the step has no rows).
    static std::vector<DTOGorev> OkuZincirAltSiraIDSonGorev(int ZincirSiraID, int ZincirID);

    static void GuncelleGorevDurum(int GorevID, char GorevDurum);
    // Stores the seven fields joined by "|", the second raised by one. The count is parsed before
    // the database is touched: a count that is not a number writes nothing and throws.
    static void GuncelleMiktarGorev(int gorevID, const std::string& s0, const std::string& s1, const std::string& s2,
                                    const std::string& s3, const std::string& s4, const std::string& s5,
                                    const std::string& s6);
    // Sub-quest 1 of the chain's next step becomes available ("1").
    static void YapBirSonrakiGorevAvailable(int ZincirSiraID, int ZincirID);
    // The next sub-quest of the same step goes in progress ("3").
    static void YapBirSonrakiGorevInProgress(int ZincirID, int ZincirSiraID, int ZincirAltSiraID);
};
