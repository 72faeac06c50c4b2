// The camera shake, the minimap camera and the wall guard's distance, zoom and probe.
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/ui/Slider.h"
#include "game/player/KameraEfekti.h"
#include "game/player/MinimapKameraKontrol.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/player/VornKamera.h"
#include "game/player/VornKameraSars.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

bool Near(const Vector3& a, const Vector3& b, float tol = 1e-3f) { return Vec3::Distance(a, b) <= tol; }

constexpr float kDt = 1.f / 60.f;
// Rounds to the nearest frame instead of cutting off. As a float, kDt is slightly more than 1/60,
// so 4.0 s divides to just under 240 and a bare cast would give 239.
int FramesFor(double seconds) { return static_cast<int>(seconds / kDt + 0.5); }

// The position is in world space even when a parent is given, and size is the full extent: a box
// at z = -6 with depth 1 has its near face at z = -5.5.
BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, Transform* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    o->transform().SetPosition(position);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    return b;
}

}  // namespace

// A pivot at (0, 5, 0) looking along +Z with the guard on it and the camera 5 units behind.
class CameraRigTest : public testing_support::TestWorld {
protected:
    // The pivot stays inactive until the camera child exists and setup has changed the guard, so
    // that the guard starts with its camera, tag and slider in place. Each call overwrites pivot,
    // camera and guard, so pointers kept from an earlier build must not be used after it.
    void Build(std::function<void(ProtectCameraFromWallClip&)> setup = nullptr) {
        pivot = Object::Create("Rig");
        pivot->transform().SetPosition({0.f, 5.f, 0.f});
        pivot->SetActive(false);
        guard = pivot->AddComponent<ProtectCameraFromWallClip>();
        camera = Object::Create("Main Camera", &pivot->transform());
        camera->tag = "MainCamera";
        // Only a starting place: the guard eases the camera from here to the zoom distance, which
        // is why the tests run about 4 s before they measure.
        camera->transform().SetLocalPosition({0.f, 0.f, -5.f});
        camera->AddComponent<Camera>();
        if (setup) setup(*guard);
        pivot->SetActive(true);
    }
    // The camera sits on the pivot's negative local Z, so the sign is flipped to give a positive
    // distance.
    float CameraDistance() const { return -camera->transform().localPosition().z; }

    Object* pivot = nullptr;
    Object* camera = nullptr;
    ProtectCameraFromWallClip* guard = nullptr;
};

