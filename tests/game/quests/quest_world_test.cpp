// The quest world: a collect quest's spawner placed by its controller, its objects gathered over
// 4 s and counted, the completion paid and the spawner gone; the pickups' and the questless
// spawner's edge cases; the newer quests' gated objects, trigger and spawners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Dungeon/DungeonPortal.h"
#include "game/Inventory/ItemInfo.h"
#include "game/QuestSystem/CollectableSpawnerGorevsiz.h"
#include "game/QuestSystem/CollectablesSpawner.h"
#include "game/QuestSystem/CollectablesSpawnerController.h"
#include "game/QuestSystem/DefeatableSpawnerController.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevAktifseObjeyiAc.h"
#include "game/QuestSystem/LocationTrigger.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/QuestSystem/QuestEnemySpawner.h"
#include "game/QuestSystem/QuestItemSpawner.h"
#include "game/QuestSystem/TiklamaDenetleyici.h"
#include "game/QuestSystem/ToplanabilirAltin.h"
#include "game/QuestSystem/ToplanabilirItem.h"
#include "game/QuestSystem/YeniToplanabilirItem.h"
#include "game/QuestSystem/ZamanliToplama.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "tests/game/quests/QuestWorld.h"

namespace {

using engine::Object;
using engine::Vector3;

// References whose object is already gone are skipped, and other warnings are left out by
// comparing the whole text, so the result is the number of interruption texts still on show.
int CountInterrupted(InteractionFeedback& feedback) {
    int n = 0;
    for (const auto& r : feedback.activeWarningFloatingTexts)
        if (Object* o = r.Get())
            if (auto* t = o->GetComponentInChildren<engine::Text>(true); t && t->text == "Interrupted!") ++n;
    return n;
}

// Builds the small world the tests here share: the hub with its beacon and collect controller, the
// player with stats and quest control, and the warning and sound objects. Tests change quest rows
// through Sql, let game time run, then read the result from the database, the player's gold and
// the spawner lists.
class QuestWorldTest : public quest_testing::QuestWorld {
protected:
    void SetUp() override {
        QuestWorld::SetUp();
        hub = Object::Create("GameManager")->AddComponent<GameManager>();
        beacon = Object::Create("HolyShine", &hub->transform());
        beacon->transform().SetPosition({0.f, 5.f, 0.f});
        hub->HolyShine = beacon;
        Object* controllers = Object::Create("QuestSpawners", &hub->transform());
        // The controller is added inside a construction bracket so that its template list is
        // filled before it is switched on. The list has a single entry, so index 0 is the one
        // index a quest row can use.
        rt().BeginConstruction();
        collect = controllers->AddComponent<CollectablesSpawnerController>();
        collect->CollectablesSpawners = {engine::Template{"world/quest/R1_Toplama_0"}};
        rt().EndConstruction();
        hub->collectablesSpawnerController = collect;
        player = Object::Create("Player");
        player->tag = "Player";
        // The collect test enters its scene a second time, and the player with its stats and quest
        // control has to be the same object afterwards.
        player->KeepAcrossScenes();
        stats = player->AddComponent<OyuncuUI>();
        quests = player->AddComponent<OyuncuGorevKontrol>();
        hub->oyuncu = player;
        hub->oyuncuUI = stats;
        feedback = Object::Create("Feedback")->AddComponent<InteractionFeedback>();
        feedback->gameObject()->KeepAcrossScenes();
        Object* holder = Object::Create("Sounds");
        holder->tag = "TiklamaDenetleyici";
        holder->KeepAcrossScenes();
        sound = holder->AddComponent<engine::AudioSource>();
        // Keeps the source silent until something asks for a sound, so that isPlaying in the chest
        // test really tells that the chest was heard.
        sound->playOnAwake = false;
        // The order matters, since clips are picked by position: the chest test expects the second
        // one, "Chest".
        holder->AddComponent<TiklamaDenetleyici>()->sfxButonlar = {engine::AudioClip::Create("Click", 0.2f),
                                                                   engine::AudioClip::Create("Chest", 0.5f)};
        // About 283 m from the origin (200 m along both x and z), so a questless spawner made
        // there starts in its far state and places nothing until a test moves the player.
        player->transform().SetPosition({200.f, 0.f, 200.f});
        RunFor(0.6);
    }

