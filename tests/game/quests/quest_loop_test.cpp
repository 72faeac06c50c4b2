// The quest loop on the realm's quest table: a giver offers, the player accepts, a go-to quest
// completes on the player's tick with its reward, the chain goes on, a hand-in counts and ends the
// story, the journal moves the tracking; and the same completion serves a kill.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/services/Device.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/Dungeon/DungeonPortal.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/cloud/InAppReviewManager.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/game/quests/QuestWorld.h"
#include "tests/support/Build.h"

namespace {

using engine::Object;
using engine::Vector3;

// A chain of three: a go-to (278) and a hand-in (279, the end of the story) in one step, then the
// next step's go-to (280); six side quests of their own chains, all offered by GiverA.
constexpr const char* kRows =
    "DELETE FROM Gorev;"
    "INSERT INTO Gorev VALUES (278, 1, 1, 1, 'goto', '1|50|40', '10|0|0', '3', '1', 'GiverA');"
    "INSERT INTO Gorev VALUES (279, 1, 1, 2, 'returnto', '1|70|30', 'GiverB', '30|0|0', '0', 'GiverA');"
    "INSERT INTO Gorev VALUES (280, 1, 2, 1, 'goto', '1|5|5', '0|0|40', '3', '0', 'GiverB');"
    "INSERT INTO Gorev VALUES (11, 2, 1, 1, 'goto', '1|1|1', '100|0|100', '2', '1', 'GiverA');"
    "INSERT INTO Gorev VALUES (12, 3, 1, 1, 'goto', '1|1|1', '110|0|100', '2', '1', 'GiverA');"
    "INSERT INTO Gorev VALUES (13, 4, 1, 1, 'goto', '1|1|1', '120|0|100', '2', '1', 'GiverA');"
    "INSERT INTO Gorev VALUES (14, 5, 1, 1, 'goto', '1|1|1', '130|0|100', '2', '1', 'GiverA');"
    "INSERT INTO Gorev VALUES (15, 6, 1, 1, 'goto', '1|1|1', '140|0|100', '2', '1', 'GiverA');"
    "INSERT INTO Gorev VALUES (16, 7, 1, 1, 'defeat', '1|20|10', 'Wolf', '2|1|0|0|0|0|0', '1', 'GiverA');";

// The text becomes the next child of parent, so the order of the calls fixes the child index that
// lookups by GetChild depend on. With enabled false the object stays active and just the Text
// component is off, which is how the warning and the two quest notices start.
engine::Text* TextUnder(Object* parent, const std::string& name, bool enabled = true) {
    auto* t = Object::Create(name, &parent->transform())->AddComponent<engine::Text>();
    t->SetEnabled(enabled);
    return t;
}

// A page of the HUD whose first child holds a text as its first child (the list's button column,
// the description's text).
Object* Page(const std::string& name, Object* parent) {
    Object* page = Object::Create(name, &parent->transform());
    page->AddComponent<engine::RectTransform>();
    // Column has to be the first child: ListButton and ListButtons look for the quest rows under
    // child 0 of the list page. The text inside it belongs to the page and is not a row, so both
    // helpers have to pass over it.
    Object* column = Object::Create("Column", &page->transform());
    column->AddComponent<engine::RectTransform>();
    TextUnder(column, "Text");
    // A page starts hidden in both ways that Shown checks, parked at y = 4000 and inactive.
    // Opening it must therefore move it to the origin as well as activate it.
    page->transform().SetLocalPosition({0.f, 4000.f, 0.f});
    page->SetActive(false);
    return page;
}

// Builds a small realm around the quest table: hub, HUD, journal, player and two givers. The tests
// drive it by placing the player, calling the HUD's click handlers and letting time run, then read
// the outcome from the table, the stores, the beacon and the HUD. GiverA stands at z = 60 and
// GiverB at x = 30, far enough apart that one spot is in talk range of one giver only.
class QuestLoop : public quest_testing::QuestWorld {
protected:
    void SetUp() override {
        QuestWorld::SetUp();
        // The rows go in before the hub, the player and the givers are created, so these
        // components find the test's quests from their first read on.
        Sql(1, kRows);
        hub = Object::Create("GameManager")->AddComponent<GameManager>();
        beacon = Object::Create("HolyShine");
        // The beacon starts at its parked position, so a test that finds it elsewhere knows the
        // guidance moved it, and one that finds it parked knows there is no target.
        beacon->transform().SetPosition(OyuncuGorevKontrol::kParkedBeacon);
        hub->HolyShine = beacon;

        Object* hudObject = Object::Create("HUD");
        game = Object::Create("GamePanel", &hudObject->transform());
        Object* interact = Object::Create("InteractButton", &game->transform());
        interact->AddComponent<engine::Button>();
        TextUnder(interact, "Label");
        list = Page("GorevPanel", hudObject);
        description = Page("GorevVerenAciklamaMiniPanel", hudObject);
        // The warning is added after the page's Column, so the description's own text keeps child
        // index 0. It starts disabled because the refusal of a sixth quest is what turns it on.
        warning = TextUnder(description, "GorevGunlukUyariText", false);
        journalPage = Page("GorevGunlukPaneli", hudObject);  // its description holder is child 1
        TextUnder(Object::Create("Aciklama", &journalPage->transform()), "Text");
        Object::Create("Rows", &journalPage->transform());
        rt().BeginConstruction();  // the hub's fields are in place before it wakes, as content puts them
        hud = hudObject->AddComponent<InterfaceRealm>();
        hud->GamePanel = game;
        hud->InteractButton = interact;
        hud->GorevPanel = list;
        hud->GorevVerenAciklamaMiniPanel = description;
        hud->GorevPaneliBaslikText = TextUnder(list, "Title");
        hud->GorevAdiText = TextUnder(game, "GorevAdiText");
        hud->GorevKisaAciklamaText = TextUnder(game, "GorevKisaAciklamaText");
        hud->gorevAlindiYazisiText = TextUnder(game, "gorevAlindiYazisiText", false);
        hud->gorevTamamlandiYazisi = TextUnder(game, "gorevTamamlandiYazisi", false);
        rt().EndConstruction();

        // The player is created after the hub and the HUD have been wired, and is then handed to
        // the hub, through which other game code can reach it.
        player = Object::Create("Player");
        quests = player->AddComponent<OyuncuGorevKontrol>();
        hub->oyuncu = player;
        journal = testing_support::Build<GorevGunlukEkraniKontrol>("Journal", [&](GorevGunlukEkraniKontrol& j) {
            j.GorevGunlukPanel = journalPage;
            j.GamePanel = game;
            j.GorevAciklamaButon = engine::Template{"ui/GorevGunlukSatiri"};
        });
        giverA = Giver("GiverA", {0.f, 0.f, 60.f});
        giverB = Giver("GiverB", {30.f, 0.f, 0.f});
        achievements = Object::Create("Achievements")->AddComponent<AchievementsManager>();
        // At z = 100 the player is 40 m from GiverA and about 104 m from GiverB, so no test begins
        // with an interaction already on offer. The run that follows gives all components time to
        // start and to do their first periodic checks.
        player->transform().SetPosition({0.f, 0.f, 100.f});  // away from everything
        RunFor(0.6);
    }

