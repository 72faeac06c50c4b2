// The radar minimap: where a marker's icon sits, how it fades and when it hides.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMesh.h"
#include "game/Dungeon/MinimapCamera.h"
#include "game/world/MapCanvasController2.h"
#include "game/world/MapDragHandler.h"
#include "game/world/MapMarker2.h"
#include "game/world/MarkerGroup.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Vector3;

// Builds a small radar minimap around a player at the origin and checks where marker icons land,
// how they fade and when they are hidden. Enter() loads a scene and then makes the player, the
// map, its inner area, the marker group and the arrow, since the scene decides the radius and the
// kind of view. Markers find the map themselves once frames run, so tests place markers first, run
// a frame or two, and only then read Icon() and Alpha(). The dungeon tests add a map camera, which
// takes over as the centre, and feed it touches.
class Minimap : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::SceneManager::SetBuildList({"Loading", "MainMenu", "Realm1", "Realm2", "Dungeon1"});
        Enter("Realm2");
    }
    void Enter(const std::string& scene) {
        // A failed assertion here leaves only this helper, so tests that call it wrap the call in
        // ASSERT_NO_FATAL_FAILURE; otherwise they would go on without a minimap.
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Step();
        player = Object::Create("Player");
        // The whole tree is built before EndConstruction, so the controller finds its inner map,
        // marker group and arrow when it comes to life.
        rt().BeginConstruction();
        Object* root = Object::Create("Minimap");
        root->AddComponent<engine::RectTransform>();
        map = root->AddComponent<MapCanvasController2>();
        map->playerTransform = player;
        Object* inner = Object::Create("InnerMap", &root->transform());
        // Half of 200 is the inner radius of 100; the 90 expected for icons on the rim follows
        // from it.
        inner->AddComponent<engine::RectTransform>()->SetSizeDelta({200.f, 200.f});
        Object* group = Object::Create("MarkerGroup", &root->transform());
        group->AddComponent<engine::RectTransform>();
        group->AddComponent<MarkerGroup>();
        Object::Create("MapArrow", &root->transform())->AddComponent<engine::RectTransform>();
        rt().EndConstruction();
    }
    MapMarker2* Marker(const Vector3& at, bool everywhere = false) {
        Object* o = Object::Create("Thing");
        o->transform().SetPosition(at);
        auto* m = o->AddComponent<MapMarker2>();
        // Set right after the component is added and before a frame runs, so the marker starts
        // with its sprite and flag.
        m->markerSpriteName = "Dot";
        m->herYerdenGorunsunMu = everywhere;
        return m;
    }
    static float Alpha(MapMarker2* m) { return m->MarkerImage()->color.a; }
    // Only the image's local position tells where on the map the marker is drawn: world x becomes
    // x and world z becomes y, while height is ignored.
    static Vector3 Icon(MapMarker2* m) { return m->MarkerImage()->transform().localPosition(); }

    Object* player = nullptr;
    MapCanvasController2* map = nullptr;
};

