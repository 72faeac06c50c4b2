#pragma once
// The talent manager: the unspent talent points and the current bonuses in percent that combat
// reads (0 while no talent is unlocked). The talent trees and the applying of their bonuses belong
// to the talent code.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

// The stats a talent can raise, in this order.
enum class StatType {
    MaxHealth,
    MaxMana,
    MaxStamina,
    HealthRegeneration,
    ManaRegeneration,
    StaminaRegeneration,
    AttackDamage,
    SpellPower,
    CriticalChance,
    CriticalDamage,
    Defense,
    DamageReduction,
    MovementSpeed,
    GoldFind,
    ExperienceGain,
    CooldownReduction,
};
inline constexpr int kStatTypeCount = 16;

class TalentManager : public engine::Component {
    ENGINE_COMPONENT(TalentManager)
public:
    static inline engine::Ref<TalentManager> Instance;

    int availableTalentPoints = 0;
    engine::Event<int> OnTalentPointsChanged;  // raised with the new balance

    float currentExperienceBonus = 0.f;  // added to kill experience
    float currentDamageReduction = 0.f;  // taken off enemy hits on the player
    float currentGoldFindBonus = 0.f;

    void Awake() override;
    void OnDestroy() override;

    int GetAvailableTalentPoints() const { return availableTalentPoints; }
    // Adds to the balance (a level-up gives 1), stores it and tells the listeners; also with 0.
    void AddTalentPoints(int amount);

    // The sum of that stat's bonuses over the unlocked talents; 0 while none is unlocked.
    float GetTotalStatBonus(StatType statType) const;

    void LoadTalentData();
    void SaveTalentData();

    // Per stat, the bonuses of the unlocked talents, summed when the talent bonuses are applied.
    std::array<float, kStatTypeCount> totalStatBonuses{};
};
