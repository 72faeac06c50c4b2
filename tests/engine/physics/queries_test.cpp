// Ray casts, sphere casts and overlaps against small scenes built in code.
#include <array>
#include <functional>

#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

// Compares the straight-line distance, with the limit included, so tol bounds the combined error
// of all three axes and not the error of each one.
bool Near(const Vector3& a, const Vector3& b, float tol = 1e-3f) { return Vec3::Distance(a, b) <= tol; }

// Keeps the order of the input, so comparing the result with a list of names also checks the order
// of the hits. Every pointer is dereferenced, so pass filled slots only.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name);
    return out;
}

}  // namespace

// Adds no floor, unlike ControllerTest, so a ray or overlap has just the colliders built in the
// test body to find.
class QueriesTest : public PhysicsTest {};

// Every case casts along +Z and expects the first surface at a distance worked out by hand from
// the object's transform and the collider's own fields.
TEST_F(QueriesTest, RayHitsEachShapeWhereItsTransformPutsIt) {
    struct Case {
        const char* name;
        // A function and not a ready collider, because the loop calls rt().Reset() before each
        // case; a shape built along with the table would be made before that reset.
        std::function<Collider*()> build;
        Vector3 origin;
        float distance;
        Vector3 normal;
    };
    const Vector3 z{0, 0, 1};
    std::vector<Case> cases = {
        {"box",
         [] {
             return Box("t", {0, 0, 5}, {2, 2, 2});
         },
         {0, 0, 0},
         4.f,
         {0, 0, -1}},
        {"box scaled by its object",
         [] {
             auto* b = Box("t", {0, 0, 10}, {1, 1, 1});
             // Scale multiplies size per axis: depth 1 * 4 = 4, so the near face is at 10 - 2 = 8.
             b->transform().SetLocalScale({2, 2, 4});
             return b;
         },
         {0, 0, 0},
         8.f,
         {0, 0, -1}},
        {"box centre offset",
         [] {
             auto* b = Box("t", {0, 0, 5}, {2, 2, 2});
             // The centre moves from z = 5 to 7, and half the depth of 2 puts the near face at 6.
             b->center = {0, 0, 2};
             return b;
         },
         {0, 0, 0},
         6.f,
         {0, 0, -1}},
        {"box centre turned with a rotated parent",
         [] {
             Object* parent = Make("parent", {0, 0, 5});
             // The turn carries the child's centre (0, 0, 3) to a world offset of (3, 0, 0), so
             // the box sits at (3, 0, 5). That is why this ray starts at x = 3 and meets the face
             // at z = 4.
             parent->transform().SetEulerAngles({0, 90, 0});  // local +Z points along world +X
             Object* child = Object::Create("t", &parent->transform());
             auto* b = child->AddComponent<BoxCollider>();
             b->size = {2, 2, 2};
             b->center = {0, 0, 3};
             return b;
         },
         {3, 0, 0},
         4.f,
         {0, 0, -1}},
        {"sphere",
         [] {
             return Sphere("t", {0, 0, 5}, 1.f);
         },
         {0, 0, 0},
         4.f,
         {0, 0, -1}},
        {"sphere radius scaled by the largest axis",
         [] {
             auto* s = Sphere("t", {0, 0, 5}, 0.5f);
             // The largest scale is 2, so the radius becomes 0.5 * 2 = 1 and the surface is at z =
             // 4. Using the scale along the ray, which is 1, would give 4.5.
             s->transform().SetLocalScale({1, 2, 1});
             return s;
         },
         {0, 0, 0},
         4.f,
         {0, 0, -1}},
        {"capsule along X, side",
         [] {
             auto* c = Make("t", {0, 0, 5})->AddComponent<CapsuleCollider>();
             // Direction 0 lays the capsule along X. The height of 4 includes the round ends, so
             // with radius 0.5 the straight part reaches x = 1.5; the ray at x = 1.4 still meets
             // the side, at 5 - 0.5 = 4.5.
             c->direction = 0;
             c->height = 4;
             return c;
         },
         {1.4f, 0, 0},
         4.5f,
         {0, 0, -1}},
        {"capsule along X, round end",
         [] {
             auto* c = Make("t", {0, 0, 5})->AddComponent<CapsuleCollider>();
             // Here the ray is 0.4 past the centre of the end cap at x = 1.5. The cap's surface
             // lies sqrt(0.25 - 0.16) = 0.3 before z = 5, giving 4.7, and the normal is (0.4, 0,
             // -0.3) / 0.5 = (0.8, 0, -0.6).
             c->direction = 0;
             c->height = 4;
             return c;
         },
         {1.9f, 0, 0},
         4.7f,
         {0.8f, 0, -0.6f}},
        {"concave primitive mesh",
         [] {
             auto* m = Make("t", {0, 0, 5})->AddComponent<MeshCollider>();
             m->mesh = "Cube";
             m->transform().SetLocalScale({2, 2, 2});
             return m;
         },
         {0, 0, 0},
         4.f,
         {0, 0, -1}},
        {"mesh given in code",
         [] {
             auto* m = Make("t", {0, 0, 5})->AddComponent<MeshCollider>();
             // With this winding cross(b - a, c - a) is (0, 0, 4), pointing the same way as the
             // ray, yet the expected normal is (0, 0, -1): the hit reports the side that faces the
             // ray's start.
             m->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
             return m;
         },
         {0, 0, 0},
         5.f,
         {0, 0, -1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        Collider* target = c.build();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, z, hit));
        EXPECT_EQ(hit.collider, target);
        EXPECT_EQ(hit.transform, &target->transform());
        // None of the cases puts a Rigidbody on the object or above it, so the hit must carry no
        // body.
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        EXPECT_TRUE(Near(hit.point, c.origin + z * c.distance, 2e-3f));
        EXPECT_TRUE(Near(hit.normal, c.normal, 2e-3f)) << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
        // The same ray cut 0.01 short of the surface has to miss. This brackets the distance from
        // the other side and shows that the limit is applied to every shape in the table.
        EXPECT_FALSE(Physics::Raycast(c.origin, z, c.distance - 0.01f)) << "beyond maxDistance";
    }
}

