#pragma once
// A flying spell missile (the ice arrow). Once aimed it flies by itself at a constant speed,
// looking one physics step ahead with a sphere cast, and explodes on the first contact that
// counts (an enemy, a wall, the ground), when an enemy's receiver tells it to, or when its
// lifetime runs out. The explosion shows the impact effect, gives every enemy within the area
// radius one ice-arrow impact, stops the missile and switches it off 1.5 s later, ready to fly
// again. The player, his sword, other ice arrows and triggers that are not enemies never stop it.
//
// The effect pools, the collider buffer and the receiver cache are shared by all missiles and
// used inside one call at a time.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine
class SkillHasarVer;

class MysticProjectileScript : public engine::Component {
    ENGINE_COMPONENT(MysticProjectileScript)
public:
    engine::Template impactParticle, muzzleParticle, projectileParticle;
    float colliderRadius = 1.f;   // the look-ahead's radius without a sphere collider
    float collideOffset = 0.15f;  // off the surface at a look-ahead hit
    float projectileSpeed = 25.f;
    float maxLifetime = 5.f;
    int hitLayerMask = engine::Physics::AllLayers;
    float aoeRadius = 4.f;  // 0 or less: no area impact

    // Aims the missile and sets it moving along the direction at its speed.
    void SetDirection(const engine::Vector3& direction);
    // Explodes at the point (no rotation) unless it has exploded already.
    void Explode(const engine::Vector3& impactPosition);
    bool IsEnemy(engine::Collider* collider);
    bool ShouldIgnore(engine::Collider* collider);

    bool exploded() const { return _destroyed; }
    float flightTime() const { return _destroyTimer; }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Class-wide: an inactive instance of the template placed and switched on, or a new one.
    static engine::Object* GetFromEffectPool(const engine::Template& effect, const engine::Vector3& position,
                                             const engine::Quaternion& rotation);

private:
    void ExplodeMissile(const engine::Vector3& position, const engine::Quaternion& rotation);
    void AreaImpact(const engine::Vector3& center);
    static SkillHasarVer* ReceiverOf(engine::Collider* collider, bool searchRootChildren);
    void SetCollidersEnabled(bool on);

    engine::Ref<engine::Rigidbody> _rb;
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::SphereCollider> _sphereCollider;
    std::vector<engine::Ref<engine::Collider>> _cachedColliders;
    engine::Ref<engine::Object> _projectileParticleInstance;
    float _destroyTimer = 0.f;
    bool _destroyed = false;
};
