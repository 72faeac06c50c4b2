#pragma once
// The scene's single Inventory, found again by the gameplay hub after every scene load. What is
// here is what an enemy's hit reads at the moment it lands: the equipment totals, all zero (and
// the ability multiplier 1) while nothing is worn. Contents, equipment and their screens belong
// to the items subsystem.
#include "engine/core/Component.h"

class Inventory : public engine::Component {
    ENGINE_COMPONENT(Inventory)
public:
    float GetTotalDefense() const { return 0.f; }
    // The hero's melee damage: 10 + 0.5 per attack-stat level above 1 (10 alone without the stat
    // screen), plus the talent attack bonus and the equipment's damage bonus (none yet).
    float GetTotalAttackDamage() const;
    float GetTotalAbilityDamageMultiplier() const { return 1.f; }
    float GetBonusAbilityDamageFromEquipments() const { return 0.f; }
    float GetBonusCriticalChanceFromEquipments() const { return 0.f; }
    float GetBonusCriticalDamageFromEquipments() const { return 0.f; }
};
