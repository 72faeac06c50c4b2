// Rigid bodies: gravity, forces, constraints, continuous sweeps and collision callbacks.
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

// Drives rigid bodies through a simulated scene one fixed step at a time and compares their
// position, velocity and logged contacts with values worked out by hand. Tests build colliders
// with the scene helpers, turn them into bodies with Body, set speeds or forces, then call Steps
// before reading anything back. Where contacts matter, a ContactLog on the same object records the
// callbacks, so it has to be added before the steps it should hear. Expected numbers rest on a
// fixed step of 0.02 s, so 50 steps make one second.
class RigidbodyTest : public PhysicsTest {
protected:
    Rigidbody* Body(Collider* c, CollisionDetectionMode mode = CollisionDetectionMode::Discrete) {
        auto* rb = c->gameObject()->AddComponent<Rigidbody>();
        rb->collisionDetectionMode = mode;
        return rb;
    }
    // Each frame is given exactly one fixed step of time, so n counts physics steps and n *
    // fixedDeltaTime is the simulated time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step(Time::fixedDeltaTime);
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityThenRestsOnTheFloor) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        SCOPED_TRACE(static_cast<int>(mode));
        rt().Reset();
        auto* floor = Floor();
        auto* floorLog = floor->gameObject()->AddComponent<ContactLog>();
        auto* box = Box("Crate", {0, 10, 0}, {1, 1, 1});
        auto* log = box->gameObject()->AddComponent<ContactLog>();
        auto* rb = Body(box, mode);
        Steps(25);  // 0.5 s of free fall
        float t = 25 * Time::fixedDeltaTime;
        // At t = 0.5 this expects 10 - 1.226 = 8.774. Stepping that updates velocity before
        // position falls about 0.05 further, which the tolerance of 0.15 absorbs.
        EXPECT_NEAR(box->transform().position().y, 10.f - 0.5f * 9.81f * t * t, 0.15f);
        EXPECT_NEAR(rb->velocity.y, -9.81f * t, 1e-3f);
        EXPECT_TRUE(log->entries.empty());
        // The crate's centre drops 9.5 units in about 1.39 s, or 70 steps. Of the 150 steps in
        // total some 80 are left at rest, hence more than 50 stays below.
        Steps(125);
        EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
        EXPECT_NEAR(rb->velocity.y, 0.f, 0.2f) << "no speed left into the floor";
        ASSERT_FALSE(log->entries.empty());
        EXPECT_EQ(log->entries.front().what, "CollisionEnter");
        EXPECT_EQ(log->Count("CollisionEnter"), 1);
        EXPECT_EQ(log->Count("CollisionExit"), 0);
        EXPECT_GT(log->Count("CollisionStay"), 50) << "a stay every step while resting";
        const Collision& hit = log->entries.front().collision;
        EXPECT_EQ(hit.collider, floor);
        EXPECT_EQ(hit.gameObject, floor->gameObject());
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f) << "from the floor toward the crate";
        // The impact speed is about sqrt(2 * 9.81 * 9.5) = 13.7. It is positive because the value
        // is the floor's velocity minus the crate's.
        EXPECT_GT(hit.relativeVelocity.y, 10.f) << "the floor meets the falling crate from below";
        EXPECT_NEAR(hit.point.y, 0.f, 0.3f);
        // The floor hears it as well, with the crate as the other side.
        ASSERT_FALSE(floorLog->entries.empty());
        EXPECT_EQ(floorLog->entries.front().what, "CollisionEnter");
        EXPECT_EQ(floorLog->entries.front().collision.rigidbody, rb);
        EXPECT_NEAR(floorLog->entries.front().collision.normal.y, -1.f, 1e-3f);
    }
}

