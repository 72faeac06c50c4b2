/*
 * Scatters resource nodes on the ground at run time and refills the set as they disappear. The
 * first batch and the timed top-up both go through TrySpawnNode, which finds a place, then a
 * prefab, and only then creates, parents and configures the node. The shared state is
 * activeNodes_: its live entries give the count to refill and the spacing that new candidates must
 * respect.
 */
#include "game/Professions/ResourceNodeSpawner.h"

#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Professions/ResourceNode.h"

ENGINE_REGISTER(ResourceNodeSpawner) {
    t.Field("resourceType", &ResourceNodeSpawner::resourceType)
        .Field("nodePrefabs", &ResourceNodeSpawner::nodePrefabs)
        .Field("spawnPoints", &ResourceNodeSpawner::spawnPoints)
        .Field("maxActiveNodes", &ResourceNodeSpawner::maxActiveNodes)
        .Field("spawnRadius", &ResourceNodeSpawner::spawnRadius)
        .Field("minDistanceBetweenNodes", &ResourceNodeSpawner::minDistanceBetweenNodes)
        .Field("initialSpawnDelay", &ResourceNodeSpawner::initialSpawnDelay)
        .Field("respawnCheckInterval", &ResourceNodeSpawner::respawnCheckInterval)
        .Method("InitialSpawn", &ResourceNodeSpawner::InitialSpawn)
        .Method("SpawnInitialNodes", &ResourceNodeSpawner::SpawnInitialNodes)
        .Method("CheckAndSpawnNodes", &ResourceNodeSpawner::CheckAndSpawnNodes);
}

namespace {
constexpr int kMaxCandidates = 50;

// The ray starts 100 above the point and is 200 long, so it covers 100 above to 100 below: for y =
// 20 it runs from 120 down to -80.
bool HitsGround(const engine::Vector3& p, engine::RaycastHit& hit) {
    return engine::Physics::Raycast(p + engine::Vector3(0.f, 100.f, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit, 200.f);
}
}  // namespace

void ResourceNodeSpawner::Start() {
    // Looked up once. If no object has the tag at this moment, player_ stays empty and
    // CheckAndSpawnNodes tops up without its distance test.
    player_ = engine::Ref<engine::Object>(engine::Runtime::Get().FindWithTag("Player"));
    Invoke("InitialSpawn", initialSpawnDelay);
    InvokeRepeating("CheckAndSpawnNodes", respawnCheckInterval, respawnCheckInterval);
}

void ResourceNodeSpawner::InitialSpawn() {
    for (int i = 0; i < maxActiveNodes; ++i) TrySpawnNode();
}

void ResourceNodeSpawner::CheckAndSpawnNodes() {
    // Destroyed nodes must go first, because the size of this list is compared with maxActiveNodes
    // below.
    std::erase_if(activeNodes_, [](const engine::Ref<engine::Object>& n) { return !n; });
    if (engine::Object* player = player_.Get();
        player && glm::distance(transform().position(), player->transform().position()) > 2.f * spawnRadius)
        return;
    // One failed try ends the top-up until the next check; without the break, an area with no
    // valid place left would keep this loop running.
    while (static_cast<int>(activeNodes_.size()) < maxActiveNodes)
        if (!TrySpawnNode()) break;
}

bool ResourceNodeSpawner::TrySpawnNode() {
    const engine::Vector3 position = GetValidSpawnPosition();
    if (glm::dot(position, position) < 1e-10f) return false;  // the origin means no place was found
    const engine::Template* prefab = GetRandomNodePrefab();
    if (!prefab) return false;
    engine::Object* node = engine::Instantiate(*prefab, position, GetRandomRotation());
    if (!node) return false;
    node->transform().SetParent(&transform(), true);
    if (ResourceNode* resource = node->GetComponent<ResourceNode>()) {
        resource->resourceType = resourceType;
        ConfigureResourceNode(resource);
    }
    activeNodes_.emplace_back(node);
    return true;
}

// Takes the first valid candidate out of at most kMaxCandidates and moves it to ground height. An
// empty spawn point reference uses up an attempt.
engine::Vector3 ResourceNodeSpawner::GetValidSpawnPosition() {
    for (int attempt = 0; attempt < kMaxCandidates; ++attempt) {
        engine::Vector3 candidate;
        if (!spawnPoints.empty()) {
            const engine::Object* point =
                spawnPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnPoints.size())))].Get();
            if (!point) continue;
            candidate = point->transform().position();
        } else {
            const engine::Vector2 r = engine::Random::insideUnitCircle();
            // For r = (0.5, -0.2) and a radius of 100 the offset is (50, 0, -20).
            candidate = transform().position() + engine::Vector3(r.x * spawnRadius, 0.f, r.y * spawnRadius);
        }
        if (IsValidSpawnPosition(candidate)) return {candidate.x, GetGroundHeight(candidate), candidate.z};
    }
    return engine::Vector3(0.f);
}

bool ResourceNodeSpawner::IsValidSpawnPosition(const engine::Vector3& p) const {
    for (const engine::Ref<engine::Object>& n : activeNodes_)
        if (const engine::Object* node = n.Get();
            node && glm::distance(node->transform().position(), p) < minDistanceBetweenNodes)
            return false;
    engine::RaycastHit hit;
    if (!HitsGround(p, hit) || !hit.collider) return false;
    const engine::Object* ground = hit.collider->gameObject();
    return ground->CompareTag("Terrain") || ground->CompareTag("Ground");
}

float ResourceNodeSpawner::GetGroundHeight(const engine::Vector3& p) {
    engine::RaycastHit hit;
    return HitsGround(p, hit) ? hit.point.y : p.y;
}

const engine::Template* ResourceNodeSpawner::GetRandomNodePrefab() const {
    if (nodePrefabs.empty()) return nullptr;
    return &nodePrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(nodePrefabs.size())))];
}

engine::Quaternion ResourceNodeSpawner::GetRandomRotation() {
    return engine::Quat::Euler(0.f, engine::Random::Range(0.f, 360.f), 0.f);
}

// Derives the profession from the numeric order of ResourceType: up to 5 Mining, 6 to 10
// Herbalism, 11 to 14 Fishing; above that the node keeps its own value. Inserting or reordering
// enum values shifts these bounds.
void ResourceNodeSpawner::ConfigureResourceNode(ResourceNode* node) const {
    const int t = static_cast<int>(resourceType);
    if (t <= 5)
        node->requiredProfession = ProfessionType::Mining;
    else if (t <= 10)
        node->requiredProfession = ProfessionType::Herbalism;
    else if (t <= 14)
        node->requiredProfession = ProfessionType::Fishing;
}