// Both colliders are convex, so a ray starting at the centre of one skips it and reports the
// other. The test does this in both directions, which shows that neither creation order nor ray
// direction matters.
TEST_F(QueriesTest, ConvexMeshAndRayFromInside) {
    auto* m = Make("hull", {0, 0, 5})->AddComponent<MeshCollider>();
    m->mesh = "Cube";
    m->convex = true;
    auto* far = Box("far", {0, 0, 20}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, m);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    // A ray that starts inside a convex collider passes out of it unseen.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, m) << "from inside the far box back to the hull";
}

TEST_F(QueriesTest, HitNamesTheRigidbodyAboveTheCollider) {
    Object* root = Make("body", {0, 0, 5});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Object* child = Object::Create("part", &root->transform());
    child->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
    // The collider stays in the scene and is still hit; a disabled body just no longer counts as
    // the one above it.
    rb->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(QueriesTest, TheRigidbodyAboveAColliderFollowsItsParents) {
    Object* plain = Make("plain", {0, 0, 5});
    // The carrier stands at the same point as the plain parent but has no collider. Only the chain
    // of parents can connect its body to the box, never its position.
    Object* carrier = Make("carrier", {0, 0, 5});
    auto* rb = carrier->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not pull the carrier away during the steps below.
    rb->isKinematic = true;
    auto* box = Box("box", {0, 0, 5}, {1, 1, 1});
    box->transform().SetParent(&plain->transform());
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Moved along the same parents, frame after frame: still no body.
    for (int i = 1; i <= 3; ++i) {
        plain->transform().SetPosition({0, 0, 5.f + 0.1f * static_cast<float>(i)});
        Step();
        EXPECT_EQ(box->attachedRigidbody(), nullptr);
    }
    // Copied, then under the carrier and asked there before any query copies it again; then back
    // under the first parent: the copy along the first chain again must not keep the carrier's body.
    plain->transform().SetPosition({0, 0, 5.5f});
    Physics::SyncTransforms();
    box->transform().SetParent(&carrier->transform());
    // Asked directly, with no sync or query since the reparenting, so the answer must come from
    // the current parents and not from what the last sync stored.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    box->transform().SetParent(&plain->transform());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // A body that comes to the parent it has is found, moved or not.
    auto* own = plain->AddComponent<Rigidbody>();
    own->isKinematic = true;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, own);
    plain->transform().SetPosition({0, 0, 6.f});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, own);
    // Both parents now have a body, so this checks a switch from one body to another, not just
    // between a body and none.
    box->transform().SetParent(&carrier->transform());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
}