TEST_F(RigidbodyTest, LeavingTheFloorEndsTheContact) {
    Floor();
    auto* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    auto* rb = Body(ball);
    Steps(10);
    ASSERT_EQ(log->Count("CollisionEnter"), 1);
    // Five steps at 8 units a second lift the ball by roughly 0.74, to y = 1.24. The whole flight
    // lasts about 1.6 s, or 82 steps, so the 150 steps further down include the landing.
    rb->AddForce({0, 8, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    EXPECT_GT(ball->transform().position().y, 0.8f);
    Steps(150);
    EXPECT_EQ(log->Count("CollisionEnter"), 2) << "landed again";
    // The query spans y from -0.6 to -0.4, below the resting ball, so it finds the floor and not
    // the ball.
    Destroy(Physics::OverlapSphere({0, -0.5f, 0}, 0.1f).front()->gameObject());  // the floor
    Steps(1);
    EXPECT_EQ(log->Count("CollisionExit"), 2) << "the floor went away under it";
}

TEST_F(RigidbodyTest, ForcesKinematicBodiesAndConstraints) {
    // Gravity is shared by all bodies, so it is restored after the table; the pinned body further
    // down needs it to prove that its frozen Y holds.
    Physics::gravity = {0, 0, 0};
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step of (10, 0, 0) on a body of mass 2
    };
    const float dt = Time::fixedDeltaTime;
    // With a step of 0.02 the results are 0.1, 0.2, 5 and 10: only Force and Impulse divide by the
    // mass, and only Force and Acceleration scale with the step.
    const Case cases[] = {{ForceMode::Force, 10.f / 2.f * dt},
                          {ForceMode::Acceleration, 10.f * dt},
                          {ForceMode::Impulse, 5.f},
                          {ForceMode::VelocityChange, 10.f}};
    for (const Case& c : cases) {
        auto* rb = Body(Sphere("ball", {0, 50, 0}, 0.5f));
        rb->mass = 2.f;
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // No force is added before this step, so one left over from the first would show as a
        // second gain, 0.2 instead of 0.1 for Force.
        Steps(1);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-4f) << "a force acts for one step only";
        Destroy(rb->gameObject());
    }
    Physics::gravity = {0, -9.81f, 0};

    auto* kinematic = Body(Box("k", {0, 5, 0}, {1, 1, 1}));
    kinematic->isKinematic = true;
    // A kinematic body ignores this push, and its velocity still reads zero after MovePosition has
    // carried it 3 units.
    kinematic->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    kinematic->MovePosition({3, 5, 0});
    EXPECT_EQ(kinematic->transform().position(), Vector3(0, 5, 0)) << "moves in the fixed step";
    Steps(3);
    EXPECT_EQ(kinematic->transform().position(), Vector3(3, 5, 0));
    EXPECT_EQ(kinematic->velocity, Vector3(0.f));

    auto* floating = Body(Box("f", {10, 5, 0}, {1, 1, 1}));
    floating->useGravity = false;
    auto* pinned = Body(Box("p", {20, 5, 0}, {1, 1, 1}));
    // Gravity stays on for this body: unfrozen, it would drop about 4.9 units in the second
    // simulated below. X is left free, so it still drifts from 20 to 21.
    pinned->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    pinned->angularVelocity = {0, 3, 0};
    pinned->velocity = {1, 0, 0};
    auto* spinner = Body(Box("s", {30, 5, 0}, {1, 1, 1}));
    spinner->useGravity = false;
    // Any drag would slow the spin and leave it short of the 180 degrees expected after one
    // second.
    spinner->angularDrag = 0.f;
    spinner->angularVelocity = {0, Mathf::PI, 0};  // half a turn a second
    Steps(50);
    EXPECT_EQ(floating->transform().position(), Vector3(10, 5, 0));
    EXPECT_NEAR(pinned->transform().position().y, 5.f, 1e-6f);
    EXPECT_NEAR(pinned->transform().position().x, 21.f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(pinned->transform().rotation(), Quat::identity), 0.f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(spinner->transform().rotation(), Quat::identity), 180.f, 0.5f);
}

TEST_F(RigidbodyTest, SweptBodiesDoNotTunnelThinWalls) {
    struct Case {
        CollisionDetectionMode mode;
        float speed;  // along +x, with the wall 10 units away
    };
    // At speed 5 the ball moves 0.1 a step, less than its own width, so discrete checks catch the
    // wall. At 400 it moves 8 and at 1000 it moves 20, enough to jump past the wall between two
    // steps.
    const Case cases[] = {{CollisionDetectionMode::Discrete, 5.f},
                          {CollisionDetectionMode::Continuous, 400.f},
                          {CollisionDetectionMode::ContinuousDynamic, 400.f},
                          {CollisionDetectionMode::ContinuousSpeculative, 1000.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        rt().Reset();
        Box("Wall", {10, 0, 0}, {0.05f, 10, 10});  // 5 cm thick, its face at x = 9.975
        auto* ball = Sphere("Bullet", {0, 0, 0}, 0.1f);
        auto* log = ball->gameObject()->AddComponent<ContactLog>();
        auto* rb = Body(ball, c.mode);
        rb->useGravity = false;
        rb->velocity = {c.speed, 0, 0};
        // The steps needed to reach the wall, rounded down, plus five to settle: 1 + 5 at speed
        // 400, and 0 + 5 at 1000.
        Steps(static_cast<int>(10.f / c.speed / Time::fixedDeltaTime) + 5);
        // The centre stops one radius before the face, at 9.875.
        EXPECT_LT(ball->transform().position().x, 9.975f - 0.1f + 1e-3f);
        EXPECT_GT(ball->transform().position().x, 9.8f);
        EXPECT_NEAR(rb->velocity.x, 0.f, 1e-3f) << "stopped by the wall";
        EXPECT_EQ(log->Count("CollisionEnter"), 1);
    }
}

TEST_F(RigidbodyTest, ABodySlidesAlongTheFloorAndIsStoppedByControllers) {
    Floor();
    auto* cc = Controller("Guard", {6, 0.08f, 0});
    auto* guardLog = cc->gameObject()->AddComponent<ContactLog>();
    auto* puck = Box("Puck", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = Body(puck, CollisionDetectionMode::Continuous);
    rb->velocity = {4, 0, 0};
    Steps(25);
    EXPECT_NEAR(puck->transform().position().x, 2.f, 0.05f) << "no friction: it keeps its speed";
    EXPECT_NEAR(puck->transform().position().y, 0.25f, 0.01f);
    Steps(100);
    // The guard's radius of 0.5 and half the puck's width keep the centres apart, so it stops at
    // 5.25; unhindered it would have reached x = 10.
    EXPECT_NEAR(puck->transform().position().x, 6.f - 0.5f - 0.25f, 0.02f);
    EXPECT_EQ(guardLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(guardLog->entries.front().collision.rigidbody, rb);
}
