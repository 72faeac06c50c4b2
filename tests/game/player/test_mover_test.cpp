// The developer's keyboard test mover: keys move and turn it in a developer build only, and it jumps
// only while it touches the terrain.
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

class TestMoverTest : public PhysicsTest {
protected:
    void TearDown() override {
        Application::isDebugBuild = false;
        PhysicsTest::TearDown();
    }
    // A mover resting on a terrain-tagged floor.
    Player* Mover() {
        Floor()->gameObject()->tag = "Terrain";
        auto* box = Box("Mover", {0, 0.5f, 0}, {1, 1, 1});
        auto* rb = box->gameObject()->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        auto* p = box->gameObject()->AddComponent<Player>();
        Frames(20);  // settle
        return p;
    }
    void Hold(KeyCode k, double seconds) {
        Input::KeyDown(k);
        RunFor(seconds);
        Input::KeyUp(k);
        Step();
    }
};

TEST_F(TestMoverTest, KeysMoveAndTurnItOnlyInADeveloperBuild) {
    struct Case {
        KeyCode key;
        Vector3 move;  // per second, for a mover facing +Z
        float turn;    // degrees per second about up
    };
    const Case cases[] = {{KeyCode::W, {0, 0, 5}, 0}, {KeyCode::S, {0, 0, -5}, 0},  {KeyCode::Q, {-5, 0, 0}, 0},
                          {KeyCode::E, {5, 0, 0}, 0}, {KeyCode::D, {0, 0, 0}, 100}, {KeyCode::A, {0, 0, 0}, -100}};
    for (bool developer : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KeyCodeName(c.key)) + (developer ? " developer" : " release"));
            rt().Reset();
            Application::isDebugBuild = developer;
            Player* p = Mover();
            Vector3 start = p->transform().position();
            float yaw = p->transform().eulerAngles().y;
            Hold(c.key, 1.0);
            Vector3 moved = p->transform().position() - start;
            float turned = Mathf::DeltaAngle(yaw, p->transform().eulerAngles().y);
            float k = developer ? 1.f : 0.f;
            EXPECT_NEAR(moved.x, c.move.x * k, 0.25f);
            EXPECT_NEAR(moved.z, c.move.z * k, 0.25f);
            EXPECT_NEAR(moved.y, 0.f, 0.05f);
            EXPECT_NEAR(turned, c.turn * k, 3.f);
        }
    }
}

TEST_F(TestMoverTest, SpaceLiftsItOnlyWhileItTouchesTheTerrain) {
    Application::isDebugBuild = true;
    Player* p = Mover();
    Input::PressKey(KeyCode::Space);
    Frames(10);
    float lifted = p->transform().position().y;
    EXPECT_GT(lifted, 0.8f) << "an impulse of 5 from the ground";
    // In the air the flag is gone: a second press does nothing.
    EXPECT_FALSE(p->yerdemi);
    Vector3 v = p->GetComponent<Rigidbody>()->velocity;
    Input::PressKey(KeyCode::Space);
    Step();
    Step();
    EXPECT_LT(p->GetComponent<Rigidbody>()->velocity.y, v.y) << "only gravity acts";
    // On a floor that is not the terrain it never jumps.
    rt().Reset();
    Floor();
    auto* box = Box("Mover", {0, 0.5f, 0}, {1, 1, 1});
    box->gameObject()->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    auto* other = box->gameObject()->AddComponent<Player>();
    Frames(20);
    Input::PressKey(KeyCode::Space);
    Frames(10);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