TEST_F(QueriesTest, LayerMasksAndTriggerModesChooseWhatARaySees) {
    // The position in the list is the layer number: "Ignore Raycast" is 2 and "Zemin" is 6,
    // matching the layers given to the boxes below. The names are shared state, so the test resets
    // them at the end.
    LayerMask::SetNames({"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "Zemin"});
    Box("ignored", {0, 0, 2}, {1, 1, 1}, false, 2);
    Box("trigger", {0, 0, 3}, {1, 1, 1}, true, 6);
    Box("solid", {0, 0, 5}, {1, 1, 1}, false, 0);
    struct Case {
        int mask;
        QueryTriggerInteraction mode;
        bool globalTriggers;
        const char* expect;  // nullptr: nothing hit
    };
    const auto Use = QueryTriggerInteraction::UseGlobal, Ign = QueryTriggerInteraction::Ignore,
               Col = QueryTriggerInteraction::Collide;
    // The three boxes stand in a row at z = 2, 3 and 5, so the name expected is the nearest one
    // that passes both filters. Ign and Col override the global flag, as rows three and four show;
    // Use follows it. The default mask leaves out layer 2, while AllLayers lets the nearest box
    // through.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, Use, true, "trigger"},
        {Physics::DefaultRaycastLayers, Use, false, "solid"},
        {Physics::DefaultRaycastLayers, Ign, true, "solid"},
        {Physics::DefaultRaycastLayers, Col, false, "trigger"},
        {Physics::AllLayers, Use, true, "ignored"},
        {LayerMask::GetMask("Zemin"), Ign, true, nullptr},
        {LayerMask::GetMask("Zemin"), Col, true, "trigger"},
        {LayerMask::GetMask("Default", "Zemin"), Ign, true, "solid"},
        {0, Col, true, nullptr},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so rows that expect no hit are
        // labelled "none".
        SCOPED_TRACE(std::string(c.expect ? c.expect : "none") + " mask " + std::to_string(c.mask));
        Physics::queriesHitTriggers = c.globalTriggers;
        RaycastHit hit;
        bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, c.mask, c.mode);
        ASSERT_EQ(found, c.expect != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
        }
    }
    LayerMask::ResetNames();
}

TEST_F(QueriesTest, RaycastAllIsNearestFirstWithOneHitPerCollider) {
    Box("b8", {0, 0, 8}, {1, 1, 1});
    Box("b4", {0, 0, 4}, {1, 1, 1});
    auto* mesh = Make("mesh", {0, 0, 6})->AddComponent<MeshCollider>();
    mesh->mesh = "Cube";  // entered and left: two triangles, one result
    Box("aside", {5, 0, 6}, {1, 1, 1});
    // The direction has length 2, yet the distances expected below are in world units (3.5, not
    // 1.75), so the direction is normalised before use.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 2});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject()->name, "b4");
    EXPECT_EQ(all[1].collider->gameObject()->name, "mesh");
    EXPECT_EQ(all[2].collider->gameObject()->name, "b8");
    EXPECT_NEAR(all[0].distance, 3.5f, 1e-3f);
    EXPECT_NEAR(all[1].distance, 5.5f, 1e-3f) << "the near face of the mesh, not the far one";
    EXPECT_NEAR(all[2].distance, 7.5f, 1e-3f);

    std::array<RaycastHit, 2> buffer;
    // Three colliders lie on the ray but the buffer holds two. The nearest two are kept and the
    // count is what was written, not what was found.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer), 2);
    EXPECT_EQ(buffer[0].collider->gameObject()->name, "b4");
    EXPECT_EQ(buffer[1].collider->gameObject()->name, "mesh");
    // The limit of 5 lies between b4 at 3.5 and the mesh at 5.5, so one slot is filled. An empty
    // buffer, next, gives 0.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 5.f), 1);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span<RaycastHit>()), 0);
    // The second point is an end position, not a direction: b4 spans z from 3.5 to 4.5, so a line
    // ending at 4 reaches it and one ending at 3 does not.
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 3}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";
}

