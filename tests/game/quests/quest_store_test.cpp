// The quest table store on fresh copies of the shipped databases.
#include <gmock/gmock.h>

#include <optional>

#include "engine/content/Resources.h"
#include "engine/store/Files.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/SqliteDb.h"
#include "game/shell/PlayerSaveData.h"
#include "game/shell/VyLocalization.h"
#include "tests/game/quests/QuestWorld.h"

namespace {

using quest_testing::QuestWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Keeps the order the rows came in, so a comparison on the result checks sorting as well as
// membership: {2, 5, 7, 101} fails if quest 5 is returned before quest 2.
std::vector<int> Ids(const std::vector<DTOGorev>& rows) {
    std::vector<int> ids;
    for (const DTOGorev& r : rows) ids.push_back(r.GorevID);
    return ids;
}

class QuestStore : public QuestWorld {};

// Each case sets scene and stored return realm, then reads quest 1 through the same call. The
// giver shows which database answered, and the text prefix shows which set of localization keys
// was used to fill the name and descriptions.
TEST_F(QuestStore, TheActiveRealmChoosesFileTableAndKeys) {
    struct Case {
        const char* scene;
        const char* returnScene;  // nullptr: no stored return realm
        const char* giverOfQuest1;
        const char* prefix;
    };
    const Case cases[] = {
        {"Realm1", nullptr, "ElderMaren", "Quest"},
        {"Realm2", "Realm1", "SageOrwin", "Quest2"},  // the scene wins over the stored realm
        {"Dungeon1", "Realm2", "SageOrwin", "Quest2"},
        {"MainMenu", nullptr, "ElderMaren", "Quest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Removes what the previous case stored. Without this, MainMenu, which has no return realm
        // of its own, would still see the "Realm2" left by the Dungeon1 case and read the second
        // realm instead of the first.
        engine::PlainStore::DeleteKey("DungeonReturnScene");
        if (c.returnScene) engine::PlainStore::SetString("DungeonReturnScene", c.returnScene);
        EnterScene(c.scene);
        DTOGorev first = EntityGorev::OkuGorevGorevIDIle(1);
        EXPECT_EQ(first.GorevVerenNPC, c.giverOfQuest1);
        EXPECT_EQ(first.GorevAdi, VyLocalization::Get(std::string(c.prefix) + "_Name_1"));
        // Guards the check above: if the lookup handed back the key itself for a missing text,
        // both sides there would be "Quest_Name_1" and agree without any localized text existing.
        EXPECT_NE(first.GorevAdi, std::string(c.prefix) + "_Name_1");  // the shipped key is localized
        EXPECT_EQ(first.GorevKisaAciklama, VyLocalization::Get(std::string(c.prefix) + "_ShortDesc_1"));
        EXPECT_EQ(first.GorevVerenAciklama, VyLocalization::Get(std::string(c.prefix) + "_GiverDesc_1"));
    }
    // A stored return realm that names no database: nothing to read, nothing written.
    engine::PlainStore::SetString("DungeonReturnScene", "Realm9");
    // The scene is still MainMenu from the last case, so the stored name decides the realm. The
    // failed choice shows as a blank row with id 0 and as an empty connection path, not as an
    // exception.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(1).GorevID, 0);
    EXPECT_TRUE(EntityGorev::BaglantiYolu().empty());
    EXPECT_FALSE(EntityGorev::KontrolEtVeDuzeltAltGorevTikanikligi());
    // This lookup goes by the number it is given and not by the active realm, which is unresolved
    // at this point. Number 1 gives the first file, and 7 lands on the second one.
    EXPECT_EQ(EntityGorev::GetDbPathForRealm(1), Db(1));
    EXPECT_EQ(EntityGorev::GetDbPathForRealm(7), Db(2));
}

TEST_F(QuestStore, ReadsByStateTypeGiverTagAndChain) {
    // At start only sub-quest 1 of each chain's first step is offered.
    EXPECT_THAT(Ids(EntityGorev::OkuTumGorevler()).size(), ::testing::Gt(10u));
    EXPECT_EQ(EntityGorev::OkuAnaGorevAvailable().GorevID, 1);
    EXPECT_EQ(EntityGorev::OkuGorevAvailable().GorevID, 1);
    EXPECT_THAT(Ids(EntityGorev::OkuInProgressGorevler()), IsEmpty());
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(0).GorevID, 0);
    // 30000 still fits a signed 16-bit number, so this is a plain miss that returns a blank row
    // rather than a range error.
    EXPECT_TRUE(EntityGorev::OkuGorevGorevIDIle(30000).GorevTipi.empty());

    // States are one-character strings: "0" is unopened, "1" offered, "3" in progress and "4"
    // completed. The ids are spread over quest types and chains so that each reader below has rows
    // to leave out as well as rows to return.
    SetState(1, 1, "4");
    SetState(1, 2, "3");
    SetState(1, 5, "3");
    SetState(1, 7, "3");
    SetState(1, 101, "3");
    SetState(1, 103, "4");
    SetState(1, 278, "1");
    struct Case {
        const char* reader;
        std::vector<DTOGorev> rows;
        std::vector<int> ids;
    };
    // The readers run while this array is being built, before the loop starts, so they all see the
    // states set above and not each other's effects. A failure is reported through the name in the
    // first column.
    const Case cases[] = {
        {"in progress", EntityGorev::OkuInProgressGorevler(), {2, 5, 7, 101}},
        {"in progress or completed", EntityGorev::OkuInProgressVeCompletedGorevler(), {1, 2, 5, 7, 101, 103}},
        {"completed", EntityGorev::OkuTamamlananGorevler(), {1, 103}},
        {"collect", EntityGorev::OkuInProgressCollectGorevler(), {5, 101}},
        {"collect by tag", EntityGorev::OkuTagaGoreInProgressCollectGorevler(), {5, 101}},
        {"defeat", EntityGorev::OkuInProgressDefeatGorevler(), {2, 7}},
        {"defeat by tag", EntityGorev::OkuTagaGoreInProgressDefeatGorevler("Goblin"), {7}},
        {"offered by the elder", EntityGorev::OkuNPCdenAlinabilirGorevler(" ElderMaren\t"), {278}},
        {"last sub-quest of a step", EntityGorev::OkuZincirAltSiraIDSonGorev(2, 1), {4}},
        {"no such step", EntityGorev::OkuZincirAltSiraIDSonGorev(40, 1), {}},
        {"next sub-quest", EntityGorev::OkuBirSonrakiZincirAltSiraID(4, 1), {8}},
        {"no next sub-quest", EntityGorev::OkuBirSonrakiZincirAltSiraID(1, 5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        EXPECT_EQ(Ids(c.rows), c.ids);
    }
    // Quest 1 is completed by now, so the main-story reader moves on to the next row in state "1",
    // which is 278.
    EXPECT_EQ(EntityGorev::OkuAnaGorevAvailable().GorevID, 278);
    // Chain comes first here and step second: chain 1, step 2 gives quest 2, and step 40 gives a
    // blank row. The last-sub-quest reader used above takes step first and chain second, so
    // swapping the numbers compiles but asks for something else.
    EXPECT_EQ(EntityGorev::OkuInProgressGorevlerZincirinIlki(1, 2).GorevID, 2);
    EXPECT_EQ(EntityGorev::OkuInProgressGorevlerZincirinIlki(1, 40).GorevID, 0);
}

TEST_F(QuestStore, GiversAreMatchedTrimmedInTheFirstRealmAndExactlyInTheSecond) {
    // The same two trailing spaces go into both tables, so the differing results below come from
    // how each realm compares names and not from the data.
    Sql(1, "UPDATE Gorev SET GorevVerenNPC = 'ElderMaren  ' WHERE GorevID = 1");
    Sql(2, "UPDATE Gorev2 SET GorevVerenNPC = 'SageOrwin  ' WHERE GorevID = 1");
    SetState(1, 1, "3");
    SetState(2, 1, "3");
    SetState(2, 101, "3");
    SetState(1, 101, "1");
    EXPECT_THAT(Ids(EntityGorev::OkuNPCdenAlinabilirGorevler("BlacksmithDorran ")), ElementsAre(101));
    // Realm1 hands quest 1 (given by the elder, handed in at the captain) in at either of them.
    EXPECT_THAT(Ids(EntityGorev::OkuNPCyeTeslimEdilebilirGorevler("ElderMaren")), ElementsAre(1));
    EXPECT_THAT(Ids(EntityGorev::OkuNPCyeTeslimEdilebilirGorevler("CaptainHolt")), ElementsAre(1));

    EnterScene("Realm2");
    SetState(2, 1, "1");
    // The stored giver ends in two spaces. The bare name therefore misses it in this realm, while
    // the call below repeats the spaces and finds quest 1.
    EXPECT_THAT(Ids(EntityGorev::OkuNPCdenAlinabilirGorevler("SageOrwin")), IsEmpty());
    EXPECT_THAT(Ids(EntityGorev::OkuNPCdenAlinabilirGorevler("SageOrwin  ")), ElementsAre(1));
    // Moves the quest from offered to in progress, because the hand-in reader looks for running
    // quests and would have returned nothing for either NPC before.
    SetState(2, 1, "3");
    // Only the NPC named by the quest takes it, not its giver.
    EXPECT_THAT(Ids(EntityGorev::OkuNPCyeTeslimEdilebilirGorevler("SageOrwin  ")), IsEmpty());
    EXPECT_THAT(Ids(EntityGorev::OkuNPCyeTeslimEdilebilirGorevler("RangerVeyla")), ElementsAre(1));
}

TEST_F(QuestStore, GuardedReadersWaitForTheCopierAndSwallowTheirErrors) {
    // Two quests are put in progress first, so an empty list from the guarded reader can be blamed
    // on the flag and not on a table without matching rows.
    SetState(1, 2, "3");
    SetState(1, 3, "3");
    VeritabaniOnyukleyici::isDatabaseReady = false;
    EXPECT_THAT(Ids(EntityGorev::OkuInProgressGorevler()), IsEmpty());
    EXPECT_EQ(EntityGorev::OkuGorevAvailable().GorevID, 0);
    EXPECT_THAT(Ids(EntityGorev::OkuNPCdenAlinabilirGorevler("ElderMaren")), IsEmpty());
    EXPECT_EQ(EntityGorev::OkuAnaGorevAvailable().GorevID, 1);  // not guarded
    // The flag is static and shared by the guarded readers. It has to be true again here, or the
    // error case below would get an empty list before it reached the damaged row.
    VeritabaniOnyukleyici::isDatabaseReady = true;

    // A chain number outside 16 bits breaks the read of its row: the guarded reader logs and keeps
    // what it read before; an unguarded reader passes the error on.
    Sql(1, "UPDATE Gorev SET ZincirID = 70000 WHERE GorevID = 3");
    // Quest 2 is read before quest 3, so it is already in the list when the conversion of 70000
    // fails. The caller gets a partial list with no sign of it apart from the log line.
    EXPECT_THAT(Ids(EntityGorev::OkuInProgressGorevler()), ElementsAre(2));
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] OkuInProgressGorevler failed: "));
    EXPECT_THROW(EntityGorev::OkuGorevGorevIDIle(3), SqliteError);
}

TEST_F(QuestStore, ProgressAndChainAdvanceRule) {
    SetState(1, 5, "3");
    // The second value is the count before this object, and the store adds one: "4" and "2" are
    // written as "4|3". The five empty arguments still leave their separators, which gives
    // "4|3|||||".
    EntityGorev::GuncelleMiktarGorev(5, "4", "2", "", "", "", "", "");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevParametresi2, "4|3|||||");
    // The count is converted to a number before the row is written, so "two" throws and the
    // earlier "4|3|||||" stays in place.
    EXPECT_THROW(EntityGorev::GuncelleMiktarGorev(5, "4", "two", "", "", "", "", ""), std::invalid_argument);
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevParametresi2, "4|3|||||");

