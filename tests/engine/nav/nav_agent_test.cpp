// Agents walking the mesh: arrival, stopping, time scale, warping, avoidance, enabling, rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/engine/nav/nav_test_support.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using nav_test::BuildSurface;
using nav_test::Geometry;
using nav_test::MakeAgent;

namespace {

// Gives each test a flat 20 by 20 floor centred on the origin, already built into a mesh. Tests
// that need walls or a door replace the geometry of this surface and build it again.
class NavAgentTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        // The override replaces the base version, so the world has to be set up by an explicit
        // call before anything is built in it.
        TestWorld::SetUp();
        Geometry g;
        g.Floor(-10, -10, 10, 10);
        surface = BuildSurface(g);
    }
    // Distance on the ground plane. Height is left out because the mesh may lie slightly above or
    // below the floor, which the tests allow for with 0.15.
    float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavAgentTest, WalksToItsDestinationAndStandsOnTheMesh) {
    auto* a = MakeAgent({-8, 0.6f, 0});
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform().position().y, 0.f, 0.15f);  // placed on the mesh
    // Without a destination the remaining distance on the mesh is 0, not infinite.
    EXPECT_EQ(a->remainingDistance(), 0.f);
    ASSERT_TRUE(a->SetDestination({8, 0, 2}));
    // The path is ready when SetDestination returns, so no Step is needed before reading it.
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    // The floor is open, so the path is a straight line of sqrt(16 * 16 + 2 * 2), about 16.1.
    EXPECT_NEAR(a->remainingDistance(), Vec3::Distance({-8, 0, 0}, {8, 0, 2}), 0.3f);
    EXPECT_NEAR(a->destination().x, 8.f, 0.01f);

    Step();
    EXPECT_GT(a->velocity().x, 0.f);
    RunFor(8.0);
    EXPECT_LT(Flat(a->transform().position(), {8, 0, 2}), 0.05f);
    EXPECT_LT(a->remainingDistance(), 0.05f);
    EXPECT_EQ(a->velocity(), Vec3::zero);  // arrived agents stand still
}

TEST_F(NavAgentTest, StopsWithinTheStoppingDistance) {
    for (bool braking : {true, false}) {
        auto* a = MakeAgent({-8, 0, 0});
        a->stoppingDistance = 1.f;
        a->autoBraking = braking;
        ASSERT_TRUE(a->SetDestination({8, 0, 0}));
        RunFor(8.0);
        // Measured from the transform, to check the agent's own remainingDistance against where it
        // really stands.
        float left = Flat(a->transform().position(), {8, 0, 0});
        EXPECT_LE(a->remainingDistance(), a->stoppingDistance) << "braking " << braking;
        EXPECT_LE(left, 1.02f) << "braking " << braking;
        // The lower bound is checked only with braking; without it the agent may slide further in
        // before it halts.
        if (braking) {
            EXPECT_GT(left, 0.8f) << "stopped at the distance, not at the target";
        }
        EXPECT_EQ(a->velocity(), Vec3::zero) << "braking " << braking;
        // Halting at the stopping distance does not drop the path.
        EXPECT_TRUE(a->hasPath());
        // The next round starts from the same spot, so the old agent has to be gone or the two
        // would push each other.
        Destroy(a->gameObject());
        Step();
    }
}

TEST_F(NavAgentTest, StandsStillAtTimeScaleZero) {
    auto* a = MakeAgent({-8, 0, 0});
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    Vector3 start = a->transform().position();
    Time::timeScale = 0.f;
    RunFor(1.0);
    // Exact equality, since even a tiny drift would mean that the simulation advanced while time
    // stood still.
    EXPECT_EQ(a->transform().position(), start);
    EXPECT_EQ(a->velocity(), Vec3::zero);
    Time::timeScale = 1.f;
    RunFor(0.5);
    EXPECT_GT(a->transform().position().x, start.x + 0.5f);
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndClearsThePath) {
    auto* a = MakeAgent({-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({8, 0, -8}));
    RunFor(0.5);
    // The target lies 1.2 above the floor; the agent is put down on the mesh below it, keeping x
    // and z.
    ASSERT_TRUE(a->Warp({5, 1.2f, 5}));
    Vector3 p = a->transform().position();
    EXPECT_NEAR(p.x, 5.f, 0.01f);
    EXPECT_NEAR(p.y, 0.f, 0.15f);
    EXPECT_NEAR(p.z, 5.f, 0.01f);
    EXPECT_FALSE(a->hasPath());
    // If the old destination had survived the warp, the agent would have started walking toward it
    // by now.
    RunFor(0.5);
    EXPECT_LT(Flat(a->transform().position(), {5, 0, 5}), 0.05f);

    EXPECT_FALSE(a->Warp({50, 0, 50}));  // nowhere near a mesh: stays
    EXPECT_LT(Flat(a->transform().position(), {5, 0, 5}), 0.05f);
    EXPECT_TRUE(a->isOnNavMesh());
}

// Two agents walk the same line in opposite directions, with an offset of only 0.05 between their
// courses, so each has to give way to get past.
TEST_F(NavAgentTest, CrossingAgentsKeepApart) {
    auto* a = MakeAgent({-6, 0, 0}, "A");
    auto* b = MakeAgent({6, 0, 0.05f}, "B");
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-6, 0, 0}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        Step();
        // Sampled after every step, because the final positions would not show that the agents had
        // passed through each other. The limit of 0.8 allows an overlap of 0.2 at the closest
        // point.
        closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
    }
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5
    EXPECT_LT(Flat(a->transform().position(), {6, 0, 0}), 0.3f);
    EXPECT_LT(Flat(b->transform().position(), {-6, 0, 0}), 0.3f);
}