    // Builds a giver with its button template and talk text, then places it. gorevVerenIsmi is
    // what the interact button shows as its text key, hence "Talk" in the first test.
    GorevVerenManager* Giver(const std::string& name, const Vector3& at) {
        auto* g = testing_support::Build<GorevVerenManager>(name, [](GorevVerenManager& m) {
            m.GorevAciklamaButon = engine::Template{"ui/GorevAciklamaButon"};
            m.gorevVerenIsmi = "Talk";
        });
        g->transform().SetPosition(at);
        // Sign has to be created before Name: the tests read the giver's "!" or "?" mark from
        // child 0.
        Object::Create("Sign", &g->transform())->AddComponent<engine::TextMesh>();
        Object::Create("Name", &g->transform())->AddComponent<engine::TextMesh>();
        return g;
    }

    // The player jumps to the point instead of moving there, so nothing on the way is touched. The
    // time that runs afterwards is what lets the range and completion checks notice the new
    // position; reading results right after SetPosition would show the old state.
    void WalkTo(const Vector3& p, double seconds = 0.6) {
        player->transform().SetPosition(p);
        RunFor(seconds);
    }

    // The list's button whose label is the quest's name (its localization key in these tests).
    engine::Button* ListButton(const std::string& label) {
        // Rows are recognised by "Clone" in their name, which leaves out the column's own text,
        // and their label sits in child 1. The first match wins, and a quest that is not listed
        // gives null, so callers assert on the result before they press it.
        for (engine::Transform* b : list->transform().GetChild(0)->children()) {
            Object* o = b->gameObject();
            if (o->name.find("Clone") == std::string::npos || o->transform().childCount() < 2) continue;
            auto* t = o->transform().GetChild(1)->gameObject()->GetComponent<engine::Text>();
            if (t && t->text == label) return o->GetComponent<engine::Button>();
        }
        return nullptr;
    }
    // A press as the game makes it: inside a frame, where what the press destroys goes at its end.
    void Press(engine::Button* b) {
        // The press is deferred to the next frame, so the button is held through a Ref and looked
        // up again there; if it has been destroyed in the meantime the press does nothing. After
        // Press the raw pointer must not be used again, since the press may have removed the row.
        engine::Ref<engine::Button> button(b);
        engine::Tweens::DelayedCall(
            0.f,
            [button] {
                if (engine::Button* pressed = button.Get()) pressed->onClick.Invoke();
            },
            true);
        Step();
    }
    // Counts the rows by the same name test as ListButton, so the column's own text does not add
    // to the number.
    int ListButtons() {
        int n = 0;
        for (engine::Transform* b : list->transform().GetChild(0)->children())
            if (b->gameObject()->name.find("Clone") != std::string::npos) ++n;
        return n;
    }
    static bool Shown(Object* page) { return page->activeSelf() && page->transform().localPosition() == Vector3(0.f); }