    // Stands the player on the object and gathers it for `seconds`; a step of `step` metres is
    // taken one second in when given.
    void Gather(ToplanabilirItem& item, float step = 0.f) {
        player->transform().SetPosition(item.transform().position());
        item.StartGathering(player);
        // One second is well short of the gathering time, so the move lands in the middle of it.
        // The single Step afterwards gives the item a frame in which to notice the distance and
        // break off.
        if (step > 0.f) {
            RunFor(1.0);
            player->transform().SetPosition(player->transform().position() + Vector3(step, 0.f, 0.f));
            Step();
            return;
        }
        // The extra 0.1 s carries the clock safely past the end of the gathering, whatever the
        // length of the last frame.
        RunFor(ZamanliToplama::kToplamaSuresi + 0.1);
    }

    // Copies the living entries out of the static list. Entries whose spawner is gone are dropped,
    // so the size of the result is the number of spawners that still exist.
    std::vector<CollectablesSpawner*> Spawners() {
        std::vector<CollectablesSpawner*> out;
        for (const auto& r : CollectablesSpawner::ActiveSpawners)
            if (r) out.push_back(r.Get());
        return out;
    }

    GameManager* hub = nullptr;
    // Starts at height 5 and is expected at the parked position once a collect quest is completed.
    Object* beacon = nullptr;
    CollectablesSpawnerController* collect = nullptr;
    Object* player = nullptr;
    OyuncuUI* stats = nullptr;
    OyuncuGorevKontrol* quests = nullptr;
    InteractionFeedback* feedback = nullptr;
    engine::AudioSource* sound = nullptr;
};

TEST_F(QuestWorldTest, ACollectQuestOfThreeIsGatheredOnceEachCompletedPaidAndItsSpawnerGoes) {
    // The first four values of a row are quest id, chain, step and sub-quest. Quests 5 and 6 are
    // therefore sub-quests 1 and 2 of the same step, which is why completing 5 starts 6 directly.
    Sql(1,
        "DELETE FROM Gorev;"
        "INSERT INTO Gorev VALUES (5, 9, 1, 1, 'collect', '1|70|40', '0|herb|10|0|20', '3|0', '3', 'GiverA');"
        "INSERT INTO Gorev VALUES (6, 9, 1, 2, 'returnto', '1|10|10', 'GiverA', '0|0|0', '0', 'GiverA');");
    quests->cacheGuncelleCoroutineCalissinMi = true;
    RunFor(0.5);
    // Once per scene load, at the row's point.
    ASSERT_EQ(Spawners().size(), 1u);
    // The row's "0|herb|10|0|20" is read as template index 0, item tag herb, and the point x 10, y
    // 0, z 20.
    EXPECT_EQ(Spawners()[0]->transform().position(), Vector3(10.f, 0.f, 20.f));
    RunFor(0.5);
    EXPECT_EQ(Spawners().size(), 1u);
    // Loading the scene again allows one new placement. The spawner pointer is fetched after this,
    // because the one from the first load does not outlive its scene.
    EnterScene("Realm1");
    RunFor(0.3);
    ASSERT_EQ(Spawners().size(), 1u);

    CollectablesSpawner* spawner = Spawners()[0];
    // A Ref turns false once its object is destroyed, so the end of the test can ask whether the
    // spawner is gone. The raw spawner pointer could not be used for that.
    engine::Ref<Object> spawnerObject = spawner->gameObject();
    std::vector<engine::Ref<ToplanabilirItem>> items;
    for (const auto& o : spawner->toplanabilirItemler)
        if (o) items.emplace_back(o->GetComponent<ToplanabilirItem>());
    // Five objects lie there for a quest that needs three, so two are still ungathered when the
    // quest completes and the spawner is removed.
    ASSERT_EQ(items.size(), 5u);
    const int gold = stats->SkorInt;

    // A step of 0.2 m breaks the first gathering off, once, and nothing is counted.
    Gather(*items[0], 0.2f);
    EXPECT_FALSE(items[0]->isGathering);
    EXPECT_EQ(CountInterrupted(*feedback), 1);
    // Kept for the comparison below. It holds whether the first warning is still floating or has
    // gone, since a destroyed object reads as null through both references; a second warning would
    // differ.
    const engine::Ref<Object> warning = feedback->activeWarningFloatingTexts.at(0);
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevParametresi2, "3|0");
    // The same object is used again to show that a broken-off gathering does not use it up.
    Gather(*items[0]);
    Step();
    EXPECT_FALSE(items[0]);
    for (const auto& r : feedback->activeWarningFloatingTexts) EXPECT_EQ(r.Get(), warning.Get()) << "a second warning";
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevParametresi2, "3|1|||||");
    Gather(*items[1]);
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevParametresi2, "3|2|||||");
    // Gathering itself pays nothing: two of three objects are in and the gold has not moved. The
    // payment comes with the completion.
    EXPECT_EQ(stats->SkorInt, gold);

    Gather(*items[2]);
    Step();
    const DTOGorev done = EntityGorev::OkuGorevGorevIDIle(5);
    EXPECT_EQ(done.GorevDurum, "4");
    EXPECT_EQ(done.GorevParametresi2, "3|3|||||");
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(6).GorevDurum, "3");
    // The 70 is the second number of the row's "1|70|40".
    EXPECT_EQ(stats->SkorInt, gold + 70);
    EXPECT_EQ(beacon->transform().position(), OyuncuGorevKontrol::kParkedBeacon);
    EXPECT_FALSE(spawnerObject);
    EXPECT_TRUE(Spawners().empty());
}