    // Completing a sub-quest that is not its step's last puts the next one in progress; completing
    // the last offers sub-quest 1 of the next step and leaves its other sub-quests alone.
    auto complete = [](int id) {
        // The row is read for its chain, step and sub-quest numbers, which choose the rule applied
        // further down.
        DTOGorev row = EntityGorev::OkuGorevGorevIDIle(id);
        EntityGorev::GuncelleGorevDurum(id, '4');
        std::vector<DTOGorev> last = EntityGorev::OkuZincirAltSiraIDSonGorev(row.ZincirSiraID, row.ZincirID);
        // Protects the front() call below from an empty list. It ends the lambda alone, so the
        // test itself carries on after such a failure.
        ASSERT_EQ(last.size(), 1u);
        if (row.ZincirAltSiraID == last.front().ZincirAltSiraID)
            EntityGorev::YapBirSonrakiGorevAvailable(row.ZincirSiraID, row.ZincirID);
        else
            EntityGorev::YapBirSonrakiGorevInProgress(row.ZincirID, row.ZincirSiraID, row.ZincirAltSiraID);
    };
    // Quest 3 shares its step with quest 4, the last one there, so quest 4 goes straight to "3".
    // Quest 5 belongs to the next step and keeps the "3" it was given at the start.
    complete(3);
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(4).GorevDurum, "3");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevDurum, "3");
    // Quest 4 closes its step, so quest 5, sub-quest 1 of the next, is set to "1". That happens
    // even though it stood at "3": the advance does not look at the old state.
    complete(4);
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevDurum, "1");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(6).GorevDurum, "0");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(102).GorevDurum, "0");  // other chains untouched
}