    // Takes a quest from the giver the player stands at.
    void Take(int id) {
        // The player must already be in talk range of the giver. The call opens the list, the
        // press selects the quest and the accept handler takes it; the last Step lets the rest of
        // that frame's work happen. The window is left open, and so two calls can follow each
        // other.
        hud->OnInteractButtonClick();
        engine::Button* b = ListButton(Name(id));
        // A fatal assertion leaves this helper only, not the test that called it, which is why the
        // tests wrap Take in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(b, nullptr) << "quest " << id << " is not listed";
        Press(b);
        hud->BtnGorevAccept_OnClick();
        Step();
    }
    // Reads the row afresh on each call, so it shows what was really written to the table and not
    // what the player has cached. In these tests "0" is locked, "1" on offer, "3" in progress and
    // "4" completed.
    std::string State(int id) { return EntityGorev::OkuGorevGorevIDIle(id).GorevDurum; }
    static std::string Name(int id) { return EntityGorev::OkuGorevGorevIDIle(id).GorevAdi; }

    // The fixture deletes none of these objects; they belong to the engine's world. Loading
    // another scene ends those that were not kept, so a test that does so must first call
    // KeepAcrossScenes on whatever it goes on using.
    GameManager* hub = nullptr;
    InterfaceRealm* hud = nullptr;
    Object *beacon = nullptr, *game = nullptr, *list = nullptr, *description = nullptr, *journalPage = nullptr,
           *player = nullptr;
    engine::Text* warning = nullptr;
    OyuncuGorevKontrol* quests = nullptr;
    GorevGunlukEkraniKontrol* journal = nullptr;
    GorevVerenManager *giverA = nullptr, *giverB = nullptr;
    AchievementsManager* achievements = nullptr;
};

TEST_F(QuestLoop, TakeWalkCompleteHandInAndTrack) {
    EXPECT_EQ(quests->trackedQuestID, 1);  // the start quest until something is taken
    EXPECT_EQ(giverA->transform().GetChild(0)->gameObject()->GetComponent<engine::TextMesh>()->text, "!");

    // In talk range the interact button offers to talk.
    WalkTo({0.f, 0.f, 57.f});
    ASSERT_TRUE(hud->InteractButton->activeSelf());
    EXPECT_EQ(hud->currentInteractionTextKey(), "Talk");
    EXPECT_EQ(quests->EtkilesimdekiNPC.Get(), giverA->gameObject());

    ASSERT_NO_FATAL_FAILURE(Take(278));
    EXPECT_EQ(State(278), "3");
    EXPECT_EQ(engine::PlainStore::GetInt("TrackedQuestID", 1), 278);
    EXPECT_EQ(journal->trackedQuestID, 278);
    EXPECT_TRUE(Shown(list));  // the giver has more to offer
    hud->BtnGorevBackToMainMenu_OnClick();
    EXPECT_TRUE(Shown(game));
    // The notice and the beacon are updated as time runs, not by the accept handler alone, so they
    // are checked after a short wait.
    RunFor(0.3);
    EXPECT_TRUE(quests->gorevAlindiYazisiGosteriliyorMu);
    EXPECT_EQ(beacon->transform().position(), Vector3(10.f, 10.f, 0.f));  // 10 m over the go-to point
    EXPECT_EQ(hud->GorevAdiText->text, "-" + Name(278) + "-");

    // Reaching the point completes it: the reward, the next sub-quest in progress, tracked as id + 1.
    const int gold = engine::ProgressStore::GetInt("SkorInt", 300);
    // The point of 278 is (10, 0, 0) with radius 3, and (11, 0, 1) is about 1.41 m away. The
    // reward '1|50|40' then shows up as 50 gold and 40 experience.
    WalkTo({11.f, 0.f, 1.f});
    EXPECT_EQ(State(278), "4");
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", 300) - gold, 50);
    EXPECT_EQ(engine::ProgressStore::GetInt("OyuncuTecrubesi", 0), 40);
    // 279 was locked with state "0" and goes straight to "3", without being taken from a giver,
    // because it is the next sub-quest of the same step.
    EXPECT_EQ(State(279), "3");
    EXPECT_EQ(quests->trackedQuestID, 279);
    EXPECT_EQ(journal->trackedQuestID, 279);
    EXPECT_EQ(engine::PlainStore::GetInt("TrackedQuestID", 1), 279);
    EXPECT_EQ(engine::PlainStore::GetInt("ArdArdaTamamlananGorevSayisi", 0), 1);
    EXPECT_EQ(engine::ProgressStore::GetInt("TamamlananGorevSayisi", 0), 0);  // a go-to is no hand-in

    // The hand-in at GiverB, with four quests handed in before: the fifth is a milestone.
    quests->tamamlananGorevSayisi = 4;
    // GiverB stands at x = 30, so this is 2 m away and in talk range. The "?" marks a giver who is
    // waiting for a hand-in.
    WalkTo({28.f, 0.f, 0.f});
    EXPECT_EQ(giverB->transform().GetChild(0)->gameObject()->GetComponent<engine::TextMesh>()->text, "?");
    hud->OnInteractButtonClick();
    engine::Button* handIn = ListButton(Name(279));
    ASSERT_NE(handIn, nullptr);
    Press(handIn);
    hud->BtnGorevAccept_OnClick();
    // No frame has run since the accept handler, so the end of the story must be stored by the
    // handler itself. The state of 279 and the hand-in count follow later and need the RunFor
    // below.
    EXPECT_EQ(engine::PlainStore::GetInt("AnaGorevTamamlandiMi", 0), 1);  // at once, before the tick
    RunFor(0.3);
    EXPECT_EQ(State(279), "4");
    EXPECT_EQ(State(280), "1");  // the next step waits at its giver
    EXPECT_EQ(engine::ProgressStore::GetInt("TamamlananGorevSayisi", 0), 5);
    EXPECT_EQ(achievements->gorevAchiSeviyesi, 1);
    EXPECT_EQ(quests->trackedQuestID, 0);  // nothing in progress is left
    EXPECT_EQ(quests->tamamlanilacakReturntoGorevIDsi, 0);

    // The journal tracks another quest; the store and the beacon follow.
    hud->BtnGorevBackToMainMenu_OnClick();
    WalkTo({0.f, 0.f, 57.f});
    ASSERT_NO_FATAL_FAILURE(Take(11));
    ASSERT_NO_FATAL_FAILURE(Take(12));
    EXPECT_EQ(journal->trackedQuestID, 11);  // the first taken while nothing was in progress
    // Opening the journal stops game time, and closing it at the end must bring the scale back to
    // 1. No frame runs between the two, so the tracking, the store and the beacon have to change
    // within the click handlers.
    journal->GorevPanelButonu_OnClick();
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    journal->gorevAciklamaButon_onClick(12, "", "desc");
    journal->TrackQuestButton_OnClick();
    EXPECT_EQ(journal->trackedQuestID, 12);
    EXPECT_EQ(engine::PlainStore::GetInt("TrackedQuestID", 1), 12);
    // The point of quest 12 is (110, 0, 100), and the beacon again hangs 10 m above it.
    EXPECT_EQ(beacon->transform().position(), Vector3(110.f, 10.f, 100.f));
    journal->BtnGorevGunluktenGamePanele_OnClick();
    EXPECT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(QuestLoop, GoToQuestsCompleteOnlyInTheRealmsAndInsideTheirRadius) {
    SetState(1, 278, "3");
    // SetState writes to the table only. The tick works from the player's cached list of quests in
    // progress, so the list has to be reread by hand, or the quest would stay open for the wrong
    // reason.
    quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
    // The distance is 13 - 10 = 3, equal to the radius, and the quest stays open: the player has
    // to be strictly inside.
    WalkTo({13.f, 0.f, 0.f});  // exactly on the radius
    EXPECT_EQ(State(278), "3");

    // A dungeon scene: standing on the point does nothing. The player keeps across the load.
    player->KeepAcrossScenes();
    engine::PlainStore::SetString("DungeonReturnScene", "Realm1");
    ASSERT_NO_FATAL_FAILURE(EnterScene("Dungeon1"));
    // The list is filled again after the load, so the quest is known to the player and the scene
    // is the one thing that keeps it from completing at distance 0.
    quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
    WalkTo({10.f, 0.f, 0.f});
    EXPECT_EQ(State(278), "3");
}

TEST_F(QuestLoop, ASixthQuestIsRefusedAndTheWarningShowsForTwoSeconds) {
    // Five quests in progress is the most a player may hold, so accepting 278 would make a sixth.
    // It must keep state "1" and remain on offer.
    for (int id : {11, 12, 13, 14, 15}) SetState(1, id, "3");
    WalkTo({0.f, 0.f, 57.f});
    hud->OnInteractButtonClick();
    ASSERT_NE(ListButton(Name(278)), nullptr);
    Press(ListButton(Name(278)));
    hud->BtnGorevAccept_OnClick();
    EXPECT_EQ(State(278), "1");
    EXPECT_TRUE(Shown(description));  // the description stays open
    Step();
    EXPECT_TRUE(warning->enabled());
    // Just over two seconds, so that the warning's time has certainly run out.
    RunFor(2.1);
    EXPECT_FALSE(warning->enabled());
}

TEST_F(QuestLoop, WalkingOffClosesTheListOnlyBetweenTenAndTwentyMetres) {
    const struct {
        // The distance is measured from GiverA along z: 9 m puts the player at z = 51, 15 m at z =
        // 45 and 25 m at z = 35. Beyond 20 m the list stays open, as it does below 10 m.
        float distance;
        bool closes;
    } cases[] = {{9.f, false}, {15.f, true}, {25.f, false}};
    for (const auto& c : cases) {
        WalkTo({0.f, 0.f, 57.f});
        hud->OnInteractButtonClick();
        ASSERT_TRUE(Shown(list));
        WalkTo({0.f, 0.f, 60.f - c.distance});
        EXPECT_EQ(!Shown(list), c.closes) << c.distance << " m";
        // The selected giver is kept in all three cases, even when the list has closed.
        EXPECT_EQ(quests->suAnSeciliGorevVeren.Get(), giverA->gameObject()) << c.distance << " m";
        // Closes the window that two of the cases leave open, so each round starts from the same
        // state.
        hud->BtnGorevBackToMainMenu_OnClick();
    }
}

TEST_F(QuestLoop, AKillAndATickCompleteThroughTheSameStepsWithTheirDifferences) {
    // The doubling is switched on before both completions, so the test can show which of them uses
    // it up.
    hub->GorevOduluIkiKatinaCikarildiMi = true;
    engine::Object* notice = engine::Object::Create("TxtQuestRewardDoubled");  // "next reward doubled"
    hub->TxtQuestRewardDoubled = notice;
    SetState(1, 16, "3");
    SetState(1, 278, "3");
    quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
    const int gold = engine::ProgressStore::GetInt("SkorInt", 300);

    // The kill's completion: its reward undoubled, the doubling kept, nothing counted in a row.
    ASSERT_TRUE(
        OyuncuGorevKontrol::TamamlaGorev(quests, nullptr, EntityGorev::OkuGorevGorevIDIle(16), "2|2|0|0|0|0|0"));
    // Quest 16 pays '1|20|10'. With the doubling active the gain would be 40, so 20 shows that a
    // kill's completion leaves it alone.
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", 300) - gold, 20);
    EXPECT_TRUE(hub->GorevOduluIkiKatinaCikarildiMi);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(hub->ArdArdaTamamlananGorevSayisi, 0);
    EXPECT_TRUE(quests->gorevTamamlandiYazCrCalissinMi);
    EXPECT_EQ(beacon->transform().position(), OyuncuGorevKontrol::kParkedBeacon);
    EXPECT_EQ(State(16), "4");
    // The progress text passed to TamamlaGorev is stored with the completion; before the call the
    // row held "2|1|0|0|0|0|0".
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(16).GorevParametresi2, "2|2|0|0|0|0|0");
    // A completed quest is not paid twice.
    EXPECT_FALSE(OyuncuGorevKontrol::TamamlaGorev(quests, nullptr, EntityGorev::OkuGorevGorevIDIle(16), ""));

    // The tick's completion spends the doubling and counts in a row.
    WalkTo({10.f, 0.f, 0.f});
    // The player stands right on the point of 278, whose 50 gold is doubled to 100; with the 20
    // from the kill the total gain is 120.
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", 300) - gold, 20 + 100);
    EXPECT_FALSE(hub->GorevOduluIkiKatinaCikarildiMi);
    // The default of 1 makes a missing key fail, so the 0 must really have been written.
    EXPECT_EQ(engine::PlainStore::GetInt("GorevOduluIkiKatinaCikarildiMi", 1), 0);
    EXPECT_FALSE(notice->activeSelf()) << "the HUD still says the next reward is doubled";
    EXPECT_EQ(hub->ArdArdaTamamlananGorevSayisi, 1);
}

TEST_F(QuestLoop, NewerQuestsOfTheGiverStandBesideTheTablesAndCompleteThroughTheirEvents) {
    auto q = std::make_shared<QuestDefinition>();
    q->QuestID = "pelts";
    q->Title = "Title_pelts";
    q->GorevVerenNPC = "GiverA";
    q->TeslimEdilecekNPC = "GiverA";
    QuestObjective kill;
    kill.TargetID = "Wolf";
    // A single kill is enough, so one event below takes the quest from active to ready for
    // hand-in.
    kill.RequiredAmount = 1;
    q->Objectives = {kill};
    q->Reward = {30, 10};
    auto* manager =
        testing_support::Build<NewQuestManager>("NewQuestManager", [&](NewQuestManager& m) { m.allQuests = {q}; });
    WalkTo({0.f, 0.f, 57.f});
    hud->OnInteractButtonClick();
    // GiverA offers 278 and 11 to 16, all in state "1", which makes seven rows from the table.
    EXPECT_EQ(ListButtons(), 8);  // seven from the table, then the newer one
    engine::Button* newer = ListButton("Title_pelts");
    ASSERT_NE(newer, nullptr);
    // Rows are 50 apart and the first is at y = 150, so the eighth, with index 7, is at 150 - 350
    // = -200.
    EXPECT_FLOAT_EQ(newer->transform().localPosition().y, 3.f * 50.f - 7.f * 50.f);  // after the table's seven
    Press(newer);
    hud->BtnGorevAccept_OnClick();
    EXPECT_TRUE(manager->IsQuestActive("pelts"));
    EXPECT_EQ(engine::PlainStore::GetString("TrackedNewQuestID", ""), "pelts");

    // The kill is announced as an event and no enemy exists; the quest hears of it by the target's
    // name alone.
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 1, "");
    RunFor(0.3);
    EXPECT_EQ(giverA->CurrentMark(), "?");
    // The window is closed and opened again so that the list is built anew with the quest now
    // ready. The same accept button then hands it in, since GiverA is both its giver and its
    // receiver.
    hud->BtnGorevBackToMainMenu_OnClick();
    hud->OnInteractButtonClick();
    ASSERT_NE(ListButton("Title_pelts"), nullptr);
    Press(ListButton("Title_pelts"));
    hud->BtnGorevAccept_OnClick();
    EXPECT_FALSE(manager->IsQuestActive("pelts"));
    RunFor(0.3);
    EXPECT_TRUE(engine::PlainStore::GetString("TrackedNewQuestID", "x").empty());  // forgotten once done
}

