// The character controller: sliding, steps, slopes, ceilings, teleports.
#include <algorithm>
#include <cmath>

#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

class ControllerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
    }
    // The controller rests this far above the ground (it keeps its skin clear of surfaces).
    static constexpr float kRest = 0.08f;
};

TEST_F(ControllerTest, SettlesOnTheFloorAndReportsGround) {
    auto* cc = Controller("hero", {0, 1.5f, 0});
    EXPECT_FALSE(cc->isGrounded());
    Walk(cc, {0, -8, 0}, 0.5);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(cc->transform().position().y, kRest, 0.01f);
    // Standing still with the usual downward pull stays grounded and does not sink.
    Walk(cc, {0, 0, 0}, 1.0);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, kRest, 0.01f);
    EXPECT_NEAR(cc->velocity().y, 0.f, 1e-3f);
}

TEST_F(ControllerTest, WalkingIntoAWallSlidesAlongIt) {
    Box("Wall", {2.5f, 1.5f, 0}, {1, 3, 40});  // its face is at x = 2
    auto* cc = Controller("hero", {0, kRest, 0});
    Vector3 diagonal = Vec3::Normalized(Vector3(1, 0, 1)) * 5.f;
    Walk(cc, diagonal, 2.0);
    Vector3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 2.f - 0.5f - kRest, 0.02f) << "stopped at the wall, skin clear";
    EXPECT_GT(p.z, 6.5f) << "kept the along-wall part of the motion";
    EXPECT_NEAR(p.y, kRest, 0.01f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Sides | CollisionFlags::Below);
    EXPECT_NEAR(cc->velocity().x, 0.f, 0.05f);
    EXPECT_NEAR(cc->velocity().z, diagonal.z, 0.05f);
}

TEST_F(ControllerTest, WalksIntoACornerWithoutPassingEitherWall) {
    Box("WallX", {2.5f, 1.5f, 0}, {1, 3, 10});
    Box("WallZ", {0, 1.5f, 2.5f}, {10, 3, 1});
    auto* cc = Controller("hero", {0, kRest, 0});
    Walk(cc, {4, 0, 4}, 2.0);
    Vector3 p = cc->transform().position();
    EXPECT_LE(p.x, 2.f - 0.5f + 1e-3f);
    EXPECT_LE(p.z, 2.f - 0.5f + 1e-3f);
    EXPECT_GT(p.x, 1.3f);
    EXPECT_GT(p.z, 1.3f);
}

TEST_F(ControllerTest, StepsUpToStepOffsetAreClimbedHigherOnesBlock) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {{0.1f, true}, {0.2f, true}, {0.5f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepHeight);
        rt().Reset();
        Floor();
        Box("Step", {7.f, c.stepHeight * 0.5f, 0}, {10, c.stepHeight, 10});  // its edge is at x = 2
        auto* cc = Controller("hero", {0, kRest, 0});
        ASSERT_FLOAT_EQ(cc->stepOffset, 0.3f);
        Walk(cc, {0, 0, 0}, 0.1);  // grounded first: steps are taken from the ground
        Walk(cc, {4, 0, 0}, 1.5);
        Vector3 p = cc->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 4.f);
            EXPECT_NEAR(p.y, c.stepHeight + kRest, 0.02f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(p.x, 2.f - 0.5f) << "against the step's edge";
            EXPECT_GT(p.x, 1.3f);
            EXPECT_NEAR(p.y, kRest, 0.02f);
            EXPECT_TRUE(Any(cc->collisionFlags() & CollisionFlags::Sides));
        }
    }
}

TEST_F(ControllerTest, SlopeLimitDecidesWhichRampsCanBeWalkedUp) {
    struct Case {
        float angle;
        bool climbs;
    };
    const Case cases[] = {{20.f, true}, {40.f, true}, {55.f, false}, {70.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        rt().Reset();
        Floor();
        // A long slab tilted about Z, its lower edge buried in the floor near x = 2.
        float rad = c.angle * Mathf::Deg2Rad;
        float length = 20.f, thickness = 1.f;
        Vector3 mid{2.f + 0.5f * length * std::cos(rad) + 0.5f * thickness * std::sin(rad),
                    0.5f * length * std::sin(rad) - 0.5f * thickness * std::cos(rad), 0};
        auto* ramp = Box("Ramp", mid, {length, thickness, 10});
        ramp->transform().SetEulerAngles({0, 0, c.angle});
        auto* cc = Controller("hero", {0, kRest, 0});
        Walk(cc, {0, 0, 0}, 0.1);
        Walk(cc, {3, 0, 0}, 2.0);
        Vector3 p = cc->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.y, 1.f) << "walked up the ramp";
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(p.y, 0.5f) << "stays at the foot of the ramp";
            EXPECT_LT(p.x, 2.5f);
        }
    }
}

