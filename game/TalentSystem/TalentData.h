#pragma once
// The talent definitions: what a stat effect, a talent and a tree are, as authored under
// content/Resources/Talents/ (one asset per talent, one per tree listing its talents by path), and
// the player's state of one talent (`TalentNode`). Content is checked when it loads: an unknown
// field or a missing talent asset is an error naming the file.
//
// A talent's effect grows linearly with its level; every level costs the same points.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Register.h"
#include "engine/core/Math.h"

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
ENGINE_ENUM_NAMES(StatType, "MaxHealth", "MaxMana", "MaxStamina", "HealthRegeneration", "ManaRegeneration",
                  "StaminaRegeneration", "AttackDamage", "SpellPower", "CriticalChance", "CriticalDamage", "Defense",
                  "DamageReduction", "MovementSpeed", "GoldFind", "ExperienceGain", "CooldownReduction");
// The enumeration's own name of a stat, its number for a value outside it.
std::string StatTypeName(StatType statType);

enum class TalentType { Passive, Active };
ENGINE_ENUM_NAMES(TalentType, "Passive", "Active");
enum class TalentTreeType { Aggressive, Defensive, Survival, Utility };
ENGINE_ENUM_NAMES(TalentTreeType, "Aggressive", "Defensive", "Survival", "Utility");

struct TalentStatEffect {
    StatType statType = StatType::MaxHealth;
    bool isPercentage = false;  // display only: the window writes "%" after the value
    float baseValue = 10.f;     // at level 1
    float valuePerLevel = 5.f;  // for every level above 1

    float GetValueAtLevel(int level) const {
        return level <= 0 ? 0.f : baseValue + valuePerLevel * static_cast<float>(level - 1);
    }
};

struct TalentData {
    static constexpr const char* kKind = "TalentData";

    std::string talentID;  // unique across all trees; part of the talent's store keys
    std::string talentName;
    std::string description;
    std::string icon;  // sprite path
    TalentType talentType = TalentType::Passive;
    TalentTreeType treeType = TalentTreeType::Aggressive;
    int maxLevel = 5;
    int tier = 1;  // row in its tree, from 1
    std::vector<std::string> requiredTalentIDs;
    int baseTalentPointCost = 1;  // the same for every level
    std::vector<TalentStatEffect> statEffects;
    // Authored for active talents; the talent system grants no ability.
    bool grantsActiveAbility = false;
    std::string abilityID;
    float abilityCooldown = 10.f;
    float abilityManaCost = 20.f;

    // The value at that level of the first effect on the stat; 0 without one.
    float GetStatBonusAtLevel(StatType statType, int level) const;
    // Every prerequisite is a key of the map (true without prerequisites).
    template <class Map>
    bool CanUnlock(const Map& unlockedTalents) const {
        for (const std::string& id : requiredTalentIDs)
            if (unlockedTalents.find(id) == unlockedTalents.end()) return false;
        return true;
    }
};
using TalentDataPtr = std::shared_ptr<const TalentData>;

struct TalentTree {
    static constexpr const char* kKind = "TalentTree";

    TalentTreeType treeType = TalentTreeType::Aggressive;
    std::string treeName;
    std::string description;
    std::string treeIcon;  // sprite path
    engine::Color treeColor{1.f, 1.f, 1.f, 1.f};
    std::vector<TalentDataPtr> talents;  // authored order; an entry may be missing (null)

    std::vector<TalentDataPtr> GetTalentsInTier(int tier) const;
    int GetMaxTier() const;  // never below 1
    TalentDataPtr GetTalentByID(const std::string& id) const;
};
using TalentTreePtr = std::shared_ptr<const TalentTree>;

// The player's state of one talent. The manager keeps "unlocked" and "level at least 1" together;
// loading takes the stored pair as it comes.
struct TalentNode {
    std::string talentID;
    int currentLevel = 0;
    bool isUnlocked = false;
    TalentDataPtr talentData;

    bool IsMaxLevel() const { return talentData && currentLevel >= talentData->maxLevel; }
    // A locked node becomes unlocked at level 1, an unlocked one gains a level; false at the maximum.
    bool Upgrade();
    float GetStatBonus(StatType statType) const {
        return isUnlocked && talentData ? talentData->GetStatBonusAtLevel(statType, currentLevel) : 0.f;
    }
};

void from_json(const nlohmann::ordered_json& j, TalentStatEffect& e);
void to_json(nlohmann::ordered_json& j, const TalentStatEffect& e);
void from_json(const nlohmann::ordered_json& j, TalentData& d);
void from_json(const nlohmann::ordered_json& j, TalentTree& t);

// A tree field of a component: an asset path ("@Talents/Trees/Aggressive"), or null.
template <>
struct engine::FieldCodec<TalentTreePtr> {
    static void Read(const Json& j, TalentTreePtr& v, LoadContext& ctx);
    static Json Write(const TalentTreePtr& v);
};