// Carving is not switched on here, so the rock is to be avoided by steering alone rather than by a
// path planned around a hole in the mesh.
TEST_F(NavAgentTest, SteersAroundAnObstacleThatDoesNotCarve) {
    auto* rock = Object::Create("Rock");
    rock->transform().SetPosition({0, 0, -6});
    auto* obstacle = rock->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Capsule;
    obstacle->radius = 1.f;
    obstacle->center = {0, 1, 0};
    Step();
    // The obstacle was registered at z = -6 and is moved afterwards, so steering has to use its
    // current position.
    rock->transform().SetPosition(Vec3::zero);  // rolled into the way
    // The straight course passes only 0.1 from the rock's centre, so the agent cannot get by
    // without turning aside.
    auto* a = MakeAgent({-6, 0, 0.1f});
    ASSERT_TRUE(a->SetDestination({6, 0, 0.1f}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        Step();
        closest = std::min(closest, Flat(a->transform().position(), rock->transform().position()));
    }
    EXPECT_GT(closest, 1.2f);  // obstacle radius 1 plus agent radius 0.5, a little
                               // overlap allowed
    EXPECT_LT(Flat(a->transform().position(), {6, 0, 0.1f}), 0.3f);
}

// Runs the same sequence through both switches, the object's and the component's. The checks
// follow without a Step, so leaving and joining must be finished when the call returns.
TEST_F(NavAgentTest, LeavesTheCrowdWhenSwitchedOffAndIsPlacedAgainWhenSwitchedOn) {
    for (bool deactivateObject : {true, false}) {
        auto* a = MakeAgent({-8, 0, 0});
        ASSERT_TRUE(a->SetDestination({8, 0, 0}));
        RunFor(0.5);
        if (deactivateObject)
            a->gameObject()->SetActive(false);
        else
            a->SetEnabled(false);
        EXPECT_FALSE(a->isOnNavMesh());
        EXPECT_FALSE(a->hasPath());
        a->transform().SetPosition({3, 1.5f, 4});  // the teleport the game does
        if (deactivateObject)
            a->gameObject()->SetActive(true);
        else
            a->SetEnabled(true);
        EXPECT_TRUE(a->isOnNavMesh());
        Vector3 p = a->transform().position();
        EXPECT_NEAR(p.x, 3.f, 0.01f);
        EXPECT_NEAR(p.y, 0.f, 0.15f);
        EXPECT_NEAR(p.z, 4.f, 0.01f);
        // The destination from before is not taken up again; the agent has to stay where it was
        // placed until it gets a new one.
        EXPECT_FALSE(a->hasPath());
        RunFor(0.5);
        EXPECT_LT(Flat(a->transform().position(), {3, 0, 4}), 0.05f);
        Destroy(a->gameObject());
        Step();
    }
}

TEST_F(NavAgentTest, AnAgentOffTheMeshRefusesDestinationsAndWarnsOnce) {
    // The floor ends at 10, so at 50 there is no mesh near enough to place the agent on.
    auto* a = MakeAgent({50, 0, 50});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
    EXPECT_FALSE(a->SetDestination({1, 0, 0}));
    // Two destinations were refused, but only the first one may log.
    EXPECT_EQ(Log::Count("is not on a navigation mesh"), 1);
    // Infinity sets an agent off the mesh apart from one that stands on it without a path, which
    // reads 0.
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
    RunFor(0.2);
    EXPECT_EQ(a->transform().position(), Vector3(50, 0, 50));
    // Warped onto the mesh, it takes destinations.
    ASSERT_TRUE(a->Warp({0, 0, 0}));
    EXPECT_TRUE(a->SetDestination({2, 0, 0}));
    // A destination far from any mesh is refused without a warning.
    EXPECT_FALSE(a->SetDestination({0, 40, 0}));
    // The count is still 1, so the refusal above added no second warning.
    EXPECT_EQ(Log::Count("is not on a navigation mesh"), 1);
}

TEST_F(NavAgentTest, StoppedAgentsKeepTheirPathAndResume) {
    auto* a = MakeAgent({-8, 0, 0});
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(1.0);
    a->isStopped = true;
    // Gives the agent time to come to rest before its place is recorded, so that slowing down is
    // not taken for drifting.
    RunFor(1.5);
    Vector3 held = a->transform().position();
    RunFor(0.5);
    EXPECT_LT(Flat(a->transform().position(), held), 0.01f);
    EXPECT_TRUE(a->hasPath());
    // Clearing the flag is enough to go on, since the path was kept and no new destination is
    // given.
    a->isStopped = false;
    RunFor(6.0);
    EXPECT_LT(Flat(a->transform().position(), {8, 0, 0}), 0.1f);

    // Zeroing the velocity halts it for the moment; steering picks up again from there.
    ASSERT_TRUE(a->SetDestination({-8, 0, 0}));
    RunFor(1.0);
    a->SetVelocity(Vec3::zero);
    EXPECT_EQ(a->velocity(), Vec3::zero);
    // Unlike isStopped, this gives up the path for good, and the remaining distance falls back to
    // 0.
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.f);
}