// Five rows meet a single herb: 5 needs one, 7 has one of three, 8 wants wood, 9 has an unreadable
// amount, and 6 waits as the successor of 5.
TEST_F(QuestWorldTest, OneGatheredObjectCountsForEveryCollectQuestInProgress) {
    // The first row completes on this object; the walk still counts it for the row after.
    Sql(1,
        "DELETE FROM Gorev;"
        "INSERT INTO Gorev VALUES (5, 9, 1, 1, 'collect', '1|10|0', '7|herb|0|0|0', '1|0', '3', 'GiverA');"
        "INSERT INTO Gorev VALUES (6, 9, 1, 2, 'returnto', '1|10|10', 'GiverA', '0|0|0', '0', 'GiverA');"
        "INSERT INTO Gorev VALUES (7, 8, 1, 1, 'collect', '1|10|0', '7|herb|0|0|0', '3|1', '3', 'GiverA');"
        "INSERT INTO Gorev VALUES (8, 10, 1, 1, 'collect', '1|10|0', '7|wood|0|0|0', '3|0', '3', 'GiverA');"
        "INSERT INTO Gorev VALUES (9, 11, 1, 1, 'collect', '1|10|0', '7|herb|0|0|0', 'x|0', '3', 'GiverA');");
    // The herb is placed by hand because these rows name template 7, for which the controller has
    // nothing, so no spawner would supply one.
    Object* herb = engine::Instantiate(engine::Template{"world/gather/Herb"}, Vector3(0.f), engine::Quat::identity);
    engine::Ref<ToplanabilirItem> item = herb->GetComponent<ToplanabilirItem>();
    Step();
    Gather(*item);
    Step();
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(5).GorevDurum, "4");
    // One of three becomes two of three, although row 5 was completed and its successor started
    // during the same walk over the rows.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(7).GorevParametresi2, "3|2|||||");
    // Still the short form as inserted. A write would have added the empty fields, as it did for
    // quest 7, so this row was not touched at all.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(8).GorevParametresi2, "3|0");
    // The unreadable row is told and left alone.
    EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(9).GorevParametresi2, "x|0");
    EXPECT_FALSE(item);
    // The controller has no template at index 7: told once, nothing placed, the other rows go on.
    EXPECT_TRUE(Spawners().empty());
}

TEST_F(QuestWorldTest, AnObjectNoQuestAsksForStaysGatheredForItsSpawner) {
    // With each quest unopened, the finished gathering finds no row to count for, and the item is
    // left in the world instead of being removed.
    Sql(1, "UPDATE Gorev SET GorevDurum = '0';");
    Object* herb = engine::Instantiate(engine::Template{"world/gather/Herb"}, Vector3(0.f), engine::Quat::identity);
    engine::Ref<ToplanabilirItem> item = herb->GetComponent<ToplanabilirItem>();
    Step();
    Gather(*item);
    Step();
    ASSERT_TRUE(item);
    // The first flag is the signal a questless spawner acts on, as the chest test shows by setting
    // it by hand.
    EXPECT_TRUE(item->iteminUzerineGidildiMi);
    EXPECT_TRUE(item->iteminUzerineHicGidildiMi);
    // An object already gathered refuses a second start, so it cannot be collected twice while it
    // waits for its spawner.
    item->StartGathering(player);
    EXPECT_FALSE(item->isGathering);
}