// Levels are 0.4 units apart, with level 10 at 12.23: level 1 gives 12.23 - 9 x 0.4 = 8.63 and
// level 20 gives 12.23 + 10 x 0.4 = 16.23. A missing key and one that holds text both fall back to
// level 10.
TEST_F(CameraRigTest, StoredZoomLevelSetsTheDistance) {
    struct Case {
        const char* what;
        std::function<void()> store;
        float distance;
    };
    const Case cases[] = {
        {"absent: level 10", [] {}, 12.23f},
        {"level 1", [] { PlainStore::SetInt("KameraMesafeSeviyesi", 1); }, 8.63f},
        {"level 20", [] { PlainStore::SetInt("KameraMesafeSeviyesi", 20); }, 16.23f},
        {"unreadable: level 10", [] { PlainStore::SetString("KameraMesafeSeviyesi", "far"); }, 12.23f},
    };
    for (const Case& c : cases) {
        rt().Reset();
        // Without this, a level stored by one case would still be there for the next, and the
        // "absent" case would depend on what ran before it.
        PlainStore::DeleteAll();
        c.store();
        Build();
        Frames(FramesFor(4.0));
        // originalDist is the distance the zoom asks for, CameraDistance where the camera really
        // stands. With nothing behind the pivot the two must agree once the easing is over.
        EXPECT_NEAR(guard->originalDist(), c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(CameraDistance(), c.distance, 1e-3f) << c.what;
        EXPECT_FALSE(guard->protecting()) << c.what;
    }
}

// Both directions get the same 18 frames: closing in covers 12.23 to 5.1 in that time, while on
// the way back the camera must not even have reached 11.
TEST_F(CameraRigTest, WallBoxStopsTheCameraShortAndItReturnsSlowerThanItCloses) {
    Build();
    Frames(FramesFor(4.0));
    // An assertion that ends the test, because the later distances mean nothing if the camera had
    // not settled before the wall appears.
    ASSERT_NEAR(CameraDistance(), 12.23f, 1e-3f);

    // The wall's face 5.5 behind the pivot: the probe of radius 0.1 touches at 5.4, minus the cushion.
    BoxCollider* wall = Box("Wall", {0.f, 5.f, -6.f}, {10.f, 10.f, 1.f});
    Frames(FramesFor(0.3));
    EXPECT_TRUE(guard->protecting());
    // 5.4 less a cushion of 0.3 leaves 5.1.
    EXPECT_NEAR(CameraDistance(), 5.1f, 0.01f);

    Destroy(wall->gameObject());
    Frames(FramesFor(0.3));
    EXPECT_FALSE(guard->protecting());
    EXPECT_LT(CameraDistance(), 11.f);  // still on the way out over the 0.4 s smooth time
    Frames(FramesFor(4.0));
    EXPECT_NEAR(CameraDistance(), 12.23f, 1e-3f);
}

// The usual sum would give 0.45 - 0.1 - 0.3 = 0.05, which is below the smallest distance allowed,
// so the camera stops at 0.1 instead.
TEST_F(CameraRigTest, ObstacleInsideTheCushionStopsAtTheClosestDistance) {
    Build();
    Box("Wall", {0.f, 5.f, -0.95f}, {10.f, 10.f, 1.f});  // face 0.45 behind the pivot
    Frames(FramesFor(1.0));
    EXPECT_TRUE(guard->protecting());
    EXPECT_NEAR(CameraDistance(), 0.1f, 1e-5f);
}

// Every case puts its box where the plain wall stops the camera at 5.1, so an obstacle that was
// not ignored would show both as protecting and as a distance far short of 12.23.
TEST_F(CameraRigTest, ProbeIgnoresThePlayerTheRigAndTriggers) {
    struct Case {
        const char* what;
        std::function<void(Object* rig)> build;
    };
    const Case cases[] = {
        {"collider tagged Player", [](Object*) { Box("Hero", {0, 5, -6}, {10, 10, 1})->gameObject()->tag = "Player"; }},
        {"child of the player's root",
         [](Object*) {
             // Only the root carries the tag. The shield's own object is untagged, so the case
             // passes only if the probe looks beyond the collider it hits.
             Object* hero = Object::Create("Hero");
             hero->tag = "Player";
             Box("Shield", {0, 5, -6}, {10, 10, 1}, &hero->transform());
         }},
        {"part of the rig", [](Object* rig) { Box("RigPart", {0, 5, -6}, {10, 10, 1}, &rig->transform()); }},
        {"rigid body tagged with the guard's tag",
         [](Object*) {
             Object* cart = Object::Create("Cart");
             cart->tag = "Cart";
             auto* body = cart->AddComponent<Rigidbody>();
             // Kinematic, so that gravity does not carry the cart and its box out of the probe's
             // path during the 4 s, which would let the case pass without any tag check.
             body->isKinematic = true;
             Box("Wheel", {0, 5, -6}, {10, 10, 1}, &cart->transform());
         }},
        {"trigger volume", [](Object*) { Box("Zone", {0, 5, -6}, {10, 10, 1})->isTrigger = true; }},
    };
    for (const Case& c : cases) {
        rt().Reset();
        Build([](ProtectCameraFromWallClip& g) { g.dontClipTag = "Cart"; });
        // Runs after Build because the rig case needs the new pivot as its parent.
        c.build(pivot);
        Frames(FramesFor(4.0));
        EXPECT_FALSE(guard->protecting()) << c.what;
        EXPECT_NEAR(CameraDistance(), 12.23f, 1e-3f) << c.what;
    }
}

TEST_F(CameraRigTest, AtTimeScaleZeroTheCameraIsNotMoved) {
    Build();
    Frames(FramesFor(4.0));
    Box("Wall", {0.f, 5.f, -6.f}, {10.f, 10.f, 1.f});
    Time::timeScale = 0.f;
    Frames(30);
    EXPECT_NEAR(CameraDistance(), 12.23f, 1e-3f);
    // Smoothing that divides by a frame time of zero would leave a NaN or an infinity here and
    // carry it into later frames. The check after time runs again shows that the guard picks up
    // normally.
    EXPECT_TRUE(std::isfinite(guard->currentDist()));
    Time::timeScale = 1.f;
    Frames(FramesFor(0.3));
    EXPECT_NEAR(CameraDistance(), 5.1f, 0.01f);
}

// The store keeps a whole level while the distance follows the exact slider value: 10.5 gives
// 12.23 + 0.5 x 0.4 = 12.43 but is stored as 10. Halves go to the even level, so 11.5 is stored as
// 12.
TEST_F(CameraRigTest, SliderStoresTheRoundedLevelAndTheDistanceFollowsItsValue) {
    Slider* slider = nullptr;
    // The slider gets its range before the guard starts, so that level 10 already lies within it
    // when the guard puts the level on the slider.
    Build([&](ProtectCameraFromWallClip& g) {
        slider = Object::Create("Zoom")->AddComponent<Slider>();
        slider->SetMinValue(1.f);
        slider->SetMaxValue(20.f);
        g.KameraMesafeSlider = Ref<Slider>(slider);
    });
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 10.f);  // the stored level (absent: 10) is put on the slider

    struct Case {
        float value;
        int storedLevel;
        float distance;
    };
    const Case cases[] = {{10.5f, 10, 12.43f}, {11.5f, 12, 12.83f}, {3.f, 3, 9.43f}};
    for (const Case& c : cases) {
        slider->SetValue(c.value);
        // The default of -1 is no valid level, so a key that was never written fails the check. No
        // frame runs after SetValue: the store and the distance must change within that call.
        EXPECT_EQ(PlainStore::GetInt("KameraMesafeSeviyesi", -1), c.storedLevel) << c.value;
        EXPECT_NEAR(guard->originalDist(), c.distance, 1e-4f) << c.value;
    }
}