// ---- the way to a target in another scene

DungeonPortal* PortalAt(const std::string& name, const Vector3& at, bool exit, const std::string& to) {
    // Exit flag, target scene and position are all given while the portal is being built, so
    // callers get a finished portal. A portal with exit false leads onward and does not count as a
    // way out of a dungeon.
    return testing_support::Build<DungeonPortal>(name, [&](DungeonPortal& p) {
        p.isExit = exit;
        p.targetSceneName = to;
        p.transform().SetPosition(at);
    });
}

TEST_F(QuestLoop, InADungeonTheTablesTargetIsTheNearestExitPortalUntilThereIsNone) {
    SetState(1, 278, "3");
    quests->SetTrackedQuest(278);
    // The row of the tracked quest is cached by the player too, and is set by hand because the
    // quest was not taken through the HUD.
    quests->yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(278);
    // The guidance needs the player, the hub and the hub's beacon, so these three must outlive the
    // scene load. The givers and the HUD are not used after it.
    for (Object* o : {player, beacon, hub->gameObject()}) o->KeepAcrossScenes();
    engine::PlainStore::SetString("DungeonReturnScene", "Realm1");
    ASSERT_NO_FATAL_FAILURE(EnterScene("Dungeon1"));
    quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
    DungeonPortal* far = PortalAt("FarExit", {40.f, 0.f, 0.f}, true, "Realm1");
    DungeonPortal* near = PortalAt("NearExit", {0.f, 0.f, -12.f}, true, "Realm1");
    PortalAt("Deeper", {2.f, 0.f, 0.f}, false, "Dungeon2");  // nearest, but no way out
    WalkTo({0.f, 0.f, 0.f});

    const struct {
        Vector3 standing;
        // From the origin the near exit is 12 m away and the far one 40 m. From x = 38 the far
        // exit is 2 m away and the near one about 39.8 m, so the target has to change as the
        // player moves.
        DungeonPortal* way;
    } cases[] = {{{0.f, 0.f, 0.f}, near}, {{38.f, 0.f, 0.f}, far}};
    for (const auto& c : cases) {
        WalkTo(c.standing);
        const Vector3 at = c.way->transform().position();
        EXPECT_EQ(quests->DynamicTargetTransform.Get(), c.way->gameObject()) << c.way->gameObject()->name;
        ASSERT_TRUE(quests->DynamicQuestTarget.has_value());
        // The target point lies 1 m above the portal, while the beacon hangs 3 m above it.
        EXPECT_EQ(*quests->DynamicQuestTarget, at + Vector3(0.f, 1.f, 0.f));
        EXPECT_EQ(beacon->transform().position(), at + Vector3(0.f, 3.f, 0.f));
    }

    // Without a way out the guidance points as it does in a realm: over the go-to point.
    engine::Destroy(far->gameObject());
    engine::Destroy(near->gameObject());
    WalkTo({0.f, 0.f, 0.f});
    EXPECT_EQ(quests->DynamicTargetTransform.Get(), nullptr);
    EXPECT_EQ(beacon->transform().position(), Vector3(10.f, 10.f, 0.f));
}

