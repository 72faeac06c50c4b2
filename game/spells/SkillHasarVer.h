#pragma once
// An enemy's spell-damage receiver. What is here is what the enemy's chase reads of it: whether
// the enemy is frozen in ice. The spell damage itself belongs to the spells' code.
#include "engine/core/Component.h"

class SkillHasarVer : public engine::Component {
    ENGINE_COMPONENT(SkillHasarVer)
public:
    bool buzIcindeHapsolduMu = false;  // frozen: the enemy neither chases nor strikes
};
