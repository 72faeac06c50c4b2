// Colliders, bodies and controllers authored in content take part in the world as built.
#include "engine/content/Content.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

class AuthoringTest : public PhysicsTest {};

TEST_F(AuthoringTest, AnAuthoredObjectCollidesAsWritten) {
    // The parts are placed so that each ray below can meet only one of them: the box reaches from
    // y = 0 to 2, the trigger sphere sits above it around y = 3, and the children stand behind or
    // beside the gate.
    Json desc = Json::parse(R"({
        "name": "Gate", "layer": "Zemin", "position": [0, 0, 5],
        "components": {
            "BoxCollider": { "center": [0, 1, 0], "size": [4, 2, 1] },
            "SphereCollider": { "radius": 0.5, "isTrigger": true, "center": [0, 3, 0] },
            "Rigidbody": { "isKinematic": true, "collisionDetectionMode": "Continuous", "mass": 3 }
        },
        "children": [
            { "name": "Keeper", "position": [0, 0, 3],
              "components": { "CharacterController": { "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0],
                                                       "stepOffset": 0.25, "slopeLimit": 50 } } },
            { "name": "Post", "position": [5, 0, 0],
              "components": { "CapsuleCollider": { "radius": 0.2, "height": 3, "direction": 1 },
                              "MeshCollider": { "mesh": "Cube", "convex": true, "enabled": false } } }
        ] })");
    std::string error;
    Object* gate = Content::BuildObject(desc, "gate.json", nullptr, error);
    ASSERT_NE(gate, nullptr) << error;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(gate->layer, LayerMask::NameToLayer("Zemin"));
    auto* rb = gate->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::Continuous);

    RaycastHit hit;
    // At x = 1.5, y = 1.5 the ray passes below the sphere and meets the box. Its near face is at z
    // = 5 - 0.5 = 4.5, the distance expected below.
    ASSERT_TRUE(Physics::Raycast({1.5f, 1.5f, 0}, {0, 0, 1}, hit, 100.f, LayerMask::GetMask("Zemin")));
    EXPECT_EQ(hit.collider, gate->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Triggers are asked for explicitly, because this ray is meant to hit the sphere.
    ASSERT_TRUE(
        Physics::Raycast({0, 3, 0}, {0, 0, 1}, hit, 100.f, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_TRUE(hit.collider->isTrigger);
    auto* keeper = gate->transform().Find("Keeper")->gameObject()->GetComponent<CharacterController>();
    ASSERT_NE(keeper, nullptr);
    EXPECT_FLOAT_EQ(keeper->stepOffset, 0.25f);
    // The extents are the radius across and half the height of 1.8 upwards.
    EXPECT_TRUE(Vec3::Distance(keeper->bounds().extents, {0.4f, 0.9f, 0.4f}) < 1e-3f);
    Object* post = gate->transform().Find("Post")->gameObject();
    // The component exists but is not in the world, while the capsule on the same object is: the
    // flag applies to one component, not to its object.
    EXPECT_FALSE(post->GetComponent<MeshCollider>()->inWorld()) << "authored as disabled";
    EXPECT_TRUE(post->GetComponent<CapsuleCollider>()->inWorld());
}

TEST_F(AuthoringTest, BadFieldsAreReportedWithTheirNames) {
    // Pairs a faulty description with text the message must contain: the component and field, or
    // the rejected value. The cases cover a wrong type, an unknown enum name and a misspelt field.
    struct Case {
        const char* components;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"BoxCollider": {"size": "big"}})", "BoxCollider.size"},
        {R"({"Rigidbody": {"collisionDetectionMode": "Sometimes"}})", "Sometimes"},
        {R"({"SphereCollider": {"radiuss": 1}})", "SphereCollider.radiuss"},
        {R"({"CharacterController": {"isTrigger": "yes"}})", "CharacterController.isTrigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        Json desc = Json::parse(std::string(R"({"name": "Bad", "components": )") + c.components + "}");
        std::string error;
        // The returned object is ignored; the test is about the message alone.
        Content::BuildObject(desc, "bad.json", nullptr, error);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}
