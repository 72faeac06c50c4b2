#pragma once
// An enemy's projectile. What is here is the set-up the ranged basic attack gives it and its
// straight flight until its lifetime ends; the hit on the player, the explosion and the skill
// variants belong to the enemy skills' code.
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class EnemyProjectile : public engine::Component {
    ENGINE_COMPONENT(EnemyProjectile)
public:
    float speed = 0.f;
    float damage = 0.f;
    float lifeTime = 5.f;
    engine::Ref<engine::Object> owner;
    engine::Vector3 direction{0.f};
    engine::Ref<engine::Object> target;
    engine::Template explosionPrefab;
    bool isExploded = false;

    void Initialize(float speed, float damage, engine::Object* owner, engine::Object* target, float lifeTime,
                    const engine::Template& explosion, const engine::Vector3& direction);
    void Update() override;

private:
    float age_ = 0.f;
};