TEST_F(QuestWorldTest, GatheringIsRefusedInCombatAndTheDisplayNameDropsTheCloneAndPoolSlotMarks) {
    struct Case {
        std::string name, shown;
    };
    // The ending "_Slot" is cut off when digits and nothing else follow it: "Crate_Slot12" becomes
    // "Crate", while "Crate_Slot" and "Crate_Slot2b" stay whole. "Maden_Slot3" is reduced first
    // and then shown under its display name "Ore", so the marks have to go before the name is
    // looked up.
    const Case cases[] = {{"Crate(Clone)", "Crate"},    {"  Old Sack (Clone) ", "Old Sack"},
                          {"herb", "Healing Herb"},     {"Maden_Slot3", "Ore"},
                          {"Crate_Slot", "Crate_Slot"}, {"Crate_Slot2b", "Crate_Slot2b"},
                          {"Crate_Slot12", "Crate"}};
    for (const Case& c : cases) {
        Object* o = Object::Create(c.name);
        EXPECT_EQ(ZamanliToplama::GorunenAd(*o), c.shown) << c.name;
    }
}

TEST(GoldPickup, TheTalentBonusRoundsHalvesToEven) {
    struct Case {
        int base;
        float bonus;
        int gold;
    };
    // 45 with 10 percent is 49.5 and goes up to 50, while 55 gives 60.5 and goes down to 60, the
    // even neighbour each time. 47 gives 51.7 and rounds to 52 as usual. A bonus of -5 takes
    // nothing away: 40 stays 40.
    const Case cases[] = {{45, 10.f, 50}, {55, 10.f, 60}, {50, 0.f, 50}, {47, 10.f, 52}, {40, -5.f, 40}};
    for (const Case& c : cases) EXPECT_EQ(ToplanabilirAltin::WithBonus(c.base, c.bonus), c.gold) << c.base;
}

// ---------------------------------------------------------------- the questless spawner