TEST_F(QuestLoop, ANewerObjectiveInAnotherRealmLeadsToThePortalThere) {
    auto q = std::make_shared<QuestDefinition>();
    q->QuestID = "silk";
    q->Title = "Title_silk";
    q->GorevVerenNPC = "GiverA";
    q->TeslimEdilecekNPC = "GiverA";
    q->TurnInScene = "Realm1";
    QuestObjective kill;
    kill.TargetID = "Spider";
    kill.RequiredAmount = 2;
    // The objective lies in another scene, so its TargetPosition is of no use here and the way to
    // Realm2 becomes the target instead.
    kill.TargetScene = "Realm2";
    kill.TargetPosition = {5.f, 0.f, 5.f};
    q->Objectives = {kill};
    auto* manager =
        testing_support::Build<NewQuestManager>("NewQuestManager", [&](NewQuestManager& m) { m.allQuests = {q}; });
    // The quest is accepted directly at the manager, without the HUD, so the tracked ID that the
    // accept button would store is written by hand.
    manager->AcceptQuest("silk");
    engine::PlainStore::SetString("TrackedNewQuestID", "silk");
    DungeonPortal* toRealm2 = PortalAt("PortalToRealm2", {40.f, 0.f, 0.f}, false, "Realm2");
    // This portal is 3 m from the player and the right one about 108 m, so picking by distance
    // alone would give the wrong answer.
    PortalAt("PortalToDungeon1", {3.f, 0.f, 100.f}, false, "Dungeon1");  // nearer, elsewhere
    WalkTo({0.f, 0.f, 100.f});
    EXPECT_EQ(quests->DynamicTargetTransform.Get(), toRealm2->gameObject());
    // For a newer quest the target and the beacon share one point 3 m above the portal, unlike a
    // table quest, whose target is only 1 m up.
    EXPECT_EQ(quests->DynamicQuestTarget, std::optional<Vector3>(Vector3(40.f, 3.f, 0.f)));
    EXPECT_EQ(beacon->transform().position(), Vector3(40.f, 3.f, 0.f));

    // No portal goes there: no target at all.
    engine::Destroy(toRealm2->gameObject());
    // The remaining portal leads to Dungeon1 and must not stand in for the missing one.
    WalkTo({0.f, 0.f, 100.f});
    EXPECT_EQ(quests->DynamicTargetTransform.Get(), nullptr);
    EXPECT_FALSE(quests->DynamicQuestTarget.has_value());
    EXPECT_EQ(beacon->transform().position(), OyuncuGorevKontrol::kParkedBeacon);
}

