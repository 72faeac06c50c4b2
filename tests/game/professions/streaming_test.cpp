// Node placement: the spawner's first batch and top-ups on tagged ground, and the streaming passes
// with their caps, priorities and the node being gathered.
#include "engine/physics/BoxCollider.h"
#include "game/Professions/HerbNode.h"
#include "game/Professions/ResourceNodeSpawner.h"
#include "game/Professions/ResourceNodeStreamingSystem.h"
#include "tests/game/professions/ProfessionsWorld.h"

using engine::Vector3;
using professions_testing::ProfessionsWorld;
using Streaming = ResourceNodeStreamingSystem;

namespace {

class Placement : public ProfessionsWorld {
protected:
    void SetUp() override {
        ProfessionsWorld::SetUp();
        MakeHub();
        MakeHero({0.f, 0.f, 0.f});
    }
    engine::Object* Floor(const Vector3& at, const Vector3& size, const char* tag) {
        engine::Object* o = engine::Object::Create("Floor");
        o->tag = tag;
        o->transform().SetPosition(at - Vector3(0.f, 0.5f, 0.f));
        o->AddComponent<engine::BoxCollider>()->size = {size.x, 1.f, size.z};
        return o;
    }
    // A streaming manager with one pool per list of node positions.
    Streaming* MakeStreaming(const std::vector<std::pair<ResourceType, std::vector<Vector3>>>& pools) {
        engine::Object* o = engine::Object::Create("Streaming");
        auto* s = o->AddComponent<Streaming>();
        s->updateInterval = 1000.f;  // the first frame's pass, then only the passes a test forces
        for (const auto& [type, positions] : pools) {
            Streaming::NodePoolConfig config;
            config.resourceType = type;
            for (const Vector3& p : positions) {
                HerbNode* node = MakeNode<HerbNode>(p, "Pooled");
                config.generatedNodes.emplace_back(node->gameObject());
            }
            s->poolConfigs.push_back(config);
        }
        return s;
    }
    // Moves the hero without running frames, so no pass runs in between.
    void Teleport(const Vector3& to) {
        auto* body = hero->GetComponent<engine::CharacterController>();
        body->SetEnabled(false);
        hero->transform().SetPosition(to);
        body->SetEnabled(true);
    }
    int Shown(const Streaming* s, ResourceType type) const {
        int total = 0, active = 0, inactive = 0;
        s->GetPoolStats(type, total, active, inactive);
        return active;
    }
};

}  // namespace

TEST_F(Placement, APassShowsAtMostFiveNodesAndStartsFromWhatIsInFront) {
    std::vector<Vector3> six;
    for (int i = 0; i < 6; ++i) six.push_back({static_cast<float>(i) - 2.5f, 0.f, 10.f});
    Streaming* s = MakeStreaming({{ResourceType::HealthHerb, six}, {ResourceType::ManaHerb, {{0.f, 0.f, -5.f}}}});
    Step();  // registers the pools, every node hidden, and runs the first pass
    ASSERT_TRUE(s->isInitialized());
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 5);  // the first pool takes the shared cap
    EXPECT_EQ(Shown(s, ResourceType::ManaHerb), 0);
    s->ForceRefresh();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 6);
    EXPECT_EQ(Shown(s, ResourceType::ManaHerb), 1);

    // Priorities: 19 units ahead outranks 1 unit behind.
    Streaming::PooledResourceNode ahead, behind;
    ahead.worldPosition = {0.f, 0.f, 19.f};
    ahead.distanceToPlayer = 19.f;
    behind.worldPosition = {0.f, 0.f, -1.f};
    behind.distanceToPlayer = 1.f;
    EXPECT_NEAR(s->CalculateActivationPriority(ahead, {0, 0, 0}, {0, 0, 1}), 2.05f, 1e-5f);
    EXPECT_NEAR(s->CalculateActivationPriority(behind, {0, 0, 0}, {0, 0, 1}), 0.5f, 1e-5f);
}

