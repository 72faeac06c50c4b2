// The gameplay camera rig: follow, touch-pad turning, the pause after a reset, timed turns, and
// what still moves while the game is paused.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/player/KameraCevir.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
bool Near(const Vector3& a, const Vector3& b, float tol = 1e-3f) { return Vec3::Distance(a, b) <= tol; }
// The heading wraps at 360, so the tests compare it through DeltaAngle, where 359.9 and 0.1 are
// 0.2 apart.
float Yaw(const Transform& t) { return t.eulerAngles().y; }
}  // namespace

// The hub with its player at (10, 0, 5) and the rig (follow and wall guard) with its camera.
class GameplayCameraTest : public testing_support::TestWorld {
protected:
    // The reset comes last because it places the rig at the hub's player at once, so the player
    // must be registered by then. It also starts the pause in which the touch pad is ignored,
    // which is why tests that turn the rig run some frames first.
    void SetUp() override {
        TestWorld::SetUp();
        Object* hub = Object::Create("GameManager");
        auto* gm = hub->AddComponent<GameManager>();
        player = Object::Create("Hero");
        player->tag = "Player";
        player->transform().SetPosition({10.f, 0.f, 5.f});
        gm->oyuncu = Ref<Object>(player);
        rig = Object::Create("KameraCark");
        follow = rig->AddComponent<KameraCevir>();
        guard = rig->AddComponent<ProtectCameraFromWallClip>();
        camera = Object::Create("Main Camera", &rig->transform());
        camera->transform().SetLocalPosition({0.f, 0.f, -10.f});
        camera->AddComponent<Camera>();
        gm->KameraCark = Ref<Object>(rig);
        follow->ResetKamera(0.f, 27.5f);
    }
    // Lets go of the pad so that an axis held by one test does not turn the rig in the next.
    void TearDown() override {
        TouchControls::ReleaseAxis("Touchpad1");
        TestWorld::TearDown();
    }
    Object* player = nullptr;
    Object* rig = nullptr;
    Object* camera = nullptr;
    KameraCevir* follow = nullptr;
    ProtectCameraFromWallClip* guard = nullptr;
};

// The rig aims 4.5 above the player, so a player at height 2 puts it at 6.5. Three frames must
// leave it more than 0.5 away, and two seconds must bring it within 0.01.
TEST_F(GameplayCameraTest, FollowsThePlayerAtItsOffset) {
    EXPECT_TRUE(Near(rig->transform().position(), {10.f, 4.5f, 5.f}));  // placed at once by the reset
    Step();  // the rig's first frame places it at the player too
    player->transform().SetPosition({-3.f, 2.f, 20.f});
    Frames(3);
    EXPECT_FALSE(Near(rig->transform().position(), {-3.f, 6.5f, 20.f}, 0.5f));  // smoothing, not a jump
    RunFor(2.0);
    EXPECT_TRUE(Near(rig->transform().position(), {-3.f, 6.5f, 20.f}, 1e-2f));
}

// The pause was started by the reset in SetUp, and the pad is held all through it. The smoothed
// input must stay at zero too; otherwise input gathered during the pause would turn the rig once
// it ends.
TEST_F(GameplayCameraTest, TouchPadIsIgnoredForFifteenFramesAfterAReset) {
    TouchControls::SetAxis("Touchpad1", 10.f, 0.f);
    const float yaw = Yaw(rig->transform());
    for (int i = 0; i < 15; ++i) {
        Step();
        EXPECT_NEAR(Yaw(rig->transform()), yaw, 1e-4f) << i;
        EXPECT_FLOAT_EQ(follow->smoothHorizontal(), 0.f);
    }
    Step();
    EXPECT_GT(follow->smoothHorizontal(), 0.f);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(yaw, Yaw(rig->transform()))), 0.1f);
}

// rotation has the opposite sign to the rig's X angle: 50 stands for -50, which Euler angles may
// report as 310, hence DeltaAngle. Each reset starts at -27.5, and 15 of the 120 frames fall in
// its pause, which leaves 105 to reach the limit.
TEST_F(GameplayCameraTest, PitchStopsAtFiftyDegreesEitherWay) {
    struct Case {
        float vertical;
        float rotation;
    };
    for (const Case c : {Case{40.f, 50.f}, Case{-40.f, -50.f}}) {
        follow->ResetKamera(0.f, 27.5f);
        TouchControls::SetAxis("Touchpad1", 0.f, c.vertical);  // clamped to 15 per frame
        Frames(120);
        EXPECT_FLOAT_EQ(follow->rotation, c.rotation);
        EXPECT_NEAR(Mathf::DeltaAngle(0.f, rig->transform().localEulerAngles().x), -c.rotation, 1e-3f);
    }
}