TEST_F(NavAgentTest, RotatesTowardItsVelocityAndCanLeaveTheTransformAlone) {
    auto* a = MakeAgent({-8, 0, 0});
    a->angularSpeed = 720.f;
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(1.0);
    // The way leads along +x, and 0.95 allows the agent to be about 18 degrees off that heading.
    EXPECT_GT(a->transform().forward().x, 0.95f);

    auto* b = MakeAgent({-8, 0, 5}, "B");
    // With both switches off the simulated agent still walks, and only nextPosition shows it: it
    // goes from -8 past -6 while the transform keeps its place. Code using this mode has to move
    // the object itself.
    b->updatePosition = false;
    b->updateRotation = false;
    Vector3 placed = b->transform().position();
    ASSERT_TRUE(b->SetDestination({8, 0, 5}));
    RunFor(1.0);
    EXPECT_EQ(b->transform().position(), placed);
    EXPECT_EQ(b->transform().rotation(), Quat::identity);
    EXPECT_GT(b->nextPosition().x, -6.f);
    EXPECT_GT(b->desiredVelocity().x, 0.f);
}

TEST_F(NavAgentTest, AgentsOnARebuiltMeshReplanAroundNewWalls) {
    auto* a = MakeAgent({-5, 0, 5});
    ASSERT_TRUE(a->SetDestination({5, 0, 5}));
    Step();
    Geometry walled;
    walled.Floor(-10, -10, 10, 10);
    // The wall runs from z = -6 to the floor's edge at 10, which leaves a way round only between
    // -10 and -6.
    walled.Box({-0.2f, 0, -6}, {0.2f, 2.5f, 10});
    surface->SetGeometry(walled.vertices, walled.indices);
    surface->BuildNavMesh();
    // There is no Step after the build, so the agent must be moved over to the new mesh and
    // replanned before BuildNavMesh returns.
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->hasPath());
    // The straight way is 10 long. Around the wall's end it is at least 2 * sqrt(5 * 5 + 11 * 11),
    // about 24, so a value above 20 shows a new path.
    EXPECT_GT(a->remainingDistance(), 20.f);
    Vector3 prev = a->transform().position();
    for (int i = 0; i < 60 * 12; ++i) {
        Step();
        Vector3 p = a->transform().position();
        // A change of sign in x means that the agent crossed the wall's line in this step, which
        // is only possible past its end at z = -6. The limit of -5.5 leaves half a unit of
        // tolerance.
        if ((prev.x < 0) != (p.x < 0)) {
            EXPECT_LT(p.z, -5.5f) << "walked through the wall";
        }
        prev = p;
    }
    EXPECT_LT(Flat(a->transform().position(), {5, 0, 5}), 0.2f);
}