TEST_F(QuestLoop, TheNextNewerQuestOfAGiverElsewhereLeadsToTheSceneObjectNamedForTheWay) {
    Sql(1, "UPDATE Gorev SET GorevDurum = '4'");  // the table has nothing more to offer
    quests->_nextAvailableGorev.reset();          // and the player rereads it
    auto q = std::make_shared<QuestDefinition>();
    q->QuestID = "far";
    q->Title = "Title_far";
    q->GorevVerenNPC = "GiverInRealm2";
    q->TeslimEdilecekNPC = "GiverInRealm2";
    testing_support::Build<NewQuestManager>("NewQuestManager", [&](NewQuestManager& m) { m.allQuests = {q}; });
    // The objects are plain ones without a DungeonPortal component, so they can be found by name
    // only. "PortalTo" plus the scene is taken when both names exist, and "Portal" plus the scene
    // when it stands alone.
    const struct {
        const char* turnInScene;
        std::vector<std::string> objects;
        const char* way;  // none: no target
    } cases[] = {
        {"Realm2", {"PortalToRealm2", "PortalRealm2"}, "PortalToRealm2"},
        {"Realm2", {"PortalRealm2"}, "PortalRealm2"},
        {"Realm2", {"PortalToDungeon1"}, nullptr},
        {"", {"Portal"}, nullptr},  // a quest without a hand-in scene names no way
    };
    for (const auto& c : cases) {
        // The manager holds the same shared definition, so changing it here changes the quest the
        // player is led to, without building a new manager for each case.
        q->TurnInScene = c.turnInScene;
        std::vector<Object*> made;
        for (size_t n = 0; n < c.objects.size(); ++n) {
            made.push_back(Object::Create(c.objects[n]));
            made.back()->transform().SetPosition({20.f * static_cast<float>(n + 1), 0.f, 0.f});
        }
        WalkTo({0.f, 0.f, 100.f});
        Object* way = c.way ? rt().Find(c.way) : nullptr;
        EXPECT_EQ(quests->DynamicTargetTransform.Get(), way) << c.objects.front();
        if (way) {
            // On this path the beacon hangs 5 m above the object, while the target is the object's
            // own position with nothing added.
            EXPECT_EQ(beacon->transform().position(), way->transform().position() + Vector3(0.f, 5.f, 0.f));
            EXPECT_EQ(quests->DynamicQuestTarget, std::optional<Vector3>(way->transform().position()));
        } else {
            EXPECT_EQ(beacon->transform().position(), OyuncuGorevKontrol::kParkedBeacon) << c.objects.front();
        }
        // The objects must be gone before the next case, or its lookup by name could find one left
        // over from this case.
        for (Object* o : made) engine::Destroy(o);
        Step();
    }
}

