#pragma once
// The registry of the player's six professions, on the gameplay hub's object (the hub adds it when
// missing; there is no static instance). Each `ProfessionData` turns experience into levels through
// its table of requirements; every grant goes through `AddExperience`, which raises the two static
// events synchronously (experience first, then one level-up with the final level).
//
// The rule a reader must not break: "ProfessionData" is written whenever a grant changes it (and on
// pause, focus loss and destroy), in the one JSON form `{"items": [...]}` with the record's fields in
// declaration order; loading copies only the level and the experience of the types the registry has.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/Inventory/ItemInfo.h"

enum class ProfessionCategory { Gathering = 0, Crafting = 1 };
ENGINE_ENUM_NAMES(ProfessionCategory, "Gathering", "Crafting");

enum class ExperienceCurveType { Exponential = 0, Linear = 1, Quadratic = 2 };
ENGINE_ENUM_NAMES(ExperienceCurveType, "Exponential", "Linear", "Quadratic");

// One profession's level, experience and requirement table.
struct ProfessionData {
    ProfessionType professionType = ProfessionType::Mining;
    ProfessionCategory category = ProfessionCategory::Gathering;
    std::string professionName;  // display name and localization key
    std::string description;
    std::string icon;  // sprite name
    int currentLevel = 1;
    int currentExperience = 0;  // towards the next level
    int maxLevel = 20;
    // Entry k: the experience from level k+1 to level k+2; past the end the last entry repeats.
    std::vector<int> levelExperienceTable;
    ExperienceCurveType curveType = ExperienceCurveType::Quadratic;
    int genBaseExp = 100;
    float genMultiplier = 50.f;
    int genTargetLevel = 20;

    // 0 below level 2; with an empty table genBaseExp × genMultiplier^(level − 2), whatever the curve.
    int GetExperienceRequiredForLevel(int level) const;
    int GetTotalExperienceRequiredForCurrentLevel() const { return GetExperienceRequiredForLevel(currentLevel + 1); }
    float GetExperienceProgress() const;
    bool CanLevelUp() const;
    bool TryLevelUp();
    // Adds (also at the maximum level) and levels up as far as the experience reaches.
    void AddExperience(int amount);
    // Rebuilds the table from the curve for levels 2 to genTargetLevel and sets maxLevel.
    void GenerateExperienceTable();
    int CalculateExpForLevel(int levelIndex) const;
};

void to_json(nlohmann::ordered_json& j, const ProfessionData& d);
void from_json(const nlohmann::ordered_json& j, ProfessionData& d);

class ProfessionManager : public engine::Component {
    ENGINE_COMPONENT(ProfessionManager)
public:
    static constexpr const char* PROFESSION_SAVE_KEY = "ProfessionData";

    std::vector<ProfessionData> professions;
    engine::AudioClipPtr defaultMiningHitSound;
    float defaultMiningSoundVolume = 1.f;

    // Every subscriber hears the grants of whichever manager exists.
    static inline engine::Event<ProfessionType, int> OnProfessionLevelUp;
    static inline engine::Event<ProfessionType, int> OnExperienceGained;

    ProfessionData* GetProfession(ProfessionType type);
    const ProfessionData* GetProfession(ProfessionType type) const;
    // Grants, saves, raises the events and shows the level-up text; nothing without an entry.
    void AddExperience(ProfessionType type, int amount);
    bool CanCraft(ProfessionType type, int requiredLevel) const;
    std::vector<ProfessionData*> GetGatheringProfessions();
    std::vector<ProfessionData*> GetCraftingProfessions();
    static ProfessionCategory GetProfessionCategory(ProfessionType type);
    static std::string GetProfessionName(ProfessionType type);
    static std::string GetProfessionDescription(ProfessionType type);
    void GenerateAllExperienceTables();
    // The localized text of a key, or the English literal when the table has no such key.
    static std::string Localized(const std::string& key, const std::string& fallback);
    void SaveProfessionData();
    void InitializeProfessions();
    void LoadProfessionData();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;
};