TEST_F(QuestStore, StallRepairStartsAMainStorySubQuestLeftBehindInItsStep) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> states;
        bool repaired;
    };
    const Case cases[] = {
        {"successor in the same step never started", {{1, "4"}, {2, "4"}, {3, "0"}}, true},
        {"successor already in progress", {{1, "4"}, {2, "4"}, {3, "3"}}, false},
        {"completed quest closed its step", {{1, "4"}, {2, "4"}, {3, "4"}, {4, "4"}}, false},
        {"no successor row", {{9, "4"}}, false},
        {"nothing completed", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // States would otherwise pile up from case to case: the quests completed in the third case
        // would still be completed in the fourth and fifth.
        EntityGorev::ResetQuestDatabase();
        for (auto& [id, state] : c.states) SetState(1, id, state);
        // The repair message of the first case would stay in the log and make the later cases,
        // which expect none, fail.
        engine::Log::Clear();
        EXPECT_EQ(EntityGorev::KontrolEtVeDuzeltAltGorevTikanikligi(), c.repaired);
        EXPECT_EQ(engine::Log::Contains("Auto-Recovery: GorevID 3 aktiflesememisti, zorla InProgress (3) yapildi."),
                  c.repaired);
        if (c.repaired) EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(3).GorevDurum, "3");
    }
}