TEST_F(Minimap, RadiusRimAndFade) {
    // Elsewhere than "Realm1", with far markers pinned to the rim: r = 15, R = 500.
    map->hideOutOfRadius = false;
    MapMarker2* centre = Marker({0.f, 5.f, 0.f});
    // Midway between 15 and 500, so the icon is pinned to the rim at half strength: 1 - (257.5 -
    // 15) / 485 = 0.5.
    MapMarker2* half = Marker({257.5f, 0.f, 0.f});
    // The same sum at 400 gives 1 - 385 / 485 = 0.21, which is held at the lowest alpha, 0.3.
    MapMarker2* floor = Marker({0.f, 0.f, -400.f});
    MapMarker2* beyond = Marker({600.f, 0.f, 0.f});
    // Twice the outer radius away, yet the flag keeps it on the rim at full strength, while the
    // one at 600 is hidden.
    MapMarker2* everywhere = Marker({0.f, 0.f, 1000.f}, true);
    Frames(2);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(Icon(centre), Vector3(0.f));
    EXPECT_NEAR(Icon(half).x, 90.f, 1e-3f);  // inner radius 100 less half the icon
    EXPECT_NEAR(Alpha(half), 0.5f, 1e-4f);
    EXPECT_NEAR(Icon(floor).y, -90.f, 1e-3f);
    EXPECT_NEAR(Alpha(floor), 0.3f, 1e-4f);
    EXPECT_FALSE(beyond->isVisible());
    EXPECT_TRUE(everywhere->isVisible());
    EXPECT_NEAR(Icon(everywhere).y, 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(Alpha(everywhere), 1.f);
}

// An icon stays level on the map whatever turns it: the map under it, the map's own parent, or
// the icon itself.
TEST_F(Minimap, IconsStayLevelAsTheMapTurns) {
    MapMarker2* near = Marker({3.f, 0.f, 4.f});
    Frames(2);
    engine::Transform& icon = near->MarkerImage()->transform();
    auto level = [&] {
        const engine::Quaternion q = icon.rotation();
        // A quaternion and its negative are the same rotation, so w may be 1 or -1 for an icon
        // that stands level. It is the world rotation, so turns of the parents count as well.
        return std::abs(std::abs(q.w) - 1.f) < 1e-5f;
    };
    ASSERT_TRUE(level());
    engine::Transform* group = icon.parent();
    ASSERT_NE(group, nullptr);
    // The icon's own rotation isn't touched here; it must be turned back by the 30 degrees it
    // inherits, within the same Step.
    group->SetLocalRotation(engine::Quat::Euler(0.f, 0.f, 30.f));
    Step();
    EXPECT_TRUE(level()) << "the marker group turned";
    Step();
    EXPECT_TRUE(level()) << "a frame later";
    // This turn adds to the 30 degrees still on the group, so the icon has to undo the sum of both
    // and not just its direct parent's.
    map->transform().SetLocalRotation(engine::Quat::Euler(0.f, 0.f, -75.f));
    Step();
    EXPECT_TRUE(level()) << "the whole map turned";
    icon.SetLocalRotation(engine::Quat::Euler(0.f, 0.f, 10.f));
    Step();
    EXPECT_TRUE(level()) << "the icon itself turned";
}

TEST_F(Minimap, TheFirstRealmSeesFartherAndHidesPastTheRadius) {
    ASSERT_NO_FATAL_FAILURE(Enter("Realm1"));
    MapMarker2* rim = Marker({21.f, 0.f, 0.f});
    MapMarker2* past = Marker({22.f, 0.f, 0.f});
    Frames(2);
    EXPECT_TRUE(rim->isVisible());
    // 21 m lands exactly on the rim at 90, against 15 m in the other realm. One metre more and the
    // icon is hidden, because this test leaves hideOutOfRadius as it is.
    EXPECT_NEAR(Icon(rim).x, 90.f, 1e-3f);
    EXPECT_FALSE(past->isVisible());
}

TEST_F(Minimap, TheDungeonViewShowsOnlyFlaggedMarkers) {
    ASSERT_NO_FATAL_FAILURE(Enter("Dungeon1"));
    // Both markers stand at the same spot, so distance can't explain why only one is shown.
    MapMarker2* plain = Marker({5.f, 0.f, 0.f});
    MapMarker2* flagged = Marker({5.f, 0.f, 0.f});
    flagged->dungeonBuyukHaritadaGorunsunMu = true;
    Frames(2);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_TRUE(flagged->isVisible());
}

// In a dungeon the radar is the map camera's picture: centred on the camera, as wide as its
// orthographic size, turned with its yaw; fingers on the minimap pan and pinch-zoom that camera.
TEST_F(Minimap, TheDungeonViewFollowsTheMapCameraWhichTheMinimapPansAndZooms) {
    ASSERT_NO_FATAL_FAILURE(Enter("Dungeon1"));
    Object* top = Object::Create("MapCamera");
    top->transform().SetPosition({100.f, 50.f, 0.f});
    // Pitched by 90 to look straight down, and turned by 180 so that a map that ignored the yaw
    // would fail the check of the group's rotation.
    top->transform().SetEulerAngles({90.f, 180.f, 0.f});
    engine::Camera* lens = top->AddComponent<engine::Camera>();
    lens->orthographic = true;
    lens->orthographicSize = 30.f;
    MinimapCamera* camera = top->AddComponent<MinimapCamera>();
    ASSERT_EQ(MinimapCamera::Instance.Get(), camera);
    // 130 - 100 = 30, exactly the orthographic size, so it sits on the rim; 131 is just outside.
    // Measured from the player at the origin both would be far off the radar.
    MapMarker2* rim = Marker({130.f, 0.f, 0.f});
    rim->dungeonBuyukHaritadaGorunsunMu = true;
    MapMarker2* past = Marker({131.f, 0.f, 0.f});
    past->dungeonBuyukHaritadaGorunsunMu = true;
    Frames(2);
    EXPECT_EQ(map->GetCenterPosition(), camera->transform().position());
    EXPECT_TRUE(rim->isVisible());
    // Only the distance from the middle is compared, not the side, as the map is turned here.
    EXPECT_NEAR(std::abs(Icon(rim).x), 90.f, 1e-3f);
    EXPECT_FALSE(past->isVisible());  // hidden past r = 30, not pinned
    EXPECT_EQ(map->MarkerGroup()->MinimapRenderCamera.Get(), camera->gameObject());
    EXPECT_NEAR(map->MarkerGroup()->transform().eulerAngles().z, camera->transform().eulerAngles().y, 1e-3f);

    auto* drag = map->InnerMapComponent()->gameObject()->AddComponent<MapDragHandler>();
    engine::Input::TouchDown(0, {100.f, 100.f});
    engine::Input::TouchDown(1, {200.f, 100.f});
    // This frame takes in both fingers 100 pixels apart; the change in that gap by the next frame
    // is what zooms.
    Step();
    engine::Input::TouchMove(0, {95.f, 100.f});
    engine::Input::TouchMove(1, {205.f, 100.f});  // spread by 10 pixels
    Step();
    // Each pixel of spreading takes 5 off the size: 30 - 10 * 5 = -20, so the lower limit applies.
    EXPECT_NEAR(lens->orthographicSize, camera->minZoom, 1e-3f);  // 30 - 50, clamped
    engine::Input::TouchUp(0, {95.f, 100.f});
    engine::Input::TouchUp(1, {205.f, 100.f});
    // A frame with both fingers lifted ends the first pinch, so the next one measures from its own
    // starting gap.
    Step();
    // Large enough that neither limit comes into play: 120 + 10 * 5 = 170.
    lens->orthographicSize = 120.f;
    engine::Input::TouchDown(0, {100.f, 100.f});
    engine::Input::TouchDown(1, {200.f, 100.f});
    Step();
    engine::Input::TouchMove(1, {190.f, 100.f});  // closer by 10: zooms out by 50
    Step();
    EXPECT_NEAR(lens->orthographicSize, 170.f, 1e-3f);
    engine::Input::TouchUp(0, {100.f, 100.f});
    engine::Input::TouchUp(1, {190.f, 100.f});
    Frames(2);
    // Cleared after the touches, so that the flag seen below can only come from this OnDrag.
    camera->isPanning = false;
    engine::PointerEventData e;
    e.delta = {0.f, 20.f};
    const Vector3 before = camera->transform().position();
    drag->OnDrag(e);
    EXPECT_TRUE(camera->isPanning);
    EXPECT_NE(camera->transform().position(), before);

    // Without the map camera the icons stand upright again and the player is the centre.
    engine::Destroy(camera->gameObject());
    Frames(2);
    EXPECT_EQ(map->MarkerGroup()->MinimapRenderCamera.Get(), nullptr);
    EXPECT_NEAR(map->MarkerGroup()->transform().eulerAngles().z, 0.f, 1e-3f);
    EXPECT_EQ(map->GetCenterPosition(), player->transform().position());
}

TEST_F(Minimap, AGiversMarkerShowsOnlyWhileItsSignReadsAQuestToTake) {
    MapMarker2* giver = Marker({3.f, 0.f, 0.f});
    giver->gorevVerenMi = true;
    // The sign is a text in a child of the marker's object. It is read again as frames pass, so
    // changing the text is enough to hide the icon one Step later.
    auto* sign = Object::Create("Sign", &giver->transform())->AddComponent<engine::TextMesh>();
    sign->text = "!";
    Frames(2);
    EXPECT_TRUE(giver->MarkerImage()->enabled());
    sign->text = "?";
    Step();
    EXPECT_FALSE(giver->MarkerImage()->enabled());
}

TEST_F(Minimap, TwoMinimapsPlaceNothingAndWithoutOneAMarkersHolderGoes) {
    ASSERT_EQ(MapCanvasController2::Instance(), map);
    Object* second = Object::Create("SecondMinimap");
    // A cached map is returned without a search, so these two extra ones go unnoticed until the
    // cached one is destroyed.
    second->AddComponent<MapCanvasController2>();
    Object* third = Object::Create("ThirdMinimap");
    third->AddComponent<MapCanvasController2>();
    EXPECT_EQ(MapCanvasController2::Instance(), map);  // the cached one still answers
    engine::Destroy(map->gameObject());
    Step();
    // The lookup now has to search and finds two, so it answers null and logs that there are too
    // many. The log check must come after this call.
    EXPECT_EQ(MapCanvasController2::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("You have more than one MapCanvasController2 in the scene."));
    engine::Destroy(third);
    Step();
    // With one map left the search has a single answer again.
    EXPECT_NE(MapCanvasController2::Instance(), nullptr);
    engine::Destroy(second);
    Step();
    EXPECT_EQ(MapCanvasController2::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("You should add Map prefab to your canvas"));
    // This reference doesn't keep the object alive. It turns false when the marker, finding no
    // minimap, has its own object destroyed.
    engine::Ref<Object> held(Marker({1.f, 0.f, 0.f})->gameObject());
    Frames(2);
    EXPECT_FALSE(held);
}

}  // namespace
