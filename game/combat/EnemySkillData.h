#pragma once
// An authored enemy skill: what kind it is, when and how far it may be used, what it deals and
// which templates it shows. A definition asset under Resources/ ("EnemySkills/Fireball"), shared by
// every enemy whose slots name it; nothing changes it at run time.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"

struct EnemySkillData {
    static constexpr const char* kKind = "EnemySkillData";
    enum class SkillType { Damage, Slow, Heal, Knockback, BlackHole };

    std::string skillName = "New Skill";
    SkillType skillType = SkillType::Damage;
    float cooldown = 5.f;
    float castRange = 15.f;
    bool requiresLineOfSight = true;
    float damage = 20.f;
    engine::Template projectilePrefab;
    float projectileSpeed = 20.f;
    engine::Template explosionPrefab;
    engine::Template muzzlePrefab;
    float slowDuration = 3.f;
    float slowMultiplier = 0.5f;
    float healAmount = 50.f;
    float knockbackForce = 15.f;
    float blackHoleDuration = 5.f;
    float blackHolePullForce = 10.f;
    float blackHoleRadius = 8.f;
};

// Unknown or mistyped fields are errors naming the field; a template that does not exist is one too.
void from_json(const nlohmann::ordered_json& j, EnemySkillData& d);

using EnemySkillDataPtr = std::shared_ptr<const EnemySkillData>;