TEST_F(Placement, DistancesAtTheEdgesAndThePoolsOwnCapDecide) {
    Streaming* s =
        MakeStreaming({{ResourceType::HealthHerb, {{0.f, 0.f, 50.f}, {0.f, 0.f, 50.01f}, {70.f, 0.f, 0.f}}}});
    s->poolConfigs[0].maxActiveNodes = 20;
    Step();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 1);  // 50 is in range, 50.01 and 70 are not

    Teleport({20.f, 0.f, 0.f});  // the node at x = 70 is now 50 away, the two at z = 50 about 53.9
    s->ForceRefresh();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 2);
    Teleport({0.f, 0.f, 0.f});  // back: the node at x = 70 is exactly 70 away and stays
    s->ForceRefresh();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 2);

    Streaming* capped = MakeStreaming({{ResourceType::ManaHerb, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}});
    capped->poolConfigs[0].maxActiveNodes = 2;
    Step();
    capped->ForceRefresh();
    EXPECT_EQ(Shown(capped, ResourceType::ManaHerb), 2);
}

TEST_F(Placement, ANodeBeingGatheredIsNeverHiddenButUsesAHideAttempt) {
    std::vector<Vector3> near;
    for (int i = 0; i < 11; ++i) near.push_back({static_cast<float>(i), 0.f, 5.f});
    Streaming* s = MakeStreaming({{ResourceType::HealthHerb, near}});
    s->maxActivationsPerFrame = 20;
    s->poolConfigs[0].maxActiveNodes = 20;
    Step();
    ASSERT_EQ(Shown(s, ResourceType::HealthHerb), 11);
    auto* busy = s->poolConfigs[0].generatedNodes.back()->GetComponent<HerbNode>();
    busy->isGathering = true;  // the last shown, the first the hiding walk meets
    Teleport({500.f, 0.f, 0.f});
    s->ForceRefresh();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 2);  // ten attempts: nine hidden, the busy one stays
    EXPECT_TRUE(busy->gameObject()->activeSelf());
    s->ForceRefresh();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 1);
    busy->isGathering = false;
    s->ForceRefresh();
    EXPECT_EQ(Shown(s, ResourceType::HealthHerb), 0);
}

TEST_F(Placement, TheSpawnerMakesItsFirstBatchOnGroundAndTopsUpOnlyWhileThePlayerIsNear) {
    Floor({0.f, 0.f, 0.f}, {300.f, 1.f, 300.f}, "Ground");
    engine::Object* o = engine::Object::Create("Spawner");
    auto* spawner = o->AddComponent<ResourceNodeSpawner>();
    spawner->resourceType = ResourceType::ManaHerb;
    spawner->nodePrefabs = {engine::Template{"professions/HealthHerbNode"}};
    spawner->maxActiveNodes = 3;
    spawner->spawnRadius = 40.f;
    Step();
    RunFor(1.9);
    EXPECT_TRUE(spawner->activeNodes().empty());
    RunFor(0.2);
    ASSERT_EQ(spawner->activeNodes().size(), 3u);
    for (const auto& n : spawner->activeNodes()) {
        auto* node = n->GetComponent<HerbNode>();
        EXPECT_EQ(node->resourceType, ResourceType::ManaHerb);
        EXPECT_EQ(node->requiredProfession, ProfessionType::Herbalism);
        EXPECT_NEAR(n->transform().position().y, 0.f, 1e-3f);
        for (const auto& m : spawner->activeNodes()) {
            if (m.Get() != n.Get()) {
                EXPECT_GE(glm::distance(m->transform().position(), n->transform().position()), 10.f);
            }
        }
    }

    // A destroyed node is replaced at the next check while the player is within twice the radius.
    engine::Destroy(spawner->activeNodes()[0]);
    MoveHero({81.f, 0.f, 0.f});
    RunFor(28.0);  // the check at 30 s forgets the destroyed node; 81 is beyond twice the radius
    EXPECT_EQ(spawner->activeNodes().size(), 2u);
    MoveHero({80.f, 0.f, 0.f});
    RunFor(30.0);
    EXPECT_EQ(spawner->activeNodes().size(), 3u);
    int alive = 0;
    for (const auto& n : spawner->activeNodes()) alive += n ? 1 : 0;
    EXPECT_EQ(alive, 3);
}

TEST_F(Placement, CandidatesOffTaggedGroundAreRejected) {
    Floor({0.f, 0.f, 0.f}, {300.f, 1.f, 300.f}, "Untagged");
    auto* spawner = engine::Object::Create("Spawner")->AddComponent<ResourceNodeSpawner>();
    spawner->nodePrefabs = {engine::Template{"professions/HealthHerbNode"}};
    Step();
    EXPECT_FALSE(spawner->TrySpawnNode());
    EXPECT_TRUE(spawner->activeNodes().empty());
    spawner->nodePrefabs.clear();
    EXPECT_FALSE(spawner->IsValidSpawnPosition({0.f, 0.f, 0.f}));
}