TEST_F(QueriesTest, SphereCastsStopAtTheFirstTouch) {
    auto* wall = Box("wall", {0, 0, 5}, {2, 2, 2});
    Box("back", {0, 0, 9}, {2, 2, 2});
    Sphere("around", {0, 0, 0}, 0.3f);  // overlaps the cast where it starts
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, wall);
    // The distance is how far the sphere's centre travels: the face at 4 less the radius 0.5. The
    // hit point is on the face itself, at z = 4.
    EXPECT_NEAR(hit.distance, 3.5f, 2e-3f);
    EXPECT_TRUE(Near(hit.point, {0, 0, 4}, 2e-3f));
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}, 2e-3f));
    // Off-centre: the sphere's rim touches the box's edge before its centre line would.
    ASSERT_TRUE(Physics::SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_LT(hit.distance, 4.f);
    EXPECT_GT(hit.distance, 3.5f);

    auto all = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1});
    // The sphere that overlaps the start is left out here too. The back box is met at 9 - 1 - 0.5
    // = 7.5.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Names({all[0].collider, all[1].collider}), (std::vector<std::string>{"wall", "back"}));
    EXPECT_NEAR(all[1].distance, 7.5f, 2e-3f);
    std::array<RaycastHit, 1> one;
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, 0, 1}, one), 1);
    EXPECT_EQ(one[0].collider, wall);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.f));
}

TEST_F(QueriesTest, OverlapSphereKeepsCreationOrderAndHonoursFilters) {
    LayerMask::SetNames({"Default", "", "", "", "", "", "", "", "Enemy"});
    // Created far to near, so neither distance nor position decides the order.
    Sphere("a", {2.5f, 0, 0}, 0.5f);
    Box("b", {0, 0, 1}, {1, 1, 1}, false, 8);
    Sphere("c", {0, -1, 0}, 0.5f, true);
    Box("d", {-1, 0, 0}, {1, 1, 1});
    Sphere("touching", {0, 3.5f, 0}, 0.5f);  // exactly touches the query sphere
    // Its nearest point is 3.52 - 0.5 = 3.02 away, just past the query radius of 3, while
    // "touching" is at exactly 3 and counts.
    Sphere("outside", {0, 0, -3.52f}, 0.5f);
    const std::vector<std::string> all = {"a", "b", "c", "d", "touching"};
    // Repeated to show that the order is stable from one call to the next.
    for (int run = 0; run < 3; ++run) EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3.f)), all);

    struct Case {
        int mask;
        QueryTriggerInteraction mode;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {LayerMask::GetMask("Enemy"), QueryTriggerInteraction::UseGlobal, {"b"}},
        {~LayerMask::GetMask("Enemy"), QueryTriggerInteraction::Ignore, {"a", "d", "touching"}},
        {Physics::AllLayers, QueryTriggerInteraction::Collide, all},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3.f, c.mask, c.mode)), c.expect);

    // A fixed buffer keeps the first ones in that same order.
    std::array<Collider*, 3> buffer{};
    // An ASSERT, because Names dereferences all three slots and unfilled ones are still null.
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 3.f, buffer), 3);
    EXPECT_EQ(Names({buffer.begin(), buffer.end()}), (std::vector<std::string>{"a", "b", "c"}));
    // The small sphere reaches z = -3.1 and so touches "outside", whose surface starts at -3.02.
    // Around z = -2 there is nothing, and "outside" is not on the Enemy layer.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, -3.f}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, -2.f}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, -3.f}, 0.1f, LayerMask::GetMask("Enemy")));
    LayerMask::ResetNames();
}