// From 350 to 10 the turn is 20 degrees up through 0, not 340 down, and 10 to 350 is the same way
// back. Exact half turns have no shorter way; they go upward, so 0 to 180 passes 90 and 90 to 270
// passes 180.
TEST_F(GameplayCameraTest, TimedTurnTakesTheShorterWay) {
    struct Case {
        float from;
        float to;
        float midway;  // the yaw halfway through
    };
    const Case cases[] = {{350.f, 10.f, 0.f}, {0.f, 180.f, 90.f}, {10.f, 350.f, 0.f}, {90.f, 270.f, 180.f}};
    for (const Case& c : cases) {
        follow->ResetKamera(c.from, 27.5f);
        Frames(20);  // past the reset's pause; no touch input
        follow->BaslatSmoothRotasyon(c.to);
        Frames(9);  // 0.15 s of the 0.3 s turn
        EXPECT_NEAR(Mathf::DeltaAngle(c.midway, Yaw(rig->transform())), 0.f, 0.5f) << c.from << "->" << c.to;
        // Brings the total to 21 frames, or 0.35 s, just past the end of the 0.3 s turn.
        Frames(12);
        EXPECT_FALSE(follow->kameraSmoothRotasyonAktif);
        EXPECT_NEAR(Mathf::DeltaAngle(c.to, Yaw(rig->transform())), 0.f, 1e-2f) << c.from << "->" << c.to;
    }
}

TEST_F(GameplayCameraTest, AtTimeScaleZeroTurningGoesOnWhileFollowAndClipStandStill) {
    RunFor(3.0);
    const float distance = -camera->transform().localPosition().z;
    Object* wall = Object::Create("Wall");
    // The wall stands 4 behind the rig, between it and the camera, and is turned with the rig so
    // that its face lies square to the view. With time running it would pull the camera in.
    wall->transform().SetPosition(rig->transform().position() - rig->transform().forward() * 4.f);
    wall->transform().SetRotation(rig->transform().rotation());
    wall->AddComponent<BoxCollider>()->size = {10.f, 10.f, 0.5f};
    Time::timeScale = 0.f;
    const Vector3 rigAt = rig->transform().position();
    player->transform().SetPosition({30.f, 0.f, 30.f});
    const float yaw = Yaw(rig->transform());
    follow->BaslatSmoothRotasyon(yaw + 90.f);
    // Half a second of real time, enough for the 0.3 s turn, which must therefore not run on
    // scaled time.
    Frames(30);
    EXPECT_NEAR(Mathf::DeltaAngle(yaw + 90.f, Yaw(rig->transform())), 0.f, 1e-2f);
    TouchControls::SetAxis("Touchpad1", 5.f, 0.f);
    const float afterTurn = Yaw(rig->transform());
    Frames(10);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(afterTurn, Yaw(rig->transform()))), 1.f);
    EXPECT_TRUE(Near(rig->transform().position(), rigAt, 1e-5f));
    EXPECT_NEAR(-camera->transform().localPosition().z, distance, 1e-5f);
    // The follow's smoothing keeps its velocity between frames. A division by a zero frame time
    // would leave a value here that spoils the follow after the pause.
    for (float v : {follow->kameraTakipVelocity.x, follow->kameraTakipVelocity.y, follow->kameraTakipVelocity.z})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(GameplayCameraTest, WithoutAPlayerTheRigStaysAndTakesTheTaggedOneWhenItComes) {
    RunFor(1.0);
    Destroy(player);
    Step();
    const Vector3 rigAt = rig->transform().position();
    RunFor(0.5);
    // With no player to follow, the rig must hold its place rather than drift or jump to the
    // origin.
    EXPECT_TRUE(Near(rig->transform().position(), rigAt, 1e-5f));

    Object* stranger = Object::Create("Stranger");
    stranger->tag = "Player";  // no hub player any more: the tagged object is followed
    stranger->transform().SetPosition({40.f, 0.f, -20.f});
    RunFor(2.0);
    EXPECT_TRUE(Near(rig->transform().position(), {40.f, 4.5f, -20.f}, 1e-2f));
}