TEST_F(QuestStore, CloudSnapshotAndRestoreOfTheFirstRealm) {
    EnterScene("Realm2");
    std::vector<QuestStatusData> snapshot = EntityGorev::GetAllQuestStatusesForCloud();
    ASSERT_FALSE(snapshot.empty());
    EXPECT_EQ(snapshot.front().QuestID, 1);
    EXPECT_EQ(snapshot.front().Status, std::optional<std::string>("1"));
    EXPECT_EQ(snapshot.size(), engine::Resources::Load<QuestDBDefaults>("QuestDBDefaults")->DefaultsRealm1.size());

    // Reads the first realm's file directly. The active scene is Realm2, so the ordinary readers
    // would answer from the other table. An id that is not found comes back as "?".
    auto state = [this](int id) {
        std::vector<QuestStatusData> all;
        EntityGorev::ReadQuestStatusesFromDb(Db(1), 1, all);
        for (auto& d : all)
            if (d.QuestID == id) return *d.Status;
        return std::string("?");
    };
    // States are written as they come, unopened ones included; an unknown id changes nothing.
    std::vector<QuestStatusData> restore = {{1, "4"}, {2, "x"}, {30000, "3"}};
    // Quest 2 receives "x", which shows that the restore checks the length of a state and not its
    // meaning. Id 30000 is within range but has no row, so its update matches nothing.
    EntityGorev::RestoreQuestStatusesFromCloud(&restore);
    EXPECT_EQ(state(1), "4");
    EXPECT_EQ(state(2), "x");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(2).GorevDurum, "0");  // Realm2's own row is not touched

    // A failure on the last record leaves every earlier one as it was.
    Sql(1,
        "CREATE TRIGGER refuse BEFORE UPDATE ON Gorev WHEN NEW.GorevID = 7 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Quest 3 comes first and would already be updated when the trigger refuses quest 7. Finding
    // it at "0" afterwards shows that the list is written as one unit.
    std::vector<QuestStatusData> failing = {{3, "4"}, {7, "4"}};
    EXPECT_THROW(EntityGorev::RestoreQuestStatusesFromCloud(&failing), SqliteError);
    EXPECT_EQ(state(3), "0");

    // Records outside the table's rules are refused before anything is written.
    const std::vector<QuestStatusData> bad[] = {{{3, "4"}, {40000, "4"}},
                                                {{3, "4"}, {-40000, "4"}},
                                                {{3, "4"}, {5, "44"}},
                                                {{3, "4"}, {5, ""}},
                                                {{3, "4"}, {5, std::nullopt}}};
    // Each list starts with a valid record for quest 3, so a check made record by record while
    // writing would leave it at "4". The refused values are ids beyond 16 bits and states that are
    // not exactly one character.
    for (const auto& list : bad) {
        EXPECT_THROW(EntityGorev::RestoreQuestStatusesFromCloud(&list), std::invalid_argument);
        EXPECT_EQ(state(3), "0");
    }
    // This letter takes two bytes in UTF-8 but is one character, so the length rule has to count
    // characters and not bytes.
    std::vector<QuestStatusData> wide = {{3, "ü"}};
    EntityGorev::RestoreQuestStatusesFromCloud(&wide);
    EXPECT_EQ(state(3), "ü");

    // Without the Realm1 file: an empty snapshot, a restore that changes nothing and creates nothing.
    std::filesystem::remove(Db(1));
    EXPECT_TRUE(EntityGorev::GetAllQuestStatusesForCloud().empty());
    EXPECT_NO_THROW(EntityGorev::RestoreQuestStatusesFromCloud(&restore));
    EXPECT_NO_THROW(EntityGorev::RestoreQuestStatusesFromCloud(nullptr));
    // SQLite can create a missing file when it opens one, so the calls above must not leave a new,
    // empty database behind.
    EXPECT_FALSE(std::filesystem::exists(Db(1)));
}

