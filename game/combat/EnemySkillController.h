#pragma once
// An enemy's skills beside its melee blow: an ordered list of slots, each naming a skill definition.
// The chase asks it every frame to use one on its target; a cast turns the enemy to the target,
// stands it still and plays the cast clip, whose effect event fires the skill (a projectile, a
// direct hit, a heal, a knockback or a black hole) and whose end event finishes it. A cast whose
// clip never calls back is ended by a safety timer, so the enemy never stays frozen. Every timer
// runs in game time.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/combat/EnemySkillData.h"

namespace engine {
class Animation;
class Collider;
class NavMeshAgent;
}  // namespace engine

class HasarVer;
class OyuncuUI;
class Saldir;

// One slot of an enemy's list, authored with the enemy:
//   {"skillData": "EnemySkills/Fireball", "castAnimationName": "Cast", "overrideStats": true, "overrideDamage": 30}
struct EnemySkillConfig {
    EnemySkillDataPtr skillData;
    std::string skillDataPath;  // where the definition was loaded from, for copies of the enemy
    std::string castAnimationName = "attack_skill";
    bool overrideStats = false;
    float overrideDamage = 20.f;
    float overrideCooldown = 5.f;
    float overrideSlowDuration = 3.f;
    float overrideSlowMultiplier = 0.5f;
    float overrideHealAmount = 50.f;
    float overrideKnockbackForce = 15.f;
};

template <>
struct engine::FieldCodec<EnemySkillConfig> {
    static void Read(const Json& j, EnemySkillConfig& v, LoadContext& ctx);
    static Json Write(const EnemySkillConfig& v);
};

class EnemySkillController : public engine::Component {
    ENGINE_COMPONENT(EnemySkillController)
public:
    std::vector<EnemySkillConfig> skills;
    engine::Ref<engine::Object> castPoint;
    // Seconds of cooldown left, per definition (assets live as long as the slots naming them).
    std::unordered_map<const EnemySkillData*, float> cooldownTimers;
    bool isCastingSkill = false;
    bool hasTriggeredEffectThisCast = false;
    int currentCastingSkill = -1;  // slot index, -1 none
    engine::Ref<engine::Object> currentTarget;
    float safetyFallbackTimer = 0.f;
    float globalSkillCooldownTimer = 0.f;
    engine::Ref<engine::Animation> anim;
    engine::Ref<HasarVer> hasarVer;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    std::array<engine::Collider*, 10> healTargetsBuffer{};
    double nextHealScanTime = 0.0;

    static constexpr float kKnockbackCastRange = 6.f;
    static constexpr float kKnockbackReach = 6.5f;
    static constexpr float kGlobalCooldown = 2.f;

    // Starts a cast on the first usable skill; true when one started.
    bool TryUseSkill(engine::Object* target);
    void StartSkillCast(int slot, engine::Object* target);
    // Animation events of the cast clip.
    void TriggerSkillEffect();
    void FinishSkillCast();
    bool CheckLineOfSight(engine::Object* target) const;

    // The damage a skill of base damage `d` deals to the player: defence and the talent reduction
    // lower it, never under 20 % of `d`; the magic shield and blocking do not.
    static float SkillHitDamage(float d, float defence, float talentReduction);
    // Lands that hit on the player, with his hurt feedback; the damage dealt (0 when he is dead).
    static float HitPlayerWithSkill(OyuncuUI& player, float d);
    // The point a skill aims at on a target: the centre of its first collider, else 1 m above it.
    static engine::Vector3 AimPoint(engine::Object& target);

    void Start() override;
    void Update() override;

private:
    void CacheComponents();
    float CooldownOf(const EnemySkillConfig& c) const;
    void EndCast();
    void DoKnockback(const EnemySkillConfig& c, engine::Object& target);
    void DoHeal(const EnemySkillConfig& c, engine::Object& target);
    void FireProjectile(const EnemySkillConfig& c, engine::Object& target, const engine::Vector3& start,
                        const engine::Vector3& direction);
    void DirectHit(const EnemySkillConfig& c, engine::Object& target);
    engine::Object* FindHealTarget(const EnemySkillConfig& c);
    engine::Ref<Saldir> saldir_;
    bool started_ = false;
};
