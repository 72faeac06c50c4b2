#pragma once
// An enemy's skill slots. What is here is what the chase-and-attack step and the health component
// read of it: the slots, whether a cast is running, and the request to use a skill, which starts
// nothing until the skills themselves (definitions, casts and effects) are built.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class EnemySkillController : public engine::Component {
    ENGINE_COMPONENT(EnemySkillController)
public:
    struct EnemySkillConfig {
        std::string castAnimationName = "attack_skill";
    };

    std::vector<EnemySkillConfig> skills;
    bool isCastingSkill = false;

    // Starts a cast on the first usable skill; true when one started.
    bool TryUseSkill(engine::Object* target);
};
