/*
 * Exercises the autosave on a player built by hand in empty scenes, so that nothing but the
 * components under test touches the values. The autosave component counts calm time and then
 * writes position and checkpoint to PlainStore and the player's statistics to ProgressStore; on a
 * later start it reads some of them back. The tests either run frames until the timer fires or
 * call the save directly, then inspect the stores. Both stores carry values across a runtime
 * reset, so looping tests clear the store they check and set up the scene list again in each
 * round.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/KayitKontrol.h"
#include "game/shell/KayitManager.h"
#include "game/shell/WarningUI.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {
using engine::PlainStore;
using engine::ProgressStore;

class AutosaveTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        shell_test::UseEmptyScenes({"Loading", "MainMenu", "Realm1", "Realm2", "Dungeon1", "EndlessDungeon"});
    }

    // The player object as the realm scenes carry it: stats, action controller, movement, autosave.
    void MakePlayer(const std::string& scene) {
        // The scene comes first, because where the position is saved depends on it. A returning
        // player's values are already loaded when this function returns, without a frame being
        // run.
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        rt().BeginConstruction();
        player = engine::Object::Create("Oyuncu");
        ui = player->AddComponent<OyuncuUI>();
        mekanik = player->AddComponent<OyuncuMekanikleriUI>();
        hareket = player->AddComponent<OyuncuHareket>();
        kayit = player->AddComponent<KayitManager>();
        rt().EndConstruction();
    }
    // Each save writes this flag, even one that stores no position. Tests delete the key to find
    // out whether another save has happened since.
    bool Saved() const { return PlainStore::GetString("HicOynamisMi") == "Evet"; }

public:
    engine::Object* player = nullptr;
    OyuncuUI* ui = nullptr;
    OyuncuMekanikleriUI* mekanik = nullptr;
    OyuncuHareket* hareket = nullptr;
    KayitManager* kayit = nullptr;
    std::string fs_blocker;
};

// A save that fails is told in the game: once when saving starts to fail, however often it is
// retried, and again when it works once more; a failure before any toast exists waits for one.
TEST_F(AutosaveTest, ThePlayerIsToldWhenProgressCannotBeSaved) {
    // The flag is static and outlives the test, so it is cleared here and again at the end.
    KayitManager::saveFailureShown = false;
    MakePlayer("Realm1");
    Step();
    // Saving is made to fail by putting a directory where the save file belongs. The entry inside
    // keeps it from being empty, so a plain remove or a rename over it fails too.
    fs_blocker = ProgressStore::FilePath() + "/blocker";
    // The file has to go first, since a directory cannot be created on a path that a regular file
    // occupies.
    std::filesystem::remove(ProgressStore::FilePath());
    std::filesystem::create_directories(fs_blocker);
    ProgressStore::SetInt("SkorInt", 1);
    EXPECT_FALSE(ProgressStore::Save());
    Step();  // no toast yet: nothing is told, nothing is lost
    EXPECT_FALSE(KayitManager::saveFailureShown);

    rt().BeginConstruction();
    engine::Object* hud = engine::Object::Create("Toast");
    engine::Object* panel = engine::Object::Create("Panel", &hud->transform());
    auto* text = engine::Object::Create("Text", &panel->transform())->AddComponent<engine::Text>();
    panel->SetActive(false);
    WarningUI* toast = hud->AddComponent<WarningUI>();
    // The panel and text are assigned before construction ends, so the toast has both by its first
    // frame.
    toast->warningPanel = panel;
    toast->warningText = text;
    rt().EndConstruction();
    // The failure happened before the toast existed, and one frame is enough to deliver the
    // waiting message.
    Step();
    EXPECT_EQ(text->text, "Progress cannot be saved! Check the free disk space.");
    EXPECT_TRUE(panel->activeSelf());

    // Clearing the text makes a repeated message visible; otherwise the old one would look the
    // same as a new one.
    text->text.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ProgressStore::Save());
        RunFor(1.0);
    }
    EXPECT_EQ(text->text, "") << "told once, not at every retry";

    // remove_all is needed because the directory is not empty. With the path free again, the next
    // save can create the file.
    std::filesystem::remove_all(ProgressStore::FilePath());
    EXPECT_TRUE(ProgressStore::Save());
    Step();
    EXPECT_EQ(text->text, "Progress is being saved again.");

    // Failing again after a recovery must be told again: the success in between has ended the
    // silence. This time a real file is in the way, so a plain remove will do.
    std::filesystem::remove(ProgressStore::FilePath());
    std::filesystem::create_directories(fs_blocker);
    ProgressStore::SetInt("SkorInt", 2);
    EXPECT_FALSE(ProgressStore::Save());
    Step();
    EXPECT_EQ(text->text, "Progress cannot be saved! Check the free disk space.");
    std::filesystem::remove_all(ProgressStore::FilePath());
    KayitManager::saveFailureShown = false;
}

TEST_F(AutosaveTest, TheFirstSaveComesAfter21SecondsOfCalm) {
    MakePlayer("Realm1");
    Step();
    player->transform().SetPosition({12.f, 3.f, -40.f});
    ui->suAnkiCheckPointColliderSirasi = 2;
    // Below the first level-up (which refills health) and without regeneration, so the stored
    // values are exactly the ones set here.
    ui->canYenilemeKatsayisi = ui->manaYenilemeKatsayisi = 0.f;
    ui->OyuncuCani = 55.f;
    ui->OyuncuManasi = 44.f;
    ui->TecrubeInt = 60;
    ui->SkorInt = 999;
    hareket->seyahatEdilenMesafe = 7.5f;

    // The checks sit on both sides of the 21 s mark: about 20.8 s without a save, then about 21.1
    // s with one.
    RunFor(20.8);
    EXPECT_FALSE(Saved());
    RunFor(0.3);
    ASSERT_TRUE(Saved());
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuX"), 12.f);
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuY"), 3.f);
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuZ"), -40.f);
    EXPECT_EQ(PlainStore::GetInt("CheckPointColliderSirasi"), 2);
    // Realm1 uses the plain key names; the ones ending in _2 belong to Realm2 and must stay
    // untouched.
    EXPECT_FALSE(PlainStore::HasKey("OyuncuKonumuX_2"));
    EXPECT_FLOAT_EQ(ProgressStore::GetFloat("OyuncuCani"), 55.f);
    EXPECT_FLOAT_EQ(ProgressStore::GetFloat("OyuncuManasi"), 44.f);
    EXPECT_EQ(ProgressStore::GetInt("OyuncuTecrubesi"), 60);
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 999);
    EXPECT_FLOAT_EQ(ProgressStore::GetFloat("SeyahatEdilenMesafe"), 7.5f);

    // The first save fell at about 21 s, so the next is due near 41 s. The runs end at about 40.9
    // s and 41.3 s, one on each side.
    PlainStore::DeleteKey("HicOynamisMi");
    RunFor(19.8);
    EXPECT_FALSE(Saved());
    RunFor(0.4);
    EXPECT_TRUE(Saved()) << "every 20 s of calm after the first";
}

TEST_F(AutosaveTest, CombatOrDeathStartsTheTwentySecondsOver) {
    struct Case {
        const char* name;
        std::function<void(AutosaveTest&, bool)> set;
    };
    // Any object will do as the current enemy, so the player stands in for one. The second
    // argument switches the condition on or off.
    const std::vector<Case> cases = {
        {"combat", [](AutosaveTest& t, bool on) { t.mekanik->suAnkiDusman = on ? t.player : nullptr; }},
        {"death", [](AutosaveTest& t, bool on) { t.ui->olduMu = on; }},
    };
    for (const auto& c : cases) {
        rt().Reset();
        PlainStore::DeleteAll();
        shell_test::UseEmptyScenes({"Realm1"});
        MakePlayer("Realm1");
        // Gets the longer first wait out of the way, so that only the repeating 20 s interval is
        // measured below.
        RunFor(21.1);
        ASSERT_TRUE(Saved()) << c.name;
        PlainStore::DeleteKey("HicOynamisMi");

        // Ten of the twenty seconds pass before a single frame of combat or death. If the count
        // carried on or merely paused, a save would come about ten seconds later, well inside the
        // 19.8 s in which none is allowed.
        RunFor(10);
        c.set(*this, true);
        Step();
        c.set(*this, false);
        RunFor(19.8);
        EXPECT_FALSE(Saved()) << c.name;
        RunFor(0.4);
        EXPECT_TRUE(Saved()) << c.name;
    }
}

TEST_F(AutosaveTest, APlayerWhoNeverLeavesCombatIsNeverSaved) {
    MakePlayer("Realm1");
    mekanik->suAnkiDusman = player;
    // Long enough for three saves, at about 21, 41 and 61 s, had the player been calm.
    RunFor(65);
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(PlainStore::HasKey("OyuncuKonumuX"));
}

TEST_F(AutosaveTest, WhereThePositionGoesDependsOnTheScene) {
    struct Case {
        const char* scene;
        const char* returnScene;  // null: none stored
        bool storedReturnPoint;
        std::vector<std::pair<const char*, float>> floats;
        std::vector<std::pair<const char*, int>> ints;
        std::vector<const char*> absent;
    };
    // A realm stores the player's own position and checkpoint. The endless dungeon stores the
    // return point with its height raised by one, 20 becoming 21, and Dungeon1 stores a fixed
    // place chosen by the return scene; both set the checkpoint to 0. Dungeon1 without a return
    // scene and the loading scene store no position at all, even though return coordinates are
    // there.
    const std::vector<Case> cases = {
        {"Realm2", nullptr, false,
         {{"OyuncuKonumuX_2", 5.f}, {"OyuncuKonumuY_2", 6.f}, {"OyuncuKonumuZ_2", 7.f}},
         {{"CheckPointColliderSirasi_2", 3}},
         {"OyuncuKonumuX", "CheckPointColliderSirasi"}},
        {"EndlessDungeon", "Realm1", true,
         {{"OyuncuKonumuX", 100.f}, {"OyuncuKonumuY", 21.f}, {"OyuncuKonumuZ", 300.f}},
         {{"CheckPointColliderSirasi", 0}},
         {"OyuncuKonumuX_2"}},
        {"Dungeon1", "Realm1", false,
         {{"OyuncuKonumuX", -821.f}, {"OyuncuKonumuY", 17.f}, {"OyuncuKonumuZ", 816.f}},
         {{"CheckPointColliderSirasi", 0}},
         {"OyuncuKonumuX_2"}},
        {"Dungeon1", "Realm2", false,
         {{"OyuncuKonumuX_2", -549.74f}, {"OyuncuKonumuY_2", 24.751f}, {"OyuncuKonumuZ_2", 223.45f}},
         {{"CheckPointColliderSirasi_2", 0}},
         {"OyuncuKonumuX"}},
        {"Dungeon1", nullptr, true, {}, {}, {"OyuncuKonumuX", "OyuncuKonumuX_2", "CheckPointColliderSirasi"}},
        {"Loading", "Realm1", true, {}, {}, {"OyuncuKonumuX", "OyuncuKonumuX_2", "CheckPointColliderSirasi"}},
    };
    for (const auto& c : cases) {
        rt().Reset();
        PlainStore::DeleteAll();
        shell_test::UseEmptyScenes({"Loading", "Realm2", "Dungeon1", "EndlessDungeon"});
        // Left unset for null, which is different from storing an empty name.
        if (c.returnScene) PlainStore::SetString("DungeonReturnScene", c.returnScene);
        if (c.storedReturnPoint) {
            PlainStore::SetFloat("DungeonReturnX", 100.f);
            PlainStore::SetFloat("DungeonReturnY", 20.f);
            PlainStore::SetFloat("DungeonReturnZ", 300.f);
        }
        MakePlayer(c.scene);
        Step();
        // Set apart from all the return values, so that a player position saved from inside a
        // dungeon would show up at once.
        player->transform().SetPosition({5.f, 6.f, 7.f});
        ui->suAnkiCheckPointColliderSirasi = 3;
        // Called directly, since only the destination matters here and not the timer.
        kayit->PerformSave();

        // The defaults are values that no case expects, so a missing key fails the check. With a
        // default of 0, a checkpoint that was never written would pass as the expected 0.
        for (auto& [key, value] : c.floats) EXPECT_NEAR(PlainStore::GetFloat(key, -1e9f), value, 1e-3f) << c.scene << " " << key;
        for (auto& [key, value] : c.ints) EXPECT_EQ(PlainStore::GetInt(key, -1), value) << c.scene << " " << key;
        for (const char* key : c.absent) EXPECT_FALSE(PlainStore::HasKey(key)) << c.scene << " " << key;
        EXPECT_TRUE(Saved()) << c.scene;
        EXPECT_EQ(kayit->sahneAdi, c.scene);
    }
}

TEST_F(AutosaveTest, AnEndlessDungeonAutosaveWritesTheReturnPointRaisedByOne) {
    PlainStore::SetString("DungeonReturnScene", "Realm1");
    PlainStore::SetFloat("DungeonReturnX", -700.f);
    PlainStore::SetFloat("DungeonReturnY", 12.5f);
    PlainStore::SetFloat("DungeonReturnZ", 640.f);
    MakePlayer("EndlessDungeon");
    Step();
    // A height far below the return point: the result must be 12.5 plus one, whatever the player's
    // own position is.
    player->transform().SetPosition({1.f, -50.f, 1.f});
    RunFor(21.1);
    ASSERT_TRUE(Saved());
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuX"), -700.f);
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuY"), 13.5f);
    EXPECT_FLOAT_EQ(PlainStore::GetFloat("OyuncuKonumuZ"), 640.f);
}

TEST_F(AutosaveTest, AReturningPlayerGetsHisHealthManaAndDistanceBack) {
    ProgressStore::SetFloat("OyuncuCani", 33.f);
    ProgressStore::SetFloat("OyuncuManasi", 22.f);
    ProgressStore::SetFloat("SeyahatEdilenMesafe", 4.25f);

    MakePlayer("Realm1");
    // The statistics are in the store, but without the flag of an earlier save they are ignored
    // and the player starts with full health and no distance.
    EXPECT_FLOAT_EQ(ui->OyuncuCani, 100.f) << "not before the first autosave ever ran";
    EXPECT_FLOAT_EQ(hareket->seyahatEdilenMesafe, 0.f);

    rt().Reset();
    shell_test::UseEmptyScenes({"Realm1"});
    // The flag is the only thing added; the values written at the top are still in the store after
    // the reset.
    PlainStore::SetString("HicOynamisMi", "Evet");
    MakePlayer("Realm1");
    EXPECT_FLOAT_EQ(ui->OyuncuCani, 33.f);
    EXPECT_FLOAT_EQ(ui->OyuncuManasi, 22.f);
    EXPECT_FLOAT_EQ(hareket->seyahatEdilenMesafe, 4.25f);
}

TEST_F(AutosaveTest, GoldAndLevelAreLoadedOnStart) {
    struct Case {
        bool stored;
        int gold, level;
    };
    // With nothing stored the loader must supply 300 gold and level 1 itself, not leave the fields
    // alone.
    for (const Case& c : {Case{false, 300, 1}, Case{true, 1234, 7}}) {
        rt().Reset();
        // Keeps the values of one round from reaching the next, whichever order the cases are in.
        ProgressStore::DeleteAll();
        shell_test::UseEmptyScenes({"MainMenu"});
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
        if (c.stored) {
            ProgressStore::SetInt("SkorInt", c.gold);
            ProgressStore::SetInt("OyuncuLeveli", c.level);
        }
        engine::Object* hero = engine::Object::Create("Oyuncu");
        auto* stats = hero->AddComponent<OyuncuUI>();
        engine::Object* loader = engine::Object::Create("KayitKontrol");
        // The loader is given its player before the first frame, in which it starts.
        loader->AddComponent<KayitKontrol>()->Oyuncu = hero;
        Step();  // both start; the loader's values must win over anything set since
        // Neither case expects -1, so correct values afterwards must come from this explicit load
        // and not from the one at the start.
        stats->SkorInt = -1;
        stats->OyuncuLeveli = -1;
        loader->GetComponent<KayitKontrol>()->Yukle();
        EXPECT_EQ(stats->SkorInt, c.gold);
        EXPECT_EQ(stats->OyuncuLeveli, c.level);
    }
}

}  // namespace