TEST_F(QueriesTest, OverlapBoxIsOriented) {
    Box("diagonal", {3, 0, 3}, {0.5f, 0.5f, 0.5f});
    Box("onAxis", {4.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
    // These are half extents, so the box reaches 5 along X but just 0.25 along Z. Unturned it
    // covers the box at x = 4.2; turned by 45 degrees it covers the one at (3, 0, 3), about 4.24
    // from the origin.
    Vector3 half{5.f, 0.5f, 0.25f};  // a long thin box along its local X
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half)), (std::vector<std::string>{"onAxis"}));
    Quaternion turned = Quat::Euler(0, -45, 0);  // local X now points between +X and +Z
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half, turned)), (std::vector<std::string>{"diagonal"}));
    std::array<Collider*, 4> buffer{};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, half, buffer, turned), 1);
}

TEST_F(QueriesTest, ABoxFollowsItsAncestorsAtAnyDepthAndAfterANewGrandparent) {
    const Vector3 z{0, 0, 1};
    for (int depth : {2, 5, 6, 9}) {  // around the longest chain a collider keeps
        SCOPED_TRACE(depth);
        std::vector<Object*> chain;
        for (int i = 0; i < depth; ++i) {
            chain.push_back(Make("level" + std::to_string(i), {0, 0, 0}));
            if (i > 0) chain[i]->transform().SetParent(&chain[i - 1]->transform());
        }
        auto* box = Box("box", {0, 0, 5}, {1, 1, 1});
        box->transform().SetParent(&chain.back()->transform());
        Step();
        EXPECT_TRUE(Physics::Raycast({0, 0, 0}, z));
        chain[0]->transform().SetPosition({3, 0, 0});
        // No step comes between the move and the query, so a change at the root has to reach the
        // box through every level at once.
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, z)) << "the root took it along";
        EXPECT_TRUE(Physics::Raycast({3, 0, 0}, z));
        Step();
        // A new parent for an ancestor: the box now follows that one, and the old root can go.
        Object* other = Make("other", {-3, 0, 0});
        // Passing false keeps the local position, which is zero, so the chain jumps from x = 3 to
        // the new parent's x = -3. Keeping the world position would leave the box at x = 3 and the
        // next ray would miss.
        chain[1]->transform().SetParent(&other->transform(), false);
        EXPECT_TRUE(Physics::Raycast({-3, 0, 0}, z));
        Destroy(chain[0]);
        Step();
        other->transform().SetPosition({6, 0, 0});
        EXPECT_TRUE(Physics::Raycast({6, 0, 0}, z));
        EXPECT_FALSE(Physics::Raycast({-3, 0, 0}, z));
        // This loop has no Reset. Destroying the new root takes the rest of the chain and the box
        // with it, so the next depth starts with nothing in the ray's way.
        Destroy(other);
        Step();
        EXPECT_FALSE(Physics::Raycast({6, 0, 0}, z));
    }
}