// A positive delta lowers the level and brings the camera closer. The cases build on each other:
// 10 goes to 8, then to the limits 20 and 1, then to 3.6. That last one is stored as 4, but its
// distance uses the fraction: 12.23 - 6.4 x 0.4 = 9.67.
TEST_F(CameraRigTest, AdjustZoomMovesTheLevelWithinItsBounds) {
    // Without a slider: 1 to 20.
    Build();
    Step();
    struct Case {
        float delta;
        int level;
        float distance;
    };
    const Case cases[] = {{2.f, 8, 11.43f}, {-100.f, 20, 16.23f}, {100.f, 1, 8.63f}, {-2.6f, 4, 9.67f}};
    for (const Case& c : cases) {
        guard->AdjustZoom(c.delta);
        EXPECT_EQ(PlainStore::GetInt("KameraMesafeSeviyesi", -1), c.level) << c.delta;
        EXPECT_NEAR(guard->originalDist(), c.distance, 1e-3f) << c.delta;
    }

    // With a slider: its own range.
    rt().Reset();
    Slider* slider = nullptr;
    Build([&](ProtectCameraFromWallClip& g) {
        slider = Object::Create("Zoom")->AddComponent<Slider>();
        slider->SetMinValue(5.f);
        slider->SetMaxValue(15.f);
        g.KameraMesafeSlider = Ref<Slider>(slider);
    });
    Step();
    // Large enough to reach the upper end from any level in the range, so it does not matter which
    // level the first half of the test left in the store.
    guard->AdjustZoom(-100.f);
    EXPECT_FLOAT_EQ(slider->value(), 15.f);
    EXPECT_EQ(PlainStore::GetInt("KameraMesafeSeviyesi", -1), 15);
    guard->AdjustZoom(3.f);
    // 15 - 3 = level 12, two levels above 10, which makes 13.03.
    EXPECT_NEAR(guard->originalDist(), 12.23f + 0.4f * 2.f, 1e-4f);
}

