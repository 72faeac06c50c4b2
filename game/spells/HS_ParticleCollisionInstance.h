#pragma once
// On an effect whose particles collide with the world (the meteor): at every particle collision it
// places pooled collision effects at the collision point and, with its area damage on, gives every
// enemy within its radius one meteor hit per collision event.
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

class SkillHasarVer;

class HS_ParticleCollisionInstance : public engine::Component {
    ENGINE_COMPONENT(HS_ParticleCollisionInstance)
public:
    std::vector<engine::Template> EffectsOnCollision;
    float DestroyTimeDelay = 5.f;
    bool UseWorldSpacePosition = false;
    float Offset = 0.f;
    engine::Vector3 rotationOffset{0.f};
    bool useOnlyRotationOffset = true;
    bool UseFirePointRotation = false;
    bool alignToSurfaceNormal = true;
    bool DestoyMainEffect = false;
    int PrewarmCount = 10;
    bool applyMeteorDamageToEnemies = true;
    float aoeDamageRadius = 3.f;
    int aoeLayerMask = engine::Physics::AllLayers;

    // The effect's particles met `other`: its collision events place effects and deal damage.
    void OnParticleCollision(engine::Object& other);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Instance {
        engine::Ref<engine::Object> object;
        std::vector<engine::Ref<engine::ParticleSystem>> particles;
    };
    engine::Object* Take(size_t templateIndex, const engine::Vector3& position);
    Instance Make(size_t templateIndex, const engine::Vector3& position);
    void AreaDamage(const engine::Vector3& point);

    engine::Ref<engine::ParticleSystem> part;
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
    std::vector<std::vector<Instance>> effectPools;  // by template index
    std::unordered_map<uint64_t, engine::Ref<SkillHasarVer>> enemyDamageCache;
    std::unordered_set<uint64_t> noReceiver;
    std::array<engine::Collider*, 50> overlapColliderBuffer{};
    std::unordered_set<uint64_t> damagedEnemiesThisBlast;
};