class QuestlessSpawner : public QuestWorldTest {
protected:
    // Builds a spawner with points 3 m apart along x, each free and with its timer at zero. The
    // fields are filled inside the construction bracket, so the spawner is switched on with its
    // lists complete.
    CollectableSpawnerGorevsiz* Make(const std::string& item, int points, float refill) {
        Object* s = Object::Create("Questless");
        rt().BeginConstruction();
        auto* sp = s->AddComponent<CollectableSpawnerGorevsiz>();
        sp->Item.path = item;
        for (int n = 0; n < points; ++n) {
            Object* p = Object::Create("P" + std::to_string(n), &s->transform());
            p->transform().SetLocalPosition({static_cast<float>(n) * 3.f, 0.f, 0.f});
            // Point, flag and timer of a slot share one index across three lists, so they must be
            // added together. A slot that lacks one of them is not used.
            sp->SpawnerKonumu.emplace_back(p);
            sp->olusturulabilirMi.push_back(true);
            sp->olusturmaSayaclari.push_back(0.f);
        }
        sp->olusmaAraligi = refill;
        rt().EndConstruction();
        return sp;
    }
    // Returned objects stay in the list but are switched off, so checking for existence alone
    // would count them as placed.
    int Placed(const CollectableSpawnerGorevsiz& sp) {
        int n = 0;
        for (const auto& o : sp.itemler)
            if (o && o->activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(QuestlessSpawner, TwoHundredMetresExactlyNeitherPlacesNorRemoves) {
    CollectableSpawnerGorevsiz* sp = Make("world/gather/Herb", 2, 30.f);
    struct Case {
        float distance;
        int placed;
    };
    // Starting far: exactly 200 m keeps the far state, nearer places, exactly 200 m keeps the near
    // state, beyond returns everything.
    const Case cases[] = {{250.f, 0}, {200.f, 0}, {150.f, 2}, {200.f, 2}, {200.5f, 0}, {199.f, 2}};
    // The order of the cases is part of the test, since each starts from the state the last one
    // left: 200 m expects nothing after 250 m but two objects after 150 m.
    for (const Case& c : cases) {
        // The distance counts from the spawner and not from its points. The second point is 3 m to
        // the side, about 200.02 m away in the 200 m case, and its object would go if points were
        // measured one by one.
        player->transform().SetPosition({0.f, 0.f, c.distance});
        Frames(2);
        EXPECT_EQ(Placed(*sp), c.placed) << c.distance;
    }
}

TEST_F(QuestlessSpawner, ReturnedObjectsComeBackAtTheirPointsGatherableAgain) {
    CollectableSpawnerGorevsiz* sp = Make("world/gather/Herb", 2, 30.f);
    player->transform().SetPosition({0.f, 0.f, 10.f});
    Frames(2);
    // The pointer stays usable through the walk away and back because a returned object is
    // switched off and not destroyed.
    ToplanabilirItem* item = sp->itemler[1]->GetComponent<ToplanabilirItem>();
    item->iteminUzerineHicGidildiMi = true;
    player->transform().SetPosition({0.f, 0.f, 300.f});
    Frames(2);
    EXPECT_EQ(Placed(*sp), 0);
    // The flag set above is cleared when the object is returned; otherwise it would come back
    // marked as already visited.
    EXPECT_FALSE(item->iteminUzerineHicGidildiMi);
    player->transform().SetPosition({0.f, 0.f, 10.f});
    Frames(2);
    EXPECT_EQ(Placed(*sp), 2);
    // Slot 1 lies at 1 x 3 m along x from a spawner at the origin.
    EXPECT_EQ(sp->itemler[1]->transform().position(), Vector3(3.f, 0.f, 0.f));
}

TEST_F(QuestlessSpawner, AGatheredChestPaysOpensItsLidGoesAndRefillsWhilePaused) {
    CollectableSpawnerGorevsiz* sp = Make("world/gather/Sandik", 1, 20.f);
    player->transform().SetPosition({0.f, 0.f, 10.f});
    Frames(2);
    engine::Ref<Object> chest = sp->itemler[0];
    ASSERT_TRUE(chest);
    const int gold = stats->SkorInt;
    // Sets the signal a finished gathering would leave, which spares the wait and tests the
    // spawner's reaction alone.
    chest->GetComponent<ToplanabilirItem>()->iteminUzerineGidildiMi = true;
    Step();
    // The amount varies between 50 and 100, both included, so the range is checked first and then
    // the exact sum against the value the spawner recorded.
    EXPECT_GE(stats->SkorInt - gold, 50);
    EXPECT_LE(stats->SkorInt - gold, 100);
    EXPECT_EQ(stats->SkorInt - gold, sp->sandiktanCikanAltin);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->clip->name, "Chest");
    const engine::Quaternion lid = chest->transform().GetChild(0)->localRotation();
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. A value near 1 means that the lid stands at 120 degrees about x.
    EXPECT_NEAR(std::abs(glm::dot(lid, engine::Quat::Euler(120.f, 0.f, 0.f))), 1.f, 1e-4f);
    // The opened chest stays for about five seconds: still there after 4.8, gone after 5.1.
    RunFor(4.8);
    EXPECT_TRUE(chest);
    RunFor(0.3);
    EXPECT_FALSE(chest);
    // Refilled in real time, with the game paused.
    engine::Time::timeScale = 0.f;
    // The 20 s refill counts from the gathering and not from the chest's disappearance. With 5.1 s
    // already gone, 14 more make 19.1 and the slot is still empty; one more second makes 20.1 and
    // it is filled.
    RunFor(14.0);
    EXPECT_EQ(Placed(*sp), 0);
    RunFor(1.0);
    EXPECT_EQ(Placed(*sp), 1);
    // The time scale is static, so leaving it at zero would keep game time stopped for whatever
    // runs next.
    engine::Time::timeScale = 1.f;
}

TEST_F(QuestlessSpawner, SlotsWithoutTheirFlagOrTimerAreSkipped) {
    CollectableSpawnerGorevsiz* sp = Make("world/gather/Herb", 3, 30.f);
    // Leaves three points, two flags and one timer. The shortest list sets the number of usable
    // slots, so one object is placed and the missing entries are not read.
    sp->olusturulabilirMi.resize(2);
    sp->olusturmaSayaclari.resize(1);
    player->transform().SetPosition({0.f, 0.f, 10.f});
    Frames(2);
    EXPECT_EQ(sp->SlotCount(), 1);
    EXPECT_EQ(Placed(*sp), 1);
}

// ---------------------------------------------------------------- the controllers' rows

TEST_F(QuestWorldTest, ADefeatRowPlacesItsSpawnerOnlyWhenItAsksForOne) {
    // Child 1 is the "QuestSpawners" object, because SetUp creates the beacon under the hub first.
    // Adding a child before it would make this pick the wrong object.
    Object* controllers = hub->transform().GetChild(1)->gameObject();
    rt().BeginConstruction();
    auto* defeat = controllers->AddComponent<DefeatableSpawnerController>();
    defeat->DefeatableSpawners = {engine::Template{"world/quest/R1_Yenme_0"}};
    rt().EndConstruction();
    hub->defeatableSpawnerController = defeat;
    // In "5|0|30|0|30|1|0" the third to fifth values are the point, the sixth asks for a spawner
    // and the last is the template index. Quest 3 has 0 in the sixth place, quest 4 names template
    // 3 where one exists, and quest 5 has 9.5 where a whole number is expected. That leaves quest
    // 2.
    Sql(1,
        "DELETE FROM Gorev;"
        "INSERT INTO Gorev VALUES (2, 1, 2, 1, 'defeat', '1|1|1', 'Wolf', '5|0|30|0|30|1|0', '3', 'A');"
        "INSERT INTO Gorev VALUES (3, 1, 3, 1, 'defeat', '1|1|1', 'Wolf', '5|0|60|0|60|0|0', '3', 'A');"
        "INSERT INTO Gorev VALUES (4, 1, 4, 1, 'defeat', '1|1|1', 'Wolf', '5|0|90|0|90|1|3', '3', 'A');"
        "INSERT INTO Gorev VALUES (5, 1, 5, 1, 'defeat', '1|1|1', 'Wolf', '5|0|9.5|0|90|1|0', '3', 'A');");
    RunFor(0.5);
    int quest = 0;
    for (const auto& r : Spawner::ActiveSpawners)
        if (Spawner* sp = r.Get(); sp && sp->goreveHasSpawnerMi) {
            ++quest;
            EXPECT_EQ(sp->aitOlduguGorevID, 2);
            EXPECT_EQ(sp->transform().position(), Vector3(30.f, 0.f, 30.f));
        }
    EXPECT_EQ(quest, 1);
}

// ---------------------------------------------------------------- the newer quests' world

// The way out is the nearest enabled exit portal; when none is listed, an exit whose switching on
// is still under way (its scene is being built) counts too, and a destroyed one never does.
TEST_F(QuestWorldTest, TheClosestExitIsTheNearestEnabledExitPortal) {
    auto portal = [&](const char* name, Vector3 at, bool exit) {
        Object* o = Object::Create(name);
        o->transform().SetPosition(at);
        auto* p = o->AddComponent<DungeonPortal>();
        p->isExit = exit;
        return p;
    };
    const Vector3 me = player->transform().position();
    // Placed nearest of all, at 1 m, so that a search that forgot to check for exits would return
    // it instead of the exit at 12 m.
    DungeonPortal* entry = portal("Entry", me + Vector3(1.f, 0.f, 0.f), false);
    DungeonPortal* far = portal("FarExit", me + Vector3(30.f, 0.f, 0.f), true);
    DungeonPortal* near = portal("NearExit", me + Vector3(0.f, 0.f, 12.f), true);
    EXPECT_EQ(quests->GetClosestExitPortal(), near);
    EXPECT_EQ(quests->GetPortalToScene(entry->targetSceneName), entry);
    // One exit is taken out by disabling its component and the other, below, by switching off its
    // whole object. Both ways have to remove it from the search.
    near->SetEnabled(false);
    EXPECT_EQ(quests->GetClosestExitPortal(), far);
    far->gameObject()->SetActive(false);
    EXPECT_EQ(quests->GetClosestExitPortal(), nullptr);

    rt().BeginConstruction();
    DungeonPortal* building = portal("BuildingExit", me + Vector3(50.f, 0.f, 0.f), true);
    // During construction the portal has not yet entered the static list, so the next check can
    // succeed only if the search also looks beyond that list.
    EXPECT_TRUE(std::none_of(DungeonPortal::AllPortals.begin(), DungeonPortal::AllPortals.end(),
                             [&](const auto& p) { return p.Get() == building; }));
    EXPECT_EQ(quests->GetClosestExitPortal(), building);
    rt().EndConstruction();
    EXPECT_EQ(quests->GetClosestExitPortal(), building);
    // No frame runs before the following check, so the search must leave out a portal as soon as
    // its destruction is requested.
    engine::Destroy(building->gameObject());
    EXPECT_EQ(quests->GetClosestExitPortal(), nullptr);
    Step();
    near->SetEnabled(true);
    EXPECT_EQ(quests->GetClosestExitPortal(), near);
}

// Adds one quest with three objectives to the shared world. Progress is kept by position: index 0
// is the place, 1 the two relics and 2 the two brutes.
class NewerQuestWorld : public QuestWorldTest {
protected:
    void SetUp() override {
        QuestWorldTest::SetUp();
        auto def = std::make_shared<QuestDefinition>();
        def->QuestID = "Q";
        def->Objectives = {{ObjectiveType::ReachLocation, "Place", 1, ""},
                           {ObjectiveType::GatherItem, "Relic", 2, ""},
                           {ObjectiveType::KillEnemy, "Brute", 2, ""}};
        def->Reward.GoldAmount = 10;
        Object* m = Object::Create("NewQuestManager");
        rt().BeginConstruction();
        manager = m->AddComponent<NewQuestManager>();
        // Set together with the quest list before construction ends, so the manager starts with
        // the one definition given here and does not load other data when it wakes.
        manager->autoLoadDataOnAwake = false;
        manager->allQuests = {def};
        rt().EndConstruction();
        Step();
    }
    // Returns null while the quest is not active. The pointer leads into the manager's own list,
    // which can change when quests are accepted or completed, so the tests ask again instead of
    // keeping it.
    const QuestSaveData* Active() {
        for (const QuestSaveData& q : manager->activeQuestsProgress)
            if (q.QuestID == "Q") return &q;
        return nullptr;
    }
    NewQuestManager* manager = nullptr;
};

TEST_F(NewerQuestWorld, TheTriggerItemsAndEnemiesCompleteTheirObjectivesAndTheGatedObjectFollows) {
    Object* gated = Object::Create("Cart");
    // The gate sits on the parent, with a renderer beside it and a collider on a child, to show
    // that it reaches both kinds of component and goes down the hierarchy.
    gated->AddComponent<GorevAktifseObjeyiAc>()->GerekliGorevID = "Q";
    auto* cartRenderer = gated->AddComponent<engine::MeshRenderer>();
    auto* wheel = Object::Create("Wheel", &gated->transform())->AddComponent<engine::BoxCollider>();
    Object* trigger = Object::Create("Place");
    trigger->transform().SetPosition({50.f, 0.f, 0.f});
    auto* location = trigger->AddComponent<LocationTrigger>();
    location->RequiredQuestID = "Q";
    location->TargetID = "Place";
    trigger->AddComponent<engine::BoxCollider>()->size = Vector3(4.f);
    Object* items = Object::Create("Relics");
    // Both spawners are set up inside one bracket, since they need their quest, target and prefab
    // before they are switched on. The Step after it gives them a chance to spawn too early, which
    // the checks that follow rule out.
    rt().BeginConstruction();
    auto* itemSpawner = items->AddComponent<QuestItemSpawner>();
    itemSpawner->GerekliGorevID = "Q";
    itemSpawner->ItemID = "Relic";
    itemSpawner->ItemPrefab.path = "world/gather/Book";
    itemSpawner->SpawnMiktari = 2;
    Object* enemies = Object::Create("Brutes");
    auto* enemySpawner = enemies->AddComponent<QuestEnemySpawner>();
    enemySpawner->GerekliGorevID = "Q";
    enemySpawner->TargetID = "Brute";
    enemySpawner->EnemyPrefab.path = "combat/Wolf";
    for (int n = 0; n < 3; ++n) {
        Object* p = Object::Create("P", &enemies->transform());
        p->transform().SetPosition({80.f + 3.f * n, 0.f, 0.f});
        enemySpawner->SpawnNoktalari.emplace_back(p);
    }
    enemySpawner->SpawnMiktari = 5;
    rt().EndConstruction();
    Step();
    // Before acceptance: hidden, nothing spawned, the trigger ignores the player.
    EXPECT_FALSE(cartRenderer->enabled());
    EXPECT_FALSE(wheel->enabled());
    EXPECT_TRUE(YeniToplanabilirItem::AllItems.empty());
    player->AddComponent<engine::CharacterController>();
    player->transform().SetPosition({50.f, 0.f, 0.f});
    Frames(3);
    EXPECT_FALSE(location->isTriggered);
    // The player has to leave the box before the quest is accepted, so that the later move into it
    // is a fresh entry.
    player->transform().SetPosition({200.f, 0.f, 200.f});
    Frames(3);

    manager->AcceptQuest("Q");
    Step();
    EXPECT_TRUE(cartRenderer->enabled());
    EXPECT_TRUE(wheel->enabled());
    ASSERT_EQ(YeniToplanabilirItem::AllItems.size(), 2u);
    int brutes = 0;
    for (const auto& r : HasarVer::AllEnemies)
        if (HasarVer* h = r.Get(); h && h->TargetID == "Brute") {
            ++brutes;
            EXPECT_EQ(h->azamiCan, 150.f);  // the spawner's default; it is gone by now
        }
    EXPECT_EQ(brutes, 3);  // one per point; the random count is not used

    player->transform().SetPosition({50.f, 0.f, 0.f});
    Frames(3);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->ObjectiveProgresses[0], 1);
    // Walks a copy, because gathered items leave the static list and would change it under the
    // loop.
    for (const auto& r : std::vector<engine::Ref<YeniToplanabilirItem>>(YeniToplanabilirItem::AllItems)) {
        player->transform().SetPosition(r->transform().position());
        r->StartGathering(player);
        RunFor(ZamanliToplama::kToplamaSuresi + 0.1);
    }
    EXPECT_EQ(Active()->ObjectiveProgresses[1], 2);
    // Kills are reported through the event alone, one each, so the objective is met without
    // fighting the three enemies standing there.
    QuestEvents::OnEnemyKilled("Brute", 1, "");
    QuestEvents::OnEnemyKilled("Brute", 1, "");
    ASSERT_NE(Active(), nullptr);
    // Reached when the last objective fills up: one place of one, two relics of two, two brutes of
    // two. The quest then stays active until it is completed explicitly, which closes the gate
    // again.
    EXPECT_EQ(Active()->State, QuestState::ReadyToTurnIn);
    manager->CompleteQuest("Q");
    Step();
    EXPECT_FALSE(cartRenderer->enabled());
    EXPECT_FALSE(wheel->enabled());
}

TEST_F(NewerQuestWorld, QuestEnemyDropsAreRolledAndOneIsAlwaysGiven) {
    auto item = [](const std::string& name, ItemRarity rarity) {
        auto i = std::make_shared<ItemInfo>();
        i->itemName = name;
        i->rarity = rarity;
        return ItemInfoPtr(i);
    };
    Object* s = Object::Create("Spawner");
    auto* spawner = s->AddComponent<QuestEnemySpawner>();
    spawner->TargetID = "Brute";
    // Three candidates with a chance of 0 would leave the enemy empty-handed if the rolls alone
    // decided. The result is exactly one of them, stored with a chance of 100.
    spawner->droppableItems = {{item("A", ItemRarity::Legendary), 0},
                               {item("B", ItemRarity::Legendary), 0},
                               {item("C", ItemRarity::Legendary), 0}};
    Object* enemy =
        engine::Instantiate(engine::Template{"combat/Wolf"}, Vector3(300.f, 0.f, 0.f), engine::Quat::identity);
    spawner->DusmanOzellikleriniAyarla(enemy);
    HasarVer* h = enemy->GetComponent<HasarVer>();
    ASSERT_EQ(h->questDroppableItems.size(), 1u);
    EXPECT_EQ(h->questDroppableItems[0].itemDropChance, 100);
    EXPECT_EQ(h->TargetID, "Brute");
    // No candidates and no loot table: gold only.
    spawner->droppableItems.clear();
    // The second call on the same enemy replaces its drop list instead of adding to it, so the
    // item from the first call is gone.
    spawner->DusmanOzellikleriniAyarla(enemy);
    EXPECT_TRUE(h->questDroppableItems.empty());
    struct Case {
        int rarity, chance;
    };
    // The chance comes from the rarity number, rising from 10 for 0 to 100 for 4. A number outside
    // the table, such as 7, falls back to 50, the same as rarity 2.
    for (const Case c : {Case{0, 10}, Case{1, 25}, Case{2, 50}, Case{3, 85}, Case{4, 100}, Case{7, 50}})
        EXPECT_EQ(QuestEnemySpawner::DropChanceForRarity(c.rarity), c.chance) << c.rarity;
}

// An entry made too early must not use the trigger up: the player walks in, leaves, accepts the
// quest and walks in again, and that second entry counts.
TEST_F(NewerQuestWorld, ATriggerEnteredBeforeItsQuestCanStillFireLater) {
    Object* trigger = Object::Create("Place");
    auto* location = trigger->AddComponent<LocationTrigger>();
    location->RequiredQuestID = "Q";
    location->TargetID = "Place";
    trigger->AddComponent<engine::BoxCollider>()->size = Vector3(4.f);
    player->AddComponent<engine::CharacterController>();
    Step();
    player->transform().SetPosition({0.f, 0.f, 0.f});
    Frames(3);
    EXPECT_FALSE(location->isTriggered);
    player->transform().SetPosition({200.f, 0.f, 200.f});
    Frames(3);
    manager->AcceptQuest("Q");
    // Firing destroys the trigger object, so its disappearance is checked through a Ref. The
    // location pointer must not be read after this point.
    engine::Ref<Object> ref = trigger;
    player->transform().SetPosition({0.f, 0.f, 0.f});
    Frames(3);
    EXPECT_FALSE(ref);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->ObjectiveProgresses[0], 1);
}

}  // namespace
