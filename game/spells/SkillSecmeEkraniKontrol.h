#pragma once
// The spell book. What is here is what the hits read of it: the magic shield's and the fire
// sword's power per level and their current levels. The book's screens, levels and upgrades
// belong to the spells' code.
#include <vector>

#include "engine/core/Component.h"

class SkillSecmeEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(SkillSecmeEkraniKontrol)
public:
    std::vector<float> magicShieldSkillPowerlari;  // by level - 1
    int MagicShieldLeveli = 1;
    std::vector<float> fireSwordSkillPowerlari;  // the weapon enchant's bonus damage, by level - 1
    int FireSwordLeveli = 1;

    // The shield's power at its level; 0 when the table has no entry for it.
    float MagicShieldPower() const;
    // The fire sword's power at its level; 0 when the table has no entry for it.
    float FireSwordPower() const;
};
