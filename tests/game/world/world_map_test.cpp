// The full-screen map: where the markers land in the realm and the dungeon view, opening and
// closing around the frozen time, and the village teleports with the travelling companions.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/Dungeon/MinimapCamera.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/HaritaKontrol.h"
#include "game/world/MapMarker2.h"
#include "game/world/Yoldas.h"
#include "tests/support/Build.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Vector2;
using engine::Vector3;

// Every object gets a RectTransform, 40 x 40 unless a size is given. The objective marker takes
// that default, and its test expects 40 x 40 back after the marker has been shrunk to 30 x 30. A
// null parent makes a root object.
Object* Ui(const std::string& name, Object* parent, Vector2 size = {40.f, 40.f}) {
    Object* o = Object::Create(name, parent ? &parent->transform() : nullptr);
    o->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    return o;
}

// Each test calls Enter first, then drives the map through its buttons with Open and Press, and
// reads the result from marker positions, active flags and the time scale. Nothing is laid out in
// a SetUp, because the scene name and the number of village positions differ from test to test.
class WorldMap : public testing_support::TestWorld {
protected:
    // The scene, then the player, the hubs and the HUD's map panel as the HUD template lays them out.
    void Enter(const std::string& scene, size_t villages = 5) {
        // The scene names used by the tests are all in this list. The ASSERT below leaves only
        // Enter when a load fails, not the test that called it.
        engine::SceneManager::SetBuildList({"Loading", "MainMenu", "Realm1", "Realm2", "Dungeon1"});
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Step();
        player = Object::Create("Player");
        actions = player->AddComponent<OyuncuMekanikleriUI>();
        quests = player->AddComponent<OyuncuGorevKontrol>();
        beacon = Object::Create("HolyShine");
        beacon->transform().SetPosition({0.f, -1000.f, 0.f});
        auto* hub = Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        hub->HolyShine = beacon;

        Object* hudRoot = Ui("HUD", nullptr);
        game = Ui("GamePanel", hudRoot);
        Object* buttons = Ui("Buttons", game);
        Ui("BtnHarita", buttons)->AddComponent<engine::Button>();
        Object* indicator = Ui("QuestIndicator", game);
        // The objective marker takes over this sprite while a dynamic quest target is set, which
        // is how the tests tell it from the marker's own "Objective".
        indicator->AddComponent<engine::Image>()->sprite = "QuestIcon";
        panel = Ui("HaritaPanel", hudRoot);
        panel->transform().SetLocalPosition({0.f, 4000.f, 0.f});
        // The panel starts hidden, so an active panel later on can only come from opening the map.
        panel->SetActive(false);
        Object* map = Ui("Map", panel);
        realmMap = Ui("Realm1Map", map);
        // This width of 225 is the one in the dungeon scale, 225 / (2 x orthographic size).
        // Changing it here changes the positions expected in the dungeon test.
        dungeonMap = Ui("DungeonMap", map, {225.f, 225.f});
        dungeonMap->AddComponent<engine::RectMask2D>();
        Ui("MapImage", dungeonMap, {225.f, 225.f})->AddComponent<engine::RawImage>();
        playerMarker = Ui("OyuncuIsareti", map);
        playerMarker->AddComponent<engine::Image>();
        objective = Ui("HolyShineIsareti", map);
        objective->AddComponent<engine::Image>()->sprite = "Objective";
        // Created after both markers, so neither of them starts as the last child of Map. The
        // objective test relies on this when it checks the sibling order.
        Ui("Other", map);
        for (const char* b : {"BtnKapat", "BtnZoomIn", "BtnZoomOut"}) Ui(b, panel)->AddComponent<engine::Button>();
        Object* koyler = Ui("Koyler", panel);
        // Buttons are numbered from 1 and the positions below from 0: BtnKoy2Teleport goes with
        // index 1, (200, 5, 200).
        for (int k = 1; k <= 5; ++k)
            Ui("BtnKoy" + std::to_string(k) + "Teleport", koyler)->AddComponent<engine::Button>();
        testing_support::Build<InterfaceRealm>("InterfaceRealm", [&](InterfaceRealm& h) {
            h.GamePanel = game;
            h.HaritaPanel = panel;
            h.QuestIndicator = indicator;
        });
        fade = Ui("Fade", nullptr)->AddComponent<engine::Image>();
        // Off at the start, so a fade that is enabled after a press was started by the teleport.
        fade->SetEnabled(false);
        harita = testing_support::Build<HaritaKontrol>("HaritaKontrol", [&](HaritaKontrol& h) {
            h.koyIsinlanmaKonumlari = {{100.f, 0.f, 100.f},
                                       {200.f, 5.f, 200.f},
                                       {300.f, 0.f, 300.f},
                                       {400.f, 0.f, 400.f},
                                       {500.f, 0.f, 500.f}};
            // Fewer than five positions leaves the last villages without one while their buttons
            // remain. With 3, the buttons for villages 4 and 5 have nowhere to go.
            h.koyIsinlanmaKonumlari.resize(villages);
            h.sfxButonlar = {std::make_shared<engine::AudioClip>(), std::make_shared<engine::AudioClip>()};
            h.RegisterEkranKararmasi(fade);
        });
        Frames(2);
    }
    // Call it after Enter, which loads the scene. The size given here is also the one the zoom
    // must return to when the map closes.
    MinimapCamera* MapCamera(const Vector3& at, float size) {
        Object* top = Object::Create("DungeonMapCamera");
        top->transform().SetPosition(at);
        engine::Camera* lens = top->AddComponent<engine::Camera>();
        lens->orthographicSize = size;
        return top->AddComponent<MinimapCamera>();
    }
    // Invokes the click handler directly, so neither the pointer position nor an inactive parent
    // matters. The path runs from root through child names split by slashes and must end at an
    // object with a Button.
    void Press(Object* root, const char* path) {
        root->transform().Find(path)->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }
    void Open() { Press(game, "Buttons/BtnHarita"); }
    // Relative to the current parent. The map moves its markers under the map image on show, so
    // these values count from that image's origin.
    Vector3 Local(Object* o) { return o->transform().localPosition(); }

