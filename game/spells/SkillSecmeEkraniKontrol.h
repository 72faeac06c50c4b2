#pragma once
// The spell book. What is here is what an enemy's hit reads of it: the magic shield's power per
// level and its current level. The book's screens, levels and upgrades belong to the spells' code.
#include <vector>

#include "engine/core/Component.h"

class SkillSecmeEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(SkillSecmeEkraniKontrol)
public:
    std::vector<float> magicShieldSkillPowerlari;  // by level - 1
    int MagicShieldLeveli = 1;

    // The shield's power at its level; 0 when the table has no entry for it.
    float MagicShieldPower() const;
};
