#pragma once
// One snapshot of the player's whole progress, assembled from the keys of the two stores and
// handed over as one JSON document (an object per record, the fields as keys in declaration order,
// lists as arrays, nested records as objects).
//
// Absent and empty are kept apart: an absent text or list is written as null and reads back absent;
// an empty list is written as [] and reads back empty. A key missing from a document leaves the
// field at its default; a value of the wrong kind makes the whole document unreadable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using SaveText = std::optional<std::string>;

struct InventorySlotData {
    SaveText itemName;
    int stackCount = 0;

    bool operator==(const InventorySlotData&) const = default;
};

struct PlayerStatsData {
    float CurrentHealth = 0.f;       // "OyuncuCani"
    float CurrentMana = 0.f;         // "OyuncuManasi"
    int CurrentLevel = 0;            // "OyuncuLeveli"
    int CurrentExperience = 0;       // "OyuncuTecrubesi"
    int Gold = 0;                    // "SkorInt"
    float DistanceTraveled = 0.f;    // "SeyahatEdilenMesafe"
    int HealthPotions = 0;           // "HealPotMiktari"
    int ManaPotions = 0;             // "ManaPotMiktari"
    int HealthLevel = 0;             // "CanLeveli"
    int ManaLevel = 0;               // "ManaLeveli"
    int StaminaLevel = 0;            // "StaminaLeveli"
    int HealthRegenLevel = 0;        // "CanYenilenmeLeveli"
    int ManaRegenLevel = 0;          // "ManaYenilenmeLeveli"
    int StaminaRegenLevel = 0;       // "StaminaYenilenmeLeveli"
    int DamageLevel = 0;             // "SaldiriHasariLeveli"
    int DefenseLevel = 0;            // "SavunmaLeveli"

    bool operator==(const PlayerStatsData&) const = default;
};

struct PlayerLocationData {
    float PosX = 0.f;  // "OyuncuKonumuX" ("_2" in "Realm2")
    float PosY = 0.f;
    float PosZ = 0.f;
    int CheckPointIndex = 0;  // "CheckPointColliderSirasi" ("_2")

    bool operator==(const PlayerLocationData&) const = default;
};

struct InventorySaveData {
    std::optional<std::vector<InventorySlotData>> Items;  // "ItemsInTheInventory"
    std::optional<std::vector<SaveText>> EquippedItems;    // "EquippedItems"

    bool operator==(const InventorySaveData&) const = default;
};

struct TalentNodeData {
    SaveText TalentID;
    int Level = 0;
    bool Unlocked = false;

    bool operator==(const TalentNodeData&) const = default;
};

struct TalentSaveData {
    int AvailablePoints = 0;
    std::optional<std::vector<TalentNodeData>> Nodes;

    bool operator==(const TalentSaveData&) const = default;
};

struct SkillSaveData {
    int HealingLevel = 0;       // "HealingLeveli"
    int ThunderStormLevel = 0;  // "ThunderStormLeveli"
    int FireFissureLevel = 0;   // "FireFissureLeveli"
    int IceArrowLevel = 0;      // "IceArrowLeveli"
    int MeteorLevel = 0;        // "MeteorLeveli"
    int FirePhoenixLevel = 0;   // "FirePhoenixLeveli"
    int FireSwordLevel = 0;     // "FireSwordLeveli"
    int MagicShieldLevel = 0;   // "MagicShieldLeveli"
    int FlameSprintLevel = 0;   // "FlameSprintLeveli"
    int MagicWingLevel = 0;     // "BuyuluKanatLeveli"

    bool operator==(const SkillSaveData&) const = default;
};

struct QuestStatusData {
    int QuestID = 0;
    SaveText Status;

    bool operator==(const QuestStatusData&) const = default;
};

struct QuestProgressData {
    int TrackedQuestID_Realm1 = 0;           // plain "TrackedQuestID"
    int TrackedQuestID_Realm2 = 0;           // plain "TrackedQuestID_2"
    bool MainQuestCompleted_Realm1 = false;  // plain "AnaGorevTamamlandiMi" is 1
    bool MainQuestCompleted_Realm2 = false;  // plain "AnaGorevTamamlandiMi_2" is 1
    bool AllQuestsCompleted_Realm1 = false;  // plain "tumGorevlerTamamlandiMi" is 1
    bool AllQuestsCompleted_Realm2 = false;  // plain "tumGorevlerTamamlandiMi_2" is 1
    int CompletedQuestCount = 0;             // progress "TamamlananGorevSayisi"
    bool DoubleRewardActive = false;         // plain "GorevOduluIkiKatinaCikarildiMi" is 1

    bool operator==(const QuestProgressData&) const = default;
};

struct AchievementData {
    int QuestAchievementLevel = 0;  // progress "GorevAchiSeviyesi"

    bool operator==(const AchievementData&) const = default;
};

struct SettingsData {
    SaveText Language;  // plain "DilSecenegi", "ENGLISH" when none is stored

    bool operator==(const SettingsData&) const = default;
};

struct PlayerSaveData {
    int SaveVersion = 0;
    SaveText PlayerName;
    bool HicOynamisMi = false;
    PlayerStatsData Stats;
    PlayerLocationData LocationRealm1;
    PlayerLocationData LocationRealm2;
    InventorySaveData Inventory;
    TalentSaveData Talents;
    SkillSaveData Skills;
    std::optional<std::vector<QuestStatusData>> QuestStatuses = std::vector<QuestStatusData>{};
    QuestProgressData QuestProgress;
    AchievementData Achievements;
    SettingsData Settings;

    bool operator==(const PlayerSaveData&) const = default;

    // The document text (compact).
    std::string ToJsonText() const;
    // Reads a document; false (logged, `out` left as it was) when it is not a readable record.
    static bool TryParse(const std::string& text, PlayerSaveData& out);
};

// Serializer hooks (ordered_json keeps the declaration order).
#define ASHGROVE_SAVE_RECORD_JSON(T)                        \
    void to_json(nlohmann::ordered_json& j, const T& v);    \
    void from_json(const nlohmann::ordered_json& j, T& v);
ASHGROVE_SAVE_RECORD_JSON(InventorySlotData)
ASHGROVE_SAVE_RECORD_JSON(PlayerStatsData)
ASHGROVE_SAVE_RECORD_JSON(PlayerLocationData)
ASHGROVE_SAVE_RECORD_JSON(InventorySaveData)
ASHGROVE_SAVE_RECORD_JSON(TalentNodeData)
ASHGROVE_SAVE_RECORD_JSON(TalentSaveData)
ASHGROVE_SAVE_RECORD_JSON(SkillSaveData)
ASHGROVE_SAVE_RECORD_JSON(QuestStatusData)
ASHGROVE_SAVE_RECORD_JSON(QuestProgressData)
ASHGROVE_SAVE_RECORD_JSON(AchievementData)
ASHGROVE_SAVE_RECORD_JSON(SettingsData)
ASHGROVE_SAVE_RECORD_JSON(PlayerSaveData)
#undef ASHGROVE_SAVE_RECORD_JSON