    // Null until Enter fills them, and replaced when a test enters again, as the teleport table
    // does for each case.
    Object *player = nullptr, *beacon = nullptr, *game = nullptr, *panel = nullptr;
    Object *realmMap = nullptr, *dungeonMap = nullptr, *playerMarker = nullptr, *objective = nullptr;
    OyuncuMekanikleriUI* actions = nullptr;
    OyuncuGorevKontrol* quests = nullptr;
    engine::Image* fade = nullptr;
    HaritaKontrol* harita = nullptr;
};

// The fixed scale divides x by -5.1 and z by -6: the player at (51, -60) lands at (-10, 10). Both
// yaw cases fit a marker angle of 180 - yaw.
TEST_F(WorldMap, RealmViewPlacesAndTurnsThePlayerMarkerByTheFixedScale) {
    Enter("Realm1");
    dungeonMap->SetActive(true);
    player->transform().SetPosition({51.f, 0.f, -60.f});
    Open();
    ASSERT_TRUE(harita->haritaEkraniAcikMi);
    EXPECT_TRUE(realmMap->activeSelf());
    EXPECT_FALSE(dungeonMap->activeSelf());
    EXPECT_EQ(playerMarker->transform().parent(), &realmMap->transform());
    struct Case {
        float yaw, z;
    } cases[] = {{90.f, 90.f}, {0.f, 180.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        player->transform().SetEulerAngles({0.f, c.yaw, 0.f});
        // The open map has set the time scale to 0, so this step also shows that the marker keeps
        // following while the game is frozen.
        Step();
        EXPECT_NEAR(Local(playerMarker).x, -10.f, 1e-4f);
        EXPECT_NEAR(Local(playerMarker).y, 10.f, 1e-4f);
        EXPECT_NEAR(playerMarker->transform().localEulerAngles().z, c.z, 1e-2f);
    }
}

TEST_F(WorldMap, DungeonViewFollowsTheMapCameraAndZooms) {
    Enter("Dungeon1");
    MinimapCamera* camera = MapCamera({0.f, 50.f, 0.f}, 30.f);
    player->transform().SetPosition({12.f, 0.f, -4.f});
    Frames(2);  // the camera settles above the player
    Open();
    EXPECT_TRUE(harita->DungeonView());
    EXPECT_TRUE(dungeonMap->activeSelf());
    EXPECT_FALSE(realmMap->activeSelf());
    EXPECT_EQ(playerMarker->transform().parent(), &dungeonMap->transform());
    Step();
    // The camera has settled above the player, so the marker sits at the centre of the view
    // although the player is at (12, -4).
    EXPECT_NEAR(Local(playerMarker).x, 0.f, 1e-4f);
    EXPECT_NEAR(Local(playerMarker).y, 0.f, 1e-4f);
    // A point 8 m east and 4 m north of the camera, at s = 225 / (2 x the orthographic size).
    const Vector3 c = camera->transform().position();
    // Read after opening instead of assuming the 30 from above. At a size of 30 the scale is 225 /
    // 60 = 3.75, and the point 8 east and 4 north lands at (-30, -15): both axes are mirrored.
    const float size = camera->camera()->orthographicSize;
    const Vector2 east = harita->MapPosition(c + Vector3(8.f, 0.f, 4.f));
    EXPECT_NEAR(east.x, -8.f * 225.f / (2.f * size), 1e-3f);
    EXPECT_NEAR(east.y, -4.f * 225.f / (2.f * size), 1e-3f);
    Press(panel, "BtnZoomOut");
    EXPECT_FLOAT_EQ(camera->camera()->orthographicSize, size + 10.f);
    Press(panel, "BtnKapat");
    EXPECT_FLOAT_EQ(camera->camera()->orthographicSize, 30.f);  // closing resets the zoom
    EXPECT_FALSE(camera->isPanning);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(harita->haritaEkraniAcikMi);
}

TEST_F(WorldMap, OpeningFreezesTimeButLeavesTouchAxesAndIsIgnoredWhileFrozen) {
    Enter("Realm1");
    // Time already stopped by something else: the press must change neither the flag nor the
    // panel.
    engine::Time::timeScale = 0.f;
    Open();
    EXPECT_FALSE(harita->haritaEkraniAcikMi);
    EXPECT_FALSE(panel->activeSelf());
    engine::Time::timeScale = 1.f;
    Open();
    EXPECT_TRUE(harita->haritaEkraniAcikMi);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(game->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_TRUE(engine::TouchControls::IsEnabled("Touchpad"));
    EXPECT_TRUE(engine::TouchControls::IsEnabled("Joystick"));
    Press(panel, "BtnKapat");
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_TRUE(game->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(WorldMap, ObjectiveMarkerFollowsTheDynamicTargetAndHidesWithTheBeacon) {
    Enter("Realm1");
    auto* radar = beacon->AddComponent<MapMarker2>();
    radar->SetEnabled(false);  // only its flag matters here: no radar places it
    beacon->transform().SetPosition({-51.f, 0.f, 60.f});
    Open();
    Step();
    auto* image = objective->GetComponent<engine::Image>();
    EXPECT_TRUE(image->enabled());
    EXPECT_NEAR(Local(objective).x, 10.f, 1e-4f);
    // Sibling indices count from 0, so the last child has the index childCount - 1.
    EXPECT_EQ(objective->transform().GetSiblingIndex(),
              static_cast<int>(objective->transform().parent()->childCount()) - 1);

    Object* target = Object::Create("Target");
    target->transform().SetPosition({102.f, 0.f, 0.f});
    // A dynamic target wins over the beacon, which still stands at x = -51: 102 / -5.1 gives -20,
    // not the beacon's 10.
    quests->DynamicTargetTransform = target;
    Step();
    EXPECT_NEAR(Local(objective).x, -20.f, 1e-4f);
    EXPECT_EQ(image->sprite, "QuestIcon");
    EXPECT_EQ(objective->GetComponent<engine::RectTransform>()->sizeDelta(), Vector2(30.f, 30.f));

    // Cleared first, so that the fixed point alone supplies the position: -120 / -6 = 20.
    quests->DynamicTargetTransform = {};
    quests->DynamicQuestTarget = Vector3(0.f, 0.f, -120.f);
    Step();
    EXPECT_NEAR(Local(objective).y, 20.f, 1e-4f);
    EXPECT_EQ(image->sprite, "QuestIcon");  // still a dynamic target

    // With no dynamic target left the marker returns to the beacon and takes back its own sprite
    // and size, so both must have been kept while the quest icon was shown.
    quests->DynamicQuestTarget.reset();
    Step();
    EXPECT_EQ(image->sprite, "Objective");
    EXPECT_EQ(objective->GetComponent<engine::RectTransform>()->sizeDelta(), Vector2(40.f, 40.f));
    EXPECT_NEAR(Local(objective).x, 10.f, 1e-4f);

    radar->markerGizlensinMi = true;
    Step();
    EXPECT_FALSE(image->enabled());
}

TEST_F(WorldMap, VillageTeleportMovesThePlayerAndTravellingCompanions) {
    Enter("Realm1");
    Yoldas* second = testing_support::Build<Yoldas>("Yoldas_2", [](Yoldas& y) { y.yoldasID = 2; });
    Yoldas* home = testing_support::Build<Yoldas>("Yoldas_3", [](Yoldas& y) { y.yoldasID = 3; });
    second->oyuncuylaBirlikteMi = true;
    home->transform().SetPosition({-5.f, 0.f, -5.f});
    // The array index is the companion's ID less one: ID 2 sits at 1 and ID 3 at 2.
    actions->yoldaslar[1] = second;
    actions->yoldaslar[2] = home;
    actions->oyuncuKavgadaMi = true;
    Open();
    Press(panel, "Koyler/BtnKoy2Teleport");
    EXPECT_EQ(player->transform().position(), Vector3(200.f, 5.f, 200.f));
    // A travelling companion lands beside the player, offset by (-1.5, 0, 3) from the village
    // position.
    EXPECT_EQ(second->transform().position(), Vector3(198.5f, 5.f, 203.f));
    EXPECT_EQ(home->transform().position(), Vector3(-5.f, 0.f, -5.f));  // not travelling with him
    EXPECT_FALSE(actions->oyuncuKavgadaMi);
    EXPECT_FALSE(harita->haritaEkraniAcikMi);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_TRUE(fade->enabled());

    // The fade counts real time: a frozen game does not hold it up, and it ends a little after 3 s.
    engine::Time::timeScale = 0.f;
    // The two runs bracket the end of the fade: still on at 2.9 s, off by 3.1 s.
    RunFor(2.9);
    EXPECT_TRUE(fade->enabled());
    RunFor(0.2);
    EXPECT_FALSE(fade->enabled());
}

TEST_F(WorldMap, TeleportsOutsideTheirRealmOrWithoutAPositionMoveNobody) {
    // A village that the scene does not serve leaves the map open and starts no fade. A served
    // village without a position still closes the map and fades, but the player stays put. So
    // closes and moves are separate columns, and the fade goes with closes.
    struct Case {
        const char* scene;
        int village;
        size_t positions;
        bool moves, closes;
    } cases[] = {
        {"Realm2", 4, 5, false, false}, {"Realm2", 3, 5, true, true}, {"Dungeon1", 1, 5, false, false},
        {"Realm1", 5, 3, false, true},  {"Realm1", 5, 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " village " << c.village << " of " << c.positions);
        // Enter builds the HUD and a HaritaKontrol anew for each case. The first HaritaKontrol
        // keeps Instance when another appears, so the previous case's world has to go first.
        rt().Reset();
        Enter(c.scene, c.positions);
        // No village has this position, so any other value afterwards means a teleport took place.
        player->transform().SetPosition({1.f, 2.f, 3.f});
        Open();
        const std::string button = "Koyler/BtnKoy" + std::to_string(c.village) + "Teleport";
        Press(panel, button.c_str());
        EXPECT_EQ(player->transform().position() != Vector3(1.f, 2.f, 3.f), c.moves);
        EXPECT_EQ(harita->haritaEkraniAcikMi, !c.closes);
        EXPECT_EQ(fade->enabled(), c.closes);
    }
}

TEST_F(WorldMap, ALaterCopyLeavesTheFirstInPlaceAndFindsTheMaskContainer) {
    Enter("Realm2");
    engine::Ref<HaritaKontrol> later(Object::Create("Later")->AddComponent<HaritaKontrol>());
    Step();
    EXPECT_EQ(HaritaKontrol::Instance.Get(), harita);
    EXPECT_TRUE(later);  // it stays, serving nothing of its own
    // Realm2 has no map image of its own: the markers keep their parent.
    Open();
    EXPECT_EQ(playerMarker->transform().parent()->gameObject()->name, "Map");
    // Neither view is switched off here, unlike in Realm1 and Dungeon1, where opening hides the
    // one that does not apply.
    EXPECT_TRUE(realmMap->activeSelf());
    EXPECT_TRUE(dungeonMap->activeSelf());

    EXPECT_EQ(HaritaKontrol::GetMaskContainer(nullptr), nullptr);
    // Without a mask below it, the object serves as its own container.
    EXPECT_EQ(HaritaKontrol::GetMaskContainer(realmMap), &realmMap->transform());
    Object* inner = Ui("Inner", realmMap);
    inner->AddComponent<engine::Mask>();
    EXPECT_EQ(HaritaKontrol::GetMaskContainer(realmMap), &inner->transform());
    // Inner and its Mask are still there and come first among the children, so this shows that a
    // RectMask2D is preferred to a Mask whatever their order.
    Object* rect = Ui("Rect", realmMap);
    rect->AddComponent<engine::RectMask2D>();
    EXPECT_EQ(HaritaKontrol::GetMaskContainer(realmMap), &rect->transform());
}

}  // namespace