// The offset is added to the zoom distance, 12.23 + 3 = 15.23. It is set through the method and
// taken back through the target field, and both changes get 5 s to ease in.
TEST_F(CameraRigTest, MountOffsetLengthensTheDistance) {
    Build();
    Frames(FramesFor(4.0));
    guard->SetMountCameraOffset(3.f);
    Frames(FramesFor(5.0));
    EXPECT_NEAR(CameraDistance(), 15.23f, 0.01f);
    guard->targetMountCameraDistanceOffset = 0.f;
    Frames(FramesFor(5.0));
    EXPECT_NEAR(CameraDistance(), 12.23f, 0.01f);
}

// ---- the shake ----

class CameraShakeTest : public CameraRigTest {
protected:
    // The shake is added once the rig is active. The frames that follow also let it start and
    // register itself as CameraFX, which Sars needs to reach it.
    void BuildWithShake() {
        Build();
        shake = camera->AddComponent<VornKamera>();
        Frames(FramesFor(4.0));  // settled at 12.23 behind the pivot
    }
    // Where the guard put the camera this frame, before the shake moved it.
    Vector3 Rest() const { return pivot->transform().position() - Vec3::forward * guard->currentDist(); }
    VornKamera* shake = nullptr;
};

// No shake is built here, so CameraFX is empty and the call has to return quietly. Only log
// entries of level Error fail the test.
TEST_F(CameraShakeTest, SarsWithoutARegisteredShakeDoesNothing) {
    KameraEfekti::Sars({0.f, 1.5f, 0.f});
    Step();
    EXPECT_FALSE(KameraEfekti::CameraFX);
    for (const LogEntry& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(CameraShakeTest, VerticalForceShakesOnlyUpAndDownWithinAShrinkingBoundForOneSecond) {
    BuildWithShake();
    ASSERT_EQ(KameraEfekti::CameraFX.Get(), shake);
    KameraEfekti::Sars({0.f, 1.5f, 0.f});
    // Sars stores the force with its sign reversed and does not start the shake. That takes the
    // separate switch set on the next line.
    EXPECT_TRUE(Near(shake->forcePower, {0.f, -1.5f, 0.f}, 1e-6f));
    shake->kameraSarsilsinMi = true;

    // Each frame's offset is held against the force left by the frame before, and the force itself
    // must fall strictly from frame to frame.
    float bound = 1.5f;
    bool movedVertically = false;
    int frames = 0;
    // The cap of 200 frames ends the loop if the shake never switches itself off.
    while (shake->kameraSarsilsinMi && frames < 200) {
        Step();
        ++frames;
        const Vector3 offset = camera->transform().position() - Rest();
        EXPECT_NEAR(offset.x, 0.f, 1e-4f);
        EXPECT_NEAR(offset.z, 0.f, 1e-4f);
        EXPECT_LE(std::fabs(offset.y), bound + 1e-5f);
        const float now = std::fabs(shake->forcePower.y);
        EXPECT_LT(now, bound);
        bound = now;
        movedVertically = movedVertically || std::fabs(offset.y) > 1e-3f;
    }
    EXPECT_TRUE(movedVertically);
    EXPECT_NEAR(frames, 61, 1);  // ends in the frame its timer passes 1 s
    EXPECT_FLOAT_EQ(shake->sayacKameraSarsinti, 0.f);
    Step();
    // Back at rest exactly, so the offsets of the single frames have not added up in the camera's
    // position.
    EXPECT_TRUE(Near(camera->transform().position(), Rest(), 1e-4f));
}

TEST_F(CameraShakeTest, PausedShakeNeitherAdvancesNorMoves) {
    BuildWithShake();
    KameraEfekti::Sars({0.f, 1.f, 0.f});
    shake->kameraSarsilsinMi = true;
    Time::timeScale = 0.f;
    const Vector3 before = camera->transform().position();
    Frames(30);
    EXPECT_FLOAT_EQ(shake->sayacKameraSarsinti, 0.f);
    EXPECT_TRUE(shake->kameraSarsilsinMi);
    EXPECT_TRUE(Near(camera->transform().position(), before, 1e-6f));
}

// The time counts from the first switch-on: 30 + 27 = 57 frames is still shaking, and 6 more make
// 63, past the 61 or so that a shake lasts. A restart at frame 30 would keep it going until about
// frame 91.
TEST_F(CameraShakeTest, SwitchingOnAgainDoesNotRestartButANewForceDoes) {
    BuildWithShake();
    KameraEfekti::Sars({0.f, 1.f, 0.f});
    shake->kameraSarsilsinMi = true;
    Frames(FramesFor(0.5));
    KameraEfekti::Sars({0.f, 2.f, 0.f});  // the amplitude comes back at once
    EXPECT_TRUE(Near(shake->forcePower, {0.f, -2.f, 0.f}, 1e-6f));
    shake->kameraSarsilsinMi = true;
    Frames(FramesFor(0.45));
    EXPECT_TRUE(shake->kameraSarsilsinMi);
    Frames(FramesFor(0.1));
    EXPECT_FALSE(shake->kameraSarsilsinMi);  // 1 s after the first switch-on
}

TEST_F(CameraShakeTest, LatestShakeToStartIsRegisteredAndAPrimerSetsItsForce) {
    BuildWithShake();
    Object* other = Object::Create("Other Camera");
    auto* second = other->AddComponent<VornKamera>();
    auto* primer = other->AddComponent<VornKameraSars>();
    primer->Power = {0.f, 0.7f, 0.f};
    Step();
    EXPECT_EQ(KameraEfekti::CameraFX.Get(), second);
    EXPECT_TRUE(Near(second->forcePower, {0.f, -0.7f, 0.f}, 1e-6f));
    EXPECT_FALSE(second->kameraSarsilsinMi);  // primed only

    Destroy(other);
    Step();
    // Registration does not fall back to the first shake although that one still exists, so the
    // next Sars reaches nothing and its force stays zero.
    EXPECT_FALSE(KameraEfekti::CameraFX);
    KameraEfekti::Sars({0.f, 1.f, 0.f});
    EXPECT_TRUE(Near(shake->forcePower, Vec3::zero, 1e-6f));
}

// ---- the minimap camera ----

class MinimapTest : public testing_support::TestWorld {};

// The view grows by a factor of 1.4, 60 to 84 and 10 to 14, but a field of view stops at 170: 130
// x 1.4 would be 182.
TEST_F(MinimapTest, ViewIsWidenedOnceAtStart) {
    struct Case {
        bool orthographic;
        float before;
        float after;
    };
    const Case cases[] = {{false, 130.f, 170.f}, {false, 60.f, 84.f}, {true, 10.f, 14.f}};
    for (const Case& c : cases) {
        Object* o = Object::Create("Minimap");
        auto* cam = o->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        (c.orthographic ? cam->orthographicSize : cam->fieldOfView) = c.before;
        o->AddComponent<MinimapKameraKontrol>();
        // More than one frame, so that widening again each frame would show: 60 would pass 84 and
        // go on to 117.6.
        Frames(3);
        EXPECT_NEAR(c.orthographic ? cam->orthographicSize : cam->fieldOfView, c.after, 1e-3f) << c.before;
    }
}

// Only x and z come from the player. The height stays at the minimap's own 80 even when the player
// climbs from 3 to 10.
TEST_F(MinimapTest, StandsOverThePlayerLookingDownWithNorthAtTheBottom) {
    Object* minimap = Object::Create("Minimap");
    minimap->transform().SetPosition({0.f, 80.f, 0.f});
    minimap->AddComponent<MinimapKameraKontrol>();
    Frames(2);  // no player yet: it waits and looks again

    Object* hub = Object::Create("GameManager");
    auto* gm = hub->AddComponent<GameManager>();
    Object* hero = Object::Create("Hero");
    hero->transform().SetPosition({12.f, 3.f, -7.f});
    gm->oyuncu = Ref<Object>(hero);
    Step();
    const Transform& t = minimap->transform();
    EXPECT_TRUE(Near(t.position(), {12.f, 80.f, -7.f}));
    EXPECT_TRUE(Near(t.forward(), {0.f, -1.f, 0.f}));
    EXPECT_TRUE(Near(t.up(), {0.f, 0.f, -1.f}));  // world +Z points to the bottom of the image

    hero->transform().SetPosition({-4.f, 10.f, 20.f});
    Step();
    EXPECT_TRUE(Near(t.position(), {-4.f, 80.f, 20.f}));
}