// Each field that shapes a collider, edited on its own: the next sync builds the new shape.
TEST_F(QueriesTest, EveryShapeFieldEditIsSeenAtTheNextSync) {
    using engine::CapsuleCollider;
    using engine::CharacterController;
    using engine::SphereCollider;
    struct Edit {
        const char* what;
        std::function<Collider*()> make;
        std::function<void(Collider*)> edit;
        // Reduces the bounds to the one number that the edited field should change.
        std::function<float(const engine::Bounds&)> measure;
        float before, after;
    };
    auto box = [] { return static_cast<Collider*>(Box("box", {0, 0, 0}, {1, 1, 1})); };
    auto sphere = [] { return static_cast<Collider*>(Sphere("sphere", {0, 0, 0}, 0.5f)); };
    auto capsule = [] {
        auto* c = Make("capsule", {0, 0, 0})->AddComponent<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 2.f;
        return static_cast<Collider*>(c);
    };
    auto controller = [] { return static_cast<Collider*>(Controller("walker", {0, 0, 0})); };
    auto sx = [](const engine::Bounds& b) { return b.size().x; };
    auto sy = [](const engine::Bounds& b) { return b.size().y; };
    auto cx = [](const engine::Bounds& b) { return b.center.x; };
    auto cy = [](const engine::Bounds& b) { return b.center.y; };
    auto cz = [](const engine::Bounds& b) { return b.center.z; };
    // The two numbers are the measure before and after the edit. Turning the capsule, for example,
    // changes its X size from the diameter, 1, to the height, 2. The controller's centre starts at
    // y = 1, half its height of 2 above its origin.
    const Edit edits[] = {
        {"box size", box,
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->size = {3, 1, 1};
         },
         sx, 1, 3},
        {"box centre", box,
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->center = {0, 2, 0};
         },
         cy, 0, 2},
        {"sphere radius", sphere, [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 2.f; }, sx, 1, 4},
        {"sphere centre", sphere,
         [](Collider* c) {
             static_cast<SphereCollider*>(c)->center = {1, 0, 0};
         },
         cx, 0, 1},
        {"capsule height", capsule, [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 4.f; }, sy, 2, 4},
        {"capsule radius", capsule, [](Collider* c) { static_cast<CapsuleCollider*>(c)->radius = 1.f; }, sx, 1, 2},
        {"capsule direction", capsule, [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 0; }, sx, 1, 2},
        {"capsule centre", capsule,
         [](Collider* c) {
             static_cast<CapsuleCollider*>(c)->center = {0, 0, 3};
         },
         cz, 0, 3},
        {"controller radius", controller, [](Collider* c) { static_cast<CharacterController*>(c)->radius = 1.f; }, sx,
         1, 2},
        {"controller height", controller, [](Collider* c) { static_cast<CharacterController*>(c)->height = 3.f; }, sy,
         2, 3},
        {"controller centre", controller,
         [](Collider* c) {
             static_cast<CharacterController*>(c)->center = {0, 2.5f, 0};
         },
         cy, 1, 2.5f},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        rt().Reset();
        Collider* c = e.make();
        // Lets the original shape be built first, so that the edit has to replace an existing
        // shape and is not simply part of the first build.
        Step();
        EXPECT_NEAR(e.measure(c->bounds()), e.before, 0.1f);
        e.edit(c);
        Physics::SyncTransforms();
        // The tolerance of 0.1 is wide but cannot hide a missed edit, since before and after
        // differ by at least 1 in every row.
        EXPECT_NEAR(e.measure(c->bounds()), e.after, 0.1f);
    }
}

// After the first step no further step runs, so every later check depends on the queries picking
// up the change themselves, apart from the size edit, which is synced by hand.
TEST_F(QueriesTest, QueriesSeeChangesMadeEarlierInTheFrame) {
    auto* box = Box("box", {0, 0, 5}, {1, 1, 1});
    Step();
    const Vector3 o{0, 0, 0}, z{0, 0, 1};
    ASSERT_TRUE(Physics::Raycast(o, z));

    box->transform().SetPosition({3, 0, 5});
    EXPECT_FALSE(Physics::Raycast(o, z)) << "moved away";
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, z));

    Object* parent = Make("parent", {0, 0, 0});
    box->transform().SetParent(&parent->transform());
    parent->transform().SetPosition({-3, 0, 0});  // takes the box along to x = 0
    EXPECT_TRUE(Physics::Raycast(o, z));

    box->transform().SetLocalScale({4, 1, 1});  // the box now spans x in [-2, 2]
    EXPECT_TRUE(Physics::Raycast({-1.8f, 0, 0}, z));
    // Back to normal scale, so that the ray at x = -2.8 below can hit through the new size alone:
    // 6 wide spans x from -3 to 3.
    box->transform().SetLocalScale({1, 1, 1});

    box->size = {6, 1, 1};  // a field edit counts from the next sync
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast({-2.8f, 0, 0}, z));

    // Unlike the size, this flag is expected to count in the very next query, with no sync in
    // between.
    box->isTrigger = true;
    EXPECT_FALSE(Physics::Raycast(o, z, 100.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    box->isTrigger = false;

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(o, z));
    EXPECT_FALSE(box->inWorld());
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(o, z));
    // Switching off the parent takes the child's collider out as well, although the box itself
    // stays enabled, and switching it on brings the box back.
    parent->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(o, z));
    parent->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(o, z));
    Destroy(parent);
    EXPECT_FALSE(Physics::Raycast(o, z)) << "gone at once";
}