// All checks come straight after the reset with no frame in between, so the reset itself must
// detach the rig, place it and turn it. The pitch of 27.5 is kept in rotation as -27.5.
TEST_F(GameplayCameraTest, ResetTakesTheRigOffARoomPointAndPutsItAtThePlayer) {
    Object* roomPoint = Object::Create("RoomCameraPoint");
    roomPoint->transform().SetPosition({100.f, 50.f, 100.f});
    rig->transform().SetParent(&roomPoint->transform());
    follow->SetEnabled(false);
    RunFor(0.5);
    follow->SetEnabled(true);
    follow->ResetKamera(90.f, 27.5f);
    EXPECT_EQ(rig->transform().parent(), nullptr);
    EXPECT_TRUE(Near(rig->transform().position(), {10.f, 4.5f, 5.f}));
    EXPECT_NEAR(Mathf::DeltaAngle(90.f, Yaw(rig->transform())), 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(follow->rotation, -27.5f);
    EXPECT_EQ(follow->skipRotationFrames(), 15);
}

// The same climb and side step are made twice, walking and jumping. The jump must cost the rig at
// least a fifth of its climb over 9 frames, while its sideways share stays the same.
TEST_F(GameplayCameraTest, VerticalFollowIsSlowedWhileThePlayerJumpsAboveHisTakeOff) {
    // The action controller only carries the jump flags here; its own frame work is off.
    auto* mechanics = player->AddComponent<OyuncuMekanikleriUI>();
    mechanics->SetEnabled(false);
    struct Result {
        float rise, drift;  // share of the player's climb and side step the rig made
    };
    // Player and rig are put back first so that both runs start alike. The player then moves 3 up
    // and 3 sideways, and dividing by 3 turns the rig's movement into a share.
    auto run = [&](bool jumping) {
        player->transform().SetPosition({10.f, 0.f, 5.f});
        follow->ResetKamera(0.f, 27.5f);
        Step();
        mechanics->ilkZiplamaYapilsinMi = jumping;
        mechanics->ilkZiplamaYukseliyorMu = jumping;
        // Runs with the flags set and the player still on the ground, so that the follow sees the
        // take-off height before the climb begins.
        Step();  // the take-off frame
        const Vector3 before = rig->transform().position();
        player->transform().SetPosition({13.f, 3.f, 5.f});
        Frames(9);
        const Vector3 after = rig->transform().position();
        // No frame follows the clearing, so the lock of the second run still reads true after it
        // returns and drops only at the next Step.
        mechanics->ilkZiplamaYapilsinMi = mechanics->ilkZiplamaYukseliyorMu = false;
        return Result{(after.y - before.y) / 3.f, (after.x - before.x) / 3.f};
    };
    const Result walking = run(false);
    const Result jumping = run(true);
    EXPECT_TRUE(follow->isJumpCameraLocked());
    EXPECT_LT(jumping.rise, walking.rise * 0.8f);
    EXPECT_NEAR(jumping.drift, walking.drift, 1e-4f);  // only the vertical follow is slowed
    Step();
    EXPECT_FALSE(follow->isJumpCameraLocked());  // released once the jump flags clear
}

TEST_F(GameplayCameraTest, TouchPadTurnIsSmoothedButAddsUpToTheSensitivityTimesTheInput) {
    // Level, so that a turn about the rig's own up axis is a turn of its heading.
    follow->SetPitch(0.f);
    Frames(20);  // past the reset's pause
    struct Case {
        float h;
        int frames;
    };
    for (const Case c : {Case{15.f, 2}, Case{-5.f, 3}, Case{40.f, 1}}) {  // 40 is clamped to 15
        const float yaw = Yaw(rig->transform());
        TouchControls::SetAxis("Touchpad1", c.h, 0.f);
        Frames(c.frames);
        TouchControls::ReleaseAxis("Touchpad1");
        Frames(60);  // the smoothed input dies away
        // That is 6 degrees for each unit of input and frame: -5 held for 3 frames gives -90, and
        // 40, cut to 15, gives 90 in a single frame.
        const float expected = 12.f * 0.5f * std::clamp(c.h, -15.f, 15.f) * static_cast<float>(c.frames);
        EXPECT_NEAR(Mathf::DeltaAngle(yaw, Yaw(rig->transform())), Mathf::DeltaAngle(0.f, expected), 0.05f)
            << c.h << " x " << c.frames;
    }
}