TEST_F(ControllerTest, ACeilingStopsAJump) {
    Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at y = 3
    auto* cc = Controller("hero", {0, kRest, 0});
    Step();
    CollisionFlags f = cc->Move({0, 2, 0});
    EXPECT_EQ(f, CollisionFlags::Above);
    EXPECT_NEAR(cc->transform().position().y, 3.f - 2.f - kRest, 0.01f);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(ControllerTest, ADisabledControllerStaysAndATeleportIsPickedUp) {
    Box("Wall", {2.5f, 1.5f, 0}, {1, 3, 3});
    auto* cc = Controller("hero", {0, kRest, 0});
    Walk(cc, {0, 0, 0}, 0.1);
    cc->SetEnabled(false);
    Step();
    EXPECT_EQ(cc->Move({5, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->transform().position(), Vector3(0, kRest, 0));
    EXPECT_FALSE(Physics::Raycast({-3, 1, 0}, {1, 0, 0}, 2.9f)) << "not in the world while off";

    cc->transform().SetPosition({10, kRest, 0});  // past the wall
    cc->SetEnabled(true);
    Walk(cc, {-4, 0, 0}, 0.5);
    EXPECT_NEAR(cc->transform().position().x, 8.f, 0.05f) << "moved from the new place";
    Walk(cc, {-4, 0, 0}, 2.0);
    EXPECT_NEAR(cc->transform().position().x, 3.f + 0.5f + kRest, 0.02f) << "the wall stops it from this side";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
}

TEST_F(ControllerTest, PlacedInsideABoxItClimbsOut) {
    Box("Crate", {0, 0.5f, 0}, {2, 1, 2});
    auto* cc = Controller("hero", {0, 0.3f, 0});  // feet 0.7 deep in the crate
    Walk(cc, {0, 0, 0}, 0.2);
    EXPECT_NEAR(cc->transform().position().y, 1.f + kRest, 0.02f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, ControllersBlockEachOtherButNotThemselves) {
    auto* a = Controller("a", {0, kRest, 0});
    auto* b = Controller("b", {3, kRest, 0});
    // A child collider moves with its controller and never blocks it.
    Object* hand = Object::Create("hand", &a->transform());
    hand->transform().SetLocalPosition({0.6f, 1, 0});
    hand->AddComponent<SphereCollider>()->radius = 0.2f;
    for (int i = 0; i < 120; ++i) {
        Step();
        a->Move(Vector3(3, -2, 0) * Time::deltaTime);
        b->Move(Vector3(0, -2, 0) * Time::deltaTime);
    }
    float gap = b->transform().position().x - a->transform().position().x;
    EXPECT_NEAR(gap, 1.f + kRest, 0.02f) << "a walked up to b; its own hand did not stop it";
    EXPECT_NEAR(b->transform().position().x, 3.f, 1e-4f) << "b is not pushed";
}

// A body standing still that something (moved by code, as a navigation agent moves an enemy) walks
// into keeps its place, also while it is turned every frame; one placed elsewhere by code still
// gets out of what it is put into.
TEST_F(ControllerTest, AStandingBodyIsNotShovedByWhatWalksIntoItEvenWhileItTurns) {
    auto* hero = Controller("hero", {0, kRest, 0});
    Walk(hero, {0, 0, 0}, 0.1);
    const Vector3 standing = hero->transform().position();
    BoxCollider* body = Box("Wolf", {3, 1, 0}, {1.2f, 2, 1.2f});
    for (int i = 0; i < 60; ++i) {
        // The box slides in from the side until it overlaps the hero by half a metre.
        Vector3 p = body->transform().position();
        p.x = std::max(p.x - 0.1f, 0.6f);
        body->transform().SetPosition(p);
        hero->transform().SetRotation(Quat::Euler(0, static_cast<float>(i) * 3.f, 0));
        Step();
        hero->Move(Vector3(0, -2, 0) * Time::deltaTime);
    }
    Vector3 moved = hero->transform().position() - standing;
    moved.y = 0.f;
    EXPECT_LT(Vec3::Magnitude(moved), 1e-3f);

    hero->transform().SetPosition({0.3f, kRest, 0});  // put into the box by code
    Walk(hero, {0, 0, 0}, 0.1);
    EXPECT_GT(std::fabs(hero->transform().position().x - 0.6f), 0.6f + 0.5f - 0.01f) << "a teleport still gets out";
}