TEST_F(NavAgentTest, MovingTheObjectDragsTheAgentOverTheMesh) {
    auto* a = MakeAgent({-8, 0, 0});
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    Step();
    a->transform().SetPosition({-6, 0, 3});  // pushed by something else
    Step();
    EXPECT_NEAR(a->nextPosition().z, 3.f, 0.1f);
    // Being pushed changes the agent's place but not its goal; it goes on from the new spot.
    EXPECT_TRUE(a->hasPath());
    a->transform().SetPosition({-6, 0, 30});  // off the mesh: held at its edge
    Step();
    EXPECT_LT(a->transform().position().z, 10.f);
    // The destination was set once at the start and must still be reached after both shoves.
    RunFor(8.0);
    EXPECT_LT(Flat(a->transform().position(), {8, 0, 0}), 0.1f);
}

// Two rooms joined by one door far from where the agent is heading. Closing the door cuts its path short at
// the wall; opening it again lets it through without being told again.
TEST_F(NavAgentTest, ADoorClosingAndOpeningCutsAndRestoresTheAgentsWay) {
    Geometry g;
    g.Floor(-20, -20, 20, 20);
    // The two walls leave one gap, from z = -16.5 to -13.5, which is the door. Agent and
    // destination are at z = 15, so the way through it is long.
    g.Box({-0.2f, 0, -20}, {0.2f, 3, -16.5f});
    g.Box({-0.2f, 0, -13.5f}, {0.2f, 3, 20});
    surface->SetGeometry(g.vertices, g.indices);
    surface->BuildNavMesh();
    auto* a = MakeAgent({-8, 0, 15});
    a->speed = 6.f;
    ASSERT_TRUE(a->SetDestination({8, 0, 15}));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    // The agent is already under way when the door closes, so it has to react to a change in the
    // middle of its path.
    RunFor(0.5);
    auto* door = Object::Create("Door");
    door->transform().SetPosition({0, 0, -15});
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    // The box is 3 deep and so fills the gap exactly, is wider than the 0.4 thick wall, and with
    // its centre at half its height stands on the floor.
    obstacle->size = {0.8f, 3.5f, 3};
    obstacle->center = {0, 1.75f, 0};
    obstacle->carveOnlyStationary = false;
    obstacle->carving = true;
    RunFor(6.0);
    // The status turns partial although SetDestination was not called again, which shows that
    // carving alone makes the agent replan.
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    // Waits at the wall, as near as it gets, instead of walking off to the closed door.
    EXPECT_GT(a->transform().position().x, -1.5f);
    EXPECT_GT(a->transform().position().z, 5.f);

    // Switching the obstacle off opens the gap again. The way down to the door and back is about
    // 60, some 10 s at speed 6, so the run below allows 15 s.
    obstacle->SetEnabled(false);
    RunFor(15.0);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(Flat(a->transform().position(), {8, 0, 15}), 0.1f);
}

TEST_F(NavAgentTest, AnAgentEnabledBeforeTheMeshIsBuiltIsPlacedOnIt) {
    // Takes away the mesh from SetUp, so the agent is enabled with nothing to stand on.
    surface->RemoveData();
    auto* a = MakeAgent({2, 0, 2});
    EXPECT_FALSE(a->isOnNavMesh());
    Geometry g;
    g.Floor(-10, -10, 10, 10);
    // Another surface supplies the mesh, and the waiting agent is picked up during the build,
    // without a Step or a new enable.
    BuildSurface(g, "Later");
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({-2, 0, -2}));
}

TEST_F(NavAgentTest, ManyAgentsAllFindRoom) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        // Fills ten rows of twenty. Neighbours in a row are 0.9 apart, less than two radii of 0.5,
        // so the crowd starts out slightly too tight.
        auto* a = MakeAgent({-9.f + static_cast<float>(i % 20) * 0.9f, 0, -9.f + static_cast<float>(i / 20) * 1.8f});
        a->obstacleAvoidanceType = ObstacleAvoidanceType::LowQualityObstacleAvoidance;
        agents.push_back(a);
    }
    for (auto* a : agents) {
        ASSERT_TRUE(a->isOnNavMesh());
        Vector3 p = a->transform().position();
        // Mirrors x and keeps z, so each row has to pass through itself: an agent at -2.7 heads
        // for 2.7 while another comes the other way.
        ASSERT_TRUE(a->SetDestination({-p.x, 0, p.z}));
    }
    RunFor(1.0);
    int moved = 0;
    for (auto* a : agents) moved += Vec3::Magnitude(a->velocity()) > 0.1f ? 1 : 0;
    // Not all 200 can be expected to move: the agent at x = 0 in each row is already at its goal,
    // and others may be blocked or have arrived.
    EXPECT_GT(moved, 150);
}

}  // namespace