TEST_F(QueriesTest, ClosestPointAndBounds) {
    auto* box = Box("box", {0, 0, 0}, {2, 2, 2});
    box->transform().SetEulerAngles({0, 45, 0});
    auto* sphere = Sphere("sphere", {10, 0, 0}, 1.f);
    auto* capsule = Make("capsule", {20, 0, 0})->AddComponent<CapsuleCollider>();  // Y, height 2, r 0.5
    capsule->height = 3.f;
    auto* hull = Make("hull", {30, 0, 0})->AddComponent<MeshCollider>();
    hull->mesh = "Cube";
    hull->convex = true;
    auto* terrain = Make("ground", {40, 0, 0})->AddComponent<TerrainCollider>();
    terrain->heightmapResolution = 2;
    terrain->size = {4, 1, 4};
    // A resolution of 2 means 2 * 2 = 4 height samples. All are zero, so the terrain is flat and
    // its bounds have no height.
    terrain->heights = {0, 0, 0, 0};
    struct Case {
        Collider* c;
        Vector3 from;
        Vector3 expect;
        float tol;
    };
    const float s = std::sqrt(2.f);
    // The capsule's height is 3 by now, so its top is at y = 1.5 and its straight part runs from y
    // = -1 to 1. That is why the point at y = 0.5 is answered straight sideways, at x = 20.5.
    const Case cases[] = {
        {box, {0, 0, 5}, {0, 0, s}, 1e-3f},              // the turned box's corner points along +Z
        {box, {0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}, 1e-6f},  // inside: the point itself
        {sphere, {10, 5, 0}, {10, 1, 0}, 1e-4f},
        {sphere, {10.2f, 0, 0}, {10.2f, 0, 0}, 1e-6f},
        {capsule, {20, 10, 0}, {20, 1.5f, 0}, 1e-4f},
        {capsule, {23, 0.5f, 0}, {20.5f, 0.5f, 0}, 1e-4f},
        {hull, {30, 0, 4}, {30, 0, 0.5f}, 0.01f},
        {terrain, {41, 3, 1}, {41, 3, 1}, 1e-6f},  // not a convex shape: the point itself
    };
    for (const Case& c : cases) {
        Vector3 p = c.c->ClosestPoint(c.from);
        EXPECT_TRUE(Near(p, c.expect, c.tol)) << c.c->gameObject()->name << ": " << p.x << " " << p.y << " " << p.z;
    }
    Bounds b = box->bounds();
    EXPECT_TRUE(Near(b.extents, {s, 1, s}, 1e-3f));
    EXPECT_TRUE(Near(capsule->bounds().extents, {0.5f, 1.5f, 0.5f}, 1e-3f));
    EXPECT_TRUE(Near(terrain->bounds().min(), {40, 0, 0}, 1e-3f));
    // The terrain extends from its object's position towards +X and +Z and is not centred on it:
    // 40 to 44 and 0 to 4.
    EXPECT_TRUE(Near(terrain->bounds().max(), {44, 0, 4}, 1e-3f));
    box->SetEnabled(false);
    // Out of the world, a collider reports empty bounds and hands the query point back unchanged.
    EXPECT_EQ(box->bounds().extents, Vector3(0.f));
    EXPECT_EQ(box->ClosestPoint({0, 0, 5}), Vector3(0, 0, 5));
}

TEST_F(QueriesTest, BadMeshesStayOutOfTheWorld) {
    auto* unknown = Make("unknown", {0, 0, 5})->AddComponent<MeshCollider>();
    unknown->mesh = "Teapot";
    auto* broken = Make("broken", {0, 0, 6})->AddComponent<MeshCollider>();
    // There are three vertices, so index 7 points past the end and the mesh is refused.
    broken->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 7});
    Physics::SyncTransforms();  // the name was set after the collider joined the world
    EXPECT_FALSE(unknown->inWorld());
    EXPECT_FALSE(broken->inWorld());
    EXPECT_TRUE(Log::Contains("Unknown mesh 'Teapot'"));
    EXPECT_TRUE(Log::Contains("not index triples"));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // Fixing the data brings it in.
    broken->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
    // The unknown mesh is still out, so this hit can come only from the repaired triangle at z =
    // 6.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1})) << "a new mesh is a shape change, picked up this frame";
}