// Needs no world, because both parsers are static. Text that is not wholly a number gives 0,
// though a trailing space is allowed. "-3.5" is 0 as an int and not cut to -3; "1e400" is too
// large for a float; "99999999999" fits a float but not an int.
TEST(QuestParse, NumbersReadWholeOrAsZero) {
    const struct {
        const char* text;
        float f;
        int i;
    } cases[] = {{"", 0.f, 0},   {"12", 12.f, 12},  {"-3.5", -3.5f, 0},       {"x", 0.f, 0},
                 {"4 ", 4.f, 4}, {"1e400", 0.f, 0}, {"99999999999", 1e11f, 0}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(OyuncuGorevKontrol::ParseFloatSafe(c.text), c.f) << '"' << c.text << '"';
        EXPECT_EQ(OyuncuGorevKontrol::ParseIntSafe(c.text), c.i) << '"' << c.text << '"';
    }
}

}  // namespace

// The tenth hand-in raises the pending rating; closing the journal asks the store once, and going
// back from the giver's window afterwards asks no more.
TEST_F(QuestLoop, TheTenthHandInAsksForTheRatingOnce) {
    // The review manager is added in this test alone, on the hub's object, and gets one frame to
    // start before anything can ask for a rating.
    hub->gameObject()->AddComponent<InAppReviewManager>();
    Step();
    WalkTo({0.f, 0.f, 57.f});
    ASSERT_NO_FATAL_FAILURE(Take(278));
    hud->BtnGorevBackToMainMenu_OnClick();
    // Completing 278 on its point puts 279 in progress, which is the hand-in this test needs.
    WalkTo({11.f, 0.f, 1.f});
    ASSERT_EQ(State(279), "3");

    // With nine hand-ins already counted, the one at GiverB is the tenth.
    quests->tamamlananGorevSayisi = 9;
    WalkTo({28.f, 0.f, 0.f});
    hud->OnInteractButtonClick();
    engine::Button* handIn = ListButton(Name(279));
    ASSERT_NE(handIn, nullptr);
    Press(handIn);
    hud->BtnGorevAccept_OnClick();
    RunFor(0.3);
    ASSERT_EQ(engine::ProgressStore::GetInt("TamamlananGorevSayisi", 0), 10);
    EXPECT_TRUE(quests->pendingInAppReview);
    EXPECT_EQ(engine::Device::Count("store_review"), 0) << "not while the window is open";

    journal->GorevPanelButonu_OnClick();
    journal->BtnGorevGunluktenGamePanele_OnClick();
    EXPECT_EQ(engine::Device::Count("store_review"), 1);
    EXPECT_FALSE(quests->pendingInAppReview);
    // The pending flag was cleared when the store was asked, so neither this way out nor a second
    // closing of the journal can raise the count above 1.
    hud->BtnGorevBackToMainMenu_OnClick();
    journal->GorevPanelButonu_OnClick();
    journal->BtnGorevGunluktenGamePanele_OnClick();
    EXPECT_EQ(engine::Device::Count("store_review"), 1);
}
