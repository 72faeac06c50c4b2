/*
 * Shows the nodes near the player and hides the distant ones, using objects that already exist in
 * the scene instead of creating them. Start leads to InitializePools, which waits for a player and
 * lets RegisterPool hide each node and file it under its resource type; Update then runs a pass at
 * every interval that moves records between the active and inactive lists of each pool. The
 * records are owned by the pool's storage, and the lists only point at them.
 * GenerateSpawnPositions stands apart from this cycle: it computes ground positions and changes no
 * pool.
 */
#include "game/Professions/ResourceNodeStreamingSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/Professions/ResourceNode.h"

using Streaming = ResourceNodeStreamingSystem;

ENGINE_REGISTER(ResourceNodeStreamingSystem) {
    t.Field("poolConfigs", &Streaming::poolConfigs)
        .Field("updateInterval", &Streaming::updateInterval)
        .Field("maxActivationsPerFrame", &Streaming::maxActivationsPerFrame)
        .Field("maxDeactivationsPerFrame", &Streaming::maxDeactivationsPerFrame)
        .Field("usePriorityActivation", &Streaming::usePriorityActivation)
        .Field("viewDirectionWeight", &Streaming::viewDirectionWeight)
        .Field("showDebugGizmos", &Streaming::showDebugGizmos)
        .Field("showDebugLogs", &Streaming::showDebugLogs)
        .Method("InitializePools", &Streaming::InitializePools)
        .Method("ForceRefresh", &Streaming::ForceRefresh);
}

namespace {

// A missing key leaves the member as it was, so the defaults of the config struct apply to fields
// the data omits.
template <class T>
void Member(const engine::Json& j, const char* key, T& out, engine::LoadContext& ctx) {
    if (auto it = j.find(key); it != j.end()) engine::FieldCodec<T>::Read(*it, out, ctx);
}

}  // namespace

