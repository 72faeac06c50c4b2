#pragma once
// An enemy's projectile: a skill's missile or the ranged basic attack. It flies straight along the
// direction it was aimed with, hurts the player (through the skill hit formula) or a companion (in
// full) on contact, and explodes there, on anything solid, or when its life time ends; then it
// shrinks away and goes back to the effect pool it came from. Pooled instances are reused through
// `Initialize`, which restores everything an earlier flight changed.
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/combat/EnemySkillData.h"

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
    EnemySkillDataPtr skillData;  // none for a basic ranged attack
    float slowDuration = 0.f;
    float slowMultiplier = 1.f;
    bool isExploded = false;
    engine::Vector3 initialScale{1.f};
    bool hasInitialScale = false;

    // A skill's projectile; a custom value below 0 takes the definition's own.
    void Initialize(const EnemySkillDataPtr& data, engine::Object* owner, engine::Object* target, float lifeTime,
                    float customDamage, float customSlowDuration, float customSlowMultiplier);
    // The ranged basic attack.
    void Initialize(float speed, float damage, engine::Object* owner, engine::Object* target, float lifeTime,
                    const engine::Template& explosion);
    void Explode(const engine::Vector3& position);

    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Launch();
    engine::Routine Timeout(float seconds);
    engine::Routine ShrinkAndReturn();
    bool IsBlackHole() const;
    engine::RoutineHandle timeout_;
};