TEST_F(QuestStore, ResetWritesTheShippedStatesAndProgressBack) {
    // Taken before anything is changed, so the comparison after the reset is against the shipped
    // row and not against numbers repeated in this test.
    DTOGorev shipped = EntityGorev::OkuGorevGorevIDIle(2);
    SetState(1, 1, "4");
    SetState(1, 2, "3");
    EntityGorev::GuncelleMiktarGorev(2, "5", "3", "-760", "17", "850", "1", "0");
    SetState(2, 1, "4");
    engine::Log::Clear();
    EntityGorev::ResetQuestDatabase();
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(1).GorevDurum, "1");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(2).GorevDurum, shipped.GorevDurum);
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(2).GorevParametresi2, shipped.GorevParametresi2);
    EnterScene("Realm2");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(1).GorevDurum, "1");
    // The expected row count in the log line is taken from the same asset the reset reads, so
    // adding quests to the shipped data does not break this test.
    auto defaults = engine::Resources::Load<QuestDBDefaults>("QuestDBDefaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] Resetting DB via Snapshot Restore..."));
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] Restored " + std::to_string(defaults->DefaultsRealm1.size()) +
                                      " rows for Realm 1 at URI=file:" + Db(1)));
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] DB Reset Complete."));

    // One realm's copy missing: logged, nothing created, the other realm still reset.
    std::filesystem::remove(Db(1));
    SetState(2, 1, "4");
    engine::Log::Clear();
    EntityGorev::ResetQuestDatabase();
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] Failed to restore Realm 1: "));
    EXPECT_FALSE(std::filesystem::exists(Db(1)));
    // The scene is still Realm2, so this reads the surviving file, whose quest 1 was set to "4"
    // just before the reset.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(1).GorevDurum, "1");
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] DB Reset Complete."));
}

TEST_F(QuestStore, ResetWithoutTheDefaultsAssetChangesNothing) {
    SetState(1, 1, "4");
    std::string assets = engine::Paths::PackagedAssets();
    engine::Paths::SetPackagedAssets(dataDir.string());  // a folder without the built asset
    // Resources are cached, so defaults loaded earlier would still be found after the folder
    // change. The second clearing, after the path is put back, keeps the outcome of this lookup
    // from reaching later loads.
    engine::Resources::ClearCache();
    EntityGorev::ResetQuestDatabase();
    engine::Paths::SetPackagedAssets(assets);
    engine::Resources::ClearCache();
    EXPECT_TRUE(engine::Log::Contains("[EntityGorev] FATAL: QuestDBDefaults not found in Resources! Cannot reset DB."));
    EXPECT_FALSE(engine::Log::Contains("[EntityGorev] DB Reset Complete."));
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(1).GorevDurum, "4");
}

}  // namespace