// Anything but an object ends the read at once, while an unknown key or a bad ground layer is
// reported and the other fields are still read.
void engine::FieldCodec<Streaming::NodePoolConfig>::Read(const Json& j, Streaming::NodePoolConfig& v,
                                                         LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("a node pool is an object");
        return;
    }
    static constexpr const char* kMembers[] = {
        "poolName",      "resourceType",      "nodePrefab",    "activationDistance",      "deactivationDistance",
        "nodeCount",     "spawnAreaCenter",   "spawnAreaSize", "minDistanceBetweenNodes", "maxActiveNodes",
        "groundLayer",   "groundCheckHeight", "groundOffset",  "spawnPositions",          "poolParent",
        "generatedNodes"};
    // Catches misspelt keys, which Member would otherwise pass over silently. A new field
    // therefore needs an entry in kMembers as well as a read below and a line in Write.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers))
            ctx.Error("unknown node pool field '" + it.key() + "'");
    Member(j, "poolName", v.poolName, ctx);
    Member(j, "resourceType", v.resourceType, ctx);
    Member(j, "nodePrefab", v.nodePrefab, ctx);
    Member(j, "activationDistance", v.activationDistance, ctx);
    Member(j, "deactivationDistance", v.deactivationDistance, ctx);
    Member(j, "nodeCount", v.nodeCount, ctx);
    Member(j, "spawnAreaCenter", v.spawnAreaCenter, ctx);
    Member(j, "spawnAreaSize", v.spawnAreaSize, ctx);
    Member(j, "minDistanceBetweenNodes", v.minDistanceBetweenNodes, ctx);
    Member(j, "maxActiveNodes", v.maxActiveNodes, ctx);
    if (auto it = j.find("groundLayer"); it != j.end()) {
        // The conversion reports a bad value by throwing; catching it here turns it into a load
        // error and lets the fields after it load.
        try {
            v.groundLayer = it->get<LayerMask>();
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    Member(j, "groundCheckHeight", v.groundCheckHeight, ctx);
    Member(j, "groundOffset", v.groundOffset, ctx);
    Member(j, "spawnPositions", v.spawnPositions, ctx);
    Member(j, "poolParent", v.poolParent, ctx);
    Member(j, "generatedNodes", v.generatedNodes, ctx);
}

// Writes every member under the key that Read looks for, defaults included. The ground layer goes
// out as its raw mask value.
engine::Json engine::FieldCodec<Streaming::NodePoolConfig>::Write(const Streaming::NodePoolConfig& v) {
    Json j = Json::object();
    j["poolName"] = v.poolName;
    j["resourceType"] = FieldCodec<ResourceType>::Write(v.resourceType);
    j["nodePrefab"] = FieldCodec<Template>::Write(v.nodePrefab);
    j["activationDistance"] = v.activationDistance;
    j["deactivationDistance"] = v.deactivationDistance;
    j["nodeCount"] = v.nodeCount;
    j["spawnAreaCenter"] = FieldCodec<Vector3>::Write(v.spawnAreaCenter);
    j["spawnAreaSize"] = FieldCodec<Vector3>::Write(v.spawnAreaSize);
    j["minDistanceBetweenNodes"] = v.minDistanceBetweenNodes;
    j["maxActiveNodes"] = v.maxActiveNodes;
    j["groundLayer"] = v.groundLayer.value;
    j["groundCheckHeight"] = v.groundCheckHeight;
    j["groundOffset"] = v.groundOffset;
    j["spawnPositions"] = FieldCodec<std::vector<Vector3>>::Write(v.spawnPositions);
    j["poolParent"] = FieldCodec<Ref<Object>>::Write(v.poolParent);
    j["generatedNodes"] = FieldCodec<std::vector<Ref<Object>>>::Write(v.generatedNodes);
    return j;
}

// ---------------------------------------------------------------- set-up

void Streaming::Start() { InitializePools(); }

// Can be called repeatedly: once it has succeeded, the flag turns later calls into no-ops, so
// nodes already shown are not hidden and registered again. Until a player exists it schedules
// itself again every second and touches no pool.
void Streaming::InitializePools() {
    if (isInitialized_) return;
    engine::Object* player = engine::Runtime::Get().FindWithTag("Player");
    if (!player) {
        engine::Log::Warning("[ResourceNodeStreamingSystem] Player not found! Will retry...");
        Invoke("InitializePools", 1.f);
        return;
    }
    playerTransform_ = engine::Ref<engine::Object>(player);
    for (const NodePoolConfig& config : poolConfigs) {
        if (!config.generatedNodes.empty())
            RegisterPool(config);
        else
            engine::Log::Warning("[ResourceNodeStreamingSystem] No generated nodes for " + config.poolName +
                                 "! Use 'Generate All Positions' button in Editor.");
    }
    // Set even if configs were skipped for having no nodes; those are not tried again.
    isInitialized_ = true;
    if (showDebugLogs)
        engine::Log::Info(fmt::format("[ResourceNodeStreamingSystem] Initialized {} pools with {} pre-generated nodes",
                                      nodePools_.size(), GetTotalNodeCount()));
}

// Builds the records for one config and starts them all hidden and inactive; the next pass decides
// which to show. Empty references and objects without a ResourceNode are left out, so the pool can
// be smaller than the config's list.
void Streaming::RegisterPool(const NodePoolConfig& config) {
    ResourceNodePool pool;
    pool.config = config;
    pool.poolParent = config.poolParent;
    for (const engine::Ref<engine::Object>& ref : config.generatedNodes) {
        engine::Object* o = ref.Get();
        if (!o) continue;
        ResourceNode* node = o->GetComponent<ResourceNode>();
        if (!node) {
            engine::Log::Error("[ResourceNodeStreamingSystem] Node " + o->name +
                               " doesn't have ResourceNode component!");
            continue;
        }
        // Each record has its own heap allocation, so the raw pointers in the lists stay valid
        // when storage grows and when the whole pool is moved into the map.
        auto record = std::make_unique<PooledResourceNode>();
        record->gameObject = ref;
        record->resourceNode = engine::Ref<ResourceNode>(node);
        // Taken once; the passes measure distance to this stored position and do not follow a node
        // that moves later.
        record->worldPosition = o->transform().position();
        o->SetActive(false);
        pool.allNodes.push_back(record.get());
        pool.inactiveNodes.push_back(record.get());
        pool.storage.push_back(std::move(record));
    }
    // Read before the pool is moved away below, since the log line needs it afterwards.
    const size_t count = pool.allNodes.size();
    // A second config of the same type replaces the first; the first one's nodes stay hidden.
    nodePools_.erase(config.resourceType);
    // Keeps one entry per type, so a pass does not handle a replaced pool twice. The type moves to
    // the end of the order.
    std::erase(poolOrder_, config.resourceType);
    nodePools_.emplace(config.resourceType, std::move(pool));
    poolOrder_.push_back(config.resourceType);
    if (showDebugLogs)
        engine::Log::Info(fmt::format("[ResourceNodeStreamingSystem] Registered pool '{}' with {} pre-generated nodes",
                                      config.poolName, count));
}

// ---------------------------------------------------------------- passes

void Streaming::Update() {
    if (!isInitialized_ || !playerTransform_ || engine::Time::time < nextUpdateTime_) return;
    nextUpdateTime_ = engine::Time::time + updateInterval;
    UpdateNodeActivation();
}

// Runs a pass at once, within the usual limits, and also clears the timer so that the next Update
// is not held back by the interval. Before a player has been found the pass returns without doing
// anything.
void Streaming::ForceRefresh() {
    nextUpdateTime_ = 0.0;
    UpdateNodeActivation();
}

// Higher means shown sooner. The base is 1 / (distance + 1), where the added 1 avoids a division
// by zero; the view term maps the cosine from -1..1 to 0..1 and scales it by viewDirectionWeight.
// At distance 9 with a weight of 0.5, a node straight ahead gets 0.1 + 0.5 = 0.6, one to the side
// 0.35 and one behind 0.1.
float Streaming::CalculateActivationPriority(const PooledResourceNode& node, const engine::Vector3& playerPos,
                                             const engine::Vector3& playerForward) const {
    const float p = 1.f / (node.distanceToPlayer + 1.f);
    if (!usePriorityActivation) return p;
    const engine::Vector3 d = node.worldPosition - playerPos;
    const float len = glm::length(d);
    // A node practically at the player's position has no direction; the zero vector gives it half
    // the weight and avoids dividing by a length near zero.
    const engine::Vector3 dir = len > 1e-5f ? d / len : engine::Vector3(0.f);
    return p + viewDirectionWeight * (glm::dot(playerForward, dir) + 1.f) / 2.f;
}

// One pass over all pools. Both limits count across the whole pass and not per pool, so types
// early in poolOrder_ use them up first and the remaining nodes wait for a later pass.
void Streaming::UpdateNodeActivation() {
    engine::Object* player = playerTransform_.Get();
    if (!player) return;
    const engine::Vector3 playerPos = player->transform().position();
    const engine::Vector3 forward = player->transform().forward();
    int activated = 0;
    int deactivated = 0;
    for (ResourceType type : poolOrder_) {
        ResourceNodePool& pool = nodePools_.at(type);
        // Must come before the sort and both loops, which all read the stored distance.
        for (PooledResourceNode* n : pool.allNodes) n->distanceToPlayer = glm::distance(n->worldPosition, playerPos);
        // Best candidates go to the front, so they win when the limit or maxActiveNodes cuts the
        // loop short. Without priority the list keeps its order, with hidden nodes appended at the
        // end.
        if (usePriorityActivation && !pool.inactiveNodes.empty())
            std::sort(pool.inactiveNodes.begin(), pool.inactiveNodes.end(),
                      [&](const PooledResourceNode* a, const PooledResourceNode* b) {
                          return CalculateActivationPriority(*a, playerPos, forward) >
                                 CalculateActivationPriority(*b, playerPos, forward);
                      });
        for (size_t i = 0; i < pool.inactiveNodes.size() && activated < maxActivationsPerFrame;) {
            PooledResourceNode* n = pool.inactiveNodes[i];
            // The two distances form a band in which a node keeps its state: with 50 to show and
            // 60 to hide, a node at 55 stays as it is, which stops flicker at the edge. This holds
            // only while the hiding distance is not the smaller one.
            if (n->distanceToPlayer <= pool.config.activationDistance &&
                static_cast<int>(pool.activeNodes.size()) < pool.config.maxActiveNodes) {
                ActivateNode(pool, n);  // leaves the list: the same index holds the next node
                ++activated;
            } else {
                ++i;
            }
        }
        // Runs backwards because DeactivateNode erases the entry: only entries already visited
        // shift down, so none is skipped.
        for (size_t i = pool.activeNodes.size(); i-- > 0 && deactivated < maxDeactivationsPerFrame;) {
            if (i >= pool.activeNodes.size()) continue;
            PooledResourceNode* n = pool.activeNodes[i];
            if (n->distanceToPlayer > pool.config.deactivationDistance) {
                DeactivateNode(pool, n);
                ++deactivated;  // a node being gathered stays shown but still used an attempt
            }
        }
    }
    if (showDebugLogs && (activated > 0 || deactivated > 0))
        engine::Log::Info(
            fmt::format("[ResourceNodeStreamingSystem] Activated: {}, Deactivated: {}", activated, deactivated));
}

// Expects a node from the inactive list. Enabling the object also runs its enable handler, through
// which a depleted node resumes its respawn timer.
void Streaming::ActivateNode(ResourceNodePool& pool, PooledResourceNode* node) {
    if (engine::Object* o = node->gameObject.Get()) o->SetActive(true);
    node->isActive = true;
    std::erase(pool.inactiveNodes, node);
    pool.activeNodes.push_back(node);
    if (showDebugLogs)
        engine::Log::Info(fmt::format("[ResourceNodeStreamingSystem] Activated {} at distance {:.1f}m",
                                      node->gameObject ? node->gameObject->name : "?", node->distanceToPlayer));
}

// A node being gathered is left untouched, because deactivating it would end its running routines.
// It stays in the active list, so later passes try it again.
void Streaming::DeactivateNode(ResourceNodePool& pool, PooledResourceNode* node) {
    if (ResourceNode* r = node->resourceNode.Get(); r && r->isGathering) return;
    if (engine::Object* o = node->gameObject.Get()) o->SetActive(false);
    node->isActive = false;
    std::erase(pool.activeNodes, node);
    pool.inactiveNodes.push_back(node);
    if (showDebugLogs)
        engine::Log::Info(fmt::format("[ResourceNodeStreamingSystem] Deactivated {} at distance {:.1f}m",
                                      node->gameObject ? node->gameObject->name : "?", node->distanceToPlayer));
}

// ---------------------------------------------------------------- statistics

const Streaming::ResourceNodePool* Streaming::pool(ResourceType type) const {
    // The result is null for a type that was never registered. The pointer lasts only until that
    // type is registered again, which erases the old pool.
    auto it = nodePools_.find(type);
    return it == nodePools_.end() ? nullptr : &it->second;
}

void Streaming::GetPoolStats(ResourceType type, int& total, int& active, int& inactive) const {
    // Cleared first, so an unregistered type reports zeros and not whatever the caller passed in.
    total = active = inactive = 0;
    if (const ResourceNodePool* p = pool(type)) {
        total = static_cast<int>(p->allNodes.size());
        active = static_cast<int>(p->activeNodes.size());
        inactive = static_cast<int>(p->inactiveNodes.size());
    }
}

int Streaming::GetTotalNodeCount() const {
    int total = 0;
    for (const auto& [type, p] : nodePools_) total += static_cast<int>(p.allNodes.size());
    return total;
}

// Joins the names of the set bits in ascending order: a mask of 9 has bits 0 and 3 set and gives
// those two layer names with a comma between them.
std::string Streaming::LayerMaskToString(engine::LayerMask mask) {
    std::string out;
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        if (mask.value & static_cast<int>(1u << layer))
            out += (out.empty() ? "" : ", ") + engine::LayerMask::LayerToName(layer);
    return out.empty() ? "None" : out;
}

// Draws random points in the area, drops each onto the ground and keeps those far enough from the
// ones already kept. The result can be shorter than asked for, or empty, so callers must use its
// size and not desiredCount.
std::vector<engine::Vector3> Streaming::GenerateSpawnPositions(const NodePoolConfig& config, int desiredCount) const {
    std::vector<engine::Vector3> found;
    // A zero mask selects no layer, so every ray would miss; this stops before the attempts are
    // spent.
    if (config.groundLayer.value == 0) {
        engine::Log::Error("[ResourceNodeStreamingSystem] Ground Layer is not set for " + config.poolName +
                           "! Please assign a ground layer in Inspector.");
        return found;
    }
    int attempts = 0, hits = 0, misses = 0;
    // Bounds the work when the area is too small or has little ground: for 20 positions at most
    // 200 rays are cast.
    const int maxAttempts = 10 * desiredCount;
    while (static_cast<int>(found.size()) < desiredCount && attempts < maxAttempts) {
        // The area is centred, so a centre of 100 and a size of 40 give 80 to 120. The y size
        // plays no part.
        const float x = config.spawnAreaCenter.x +
                        engine::Random::Range(-config.spawnAreaSize.x / 2.f, config.spawnAreaSize.x / 2.f);
        const float z = config.spawnAreaCenter.z +
                        engine::Random::Range(-config.spawnAreaSize.z / 2.f, config.spawnAreaSize.z / 2.f);
        engine::RaycastHit hit;
        ++attempts;
        // Starts groundCheckHeight above the centre and reaches equally far below it: with a
        // centre height of 10 and a check height of 50 the ray covers 60 down to -40. Ground
        // outside that span counts as a miss.
        if (!engine::Physics::Raycast(engine::Vector3(x, config.spawnAreaCenter.y + config.groundCheckHeight, z),
                                      engine::Vector3(0.f, -1.f, 0.f), hit, 2.f * config.groundCheckHeight,
                                      config.groundLayer.value)) {
            ++misses;
            continue;
        }
        ++hits;
        const engine::Vector3 candidate = hit.point + engine::Vector3(0.f, config.groundOffset, 0.f);
        // Spacing is measured in three dimensions and only against positions from this call, so
        // other pools are not considered. A gap of exactly the minimum is accepted.
        const bool crowded = std::any_of(found.begin(), found.end(), [&](const engine::Vector3& p) {
            return glm::distance(p, candidate) < config.minDistanceBetweenNodes;
        });
        if (!crowded) found.push_back(candidate);
    }
    // Printed even with debug logs off when more than half of the rays missed.
    if (showDebugLogs || misses > hits)
        engine::Log::Info(
            fmt::format("[ResourceNodeStreamingSystem] {}:\n  Generated: {}/{} positions\n  Attempts: {}\n"
                        "  Raycast Hits: {}\n  Raycast Misses: {}\n  Ground Layer: {}",
                        config.poolName, found.size(), desiredCount, attempts, hits, misses,
                        LayerMaskToString(config.groundLayer)));
    // Hits include points rejected for crowding, so a high hit rate here means the spacing is too
    // wide for the area, and a low one points to the layer or the check height.
    if (static_cast<int>(found.size()) < desiredCount)
        engine::Log::Warning(fmt::format(
            "[ResourceNodeStreamingSystem] Could only generate {}/{} positions for {}. Raycast hit rate: {}/{}. Check "
            "ground layer and spawn area settings!",
            found.size(), desiredCount, config.poolName, hits, attempts));
    return found;
}
