/*
 * Turns a save record into compact JSON text and back. The field lists are macros expanded twice,
 * into Put calls for to_json and Take calls for from_json, so both directions share one set of
 * keys. ToJ and FromJ pick a branch by type at compile time and recurse through optionals and
 * lists; a nested record goes back through its own to_json or from_json. Reading errors travel up
 * as exceptions until TryParse catches them.
 */
#include "game/shell/PlayerSaveData.h"

#include <stdexcept>
#include <type_traits>

#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"

using Json = nlohmann::ordered_json;

namespace {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
Json ToJ(const T& v) {
    if constexpr (IsOptional<T>::value) {
        return v ? ToJ(*v) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        // Made an array explicitly: a default Json is null, so an empty list would otherwise be
        // written as null and read back as absent.
        Json a = Json::array();
        for (const auto& e : v) a.push_back(ToJ(e));
        return a;
    } else {
        // For a record, this conversion finds the to_json of its type, which comes back to ToJ for
        // each field.
        return Json(v);
    }
}

// Optionals and lists are built in a local value and moved into `out` at the end. Records are
// filled in place, field by field, so a failure can leave one partly read; TryParse allows for
// that.
template <class T>
void FromJ(const Json& j, T& out) {
    if constexpr (IsOptional<T>::value) {
        // Null is accepted only for an optional; any other type fails its kind check below.
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            FromJ(j, value);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) throw std::runtime_error("expected a list");
        T list;
        list.reserve(j.size());
        for (const auto& e : j) {
            // A fresh value per element, so a key missing from one record gets the default and not
            // the previous element's value.
            typename T::value_type value{};
            FromJ(e, value);
            list.push_back(std::move(value));
        }
        out = std::move(list);
    } else if constexpr (std::is_same_v<T, bool>) {
        // This branch has to come before the integral one, because bool is an integral type too. A
        // 1 in place of true is refused.
        if (!j.is_boolean()) throw std::runtime_error("expected true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number()) throw std::runtime_error("expected a number");
        if (!engine::JsonToInt(j, out)) throw std::runtime_error("a number out of range");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) throw std::runtime_error("expected a number");
        if (!engine::JsonToFloat(j, out)) throw std::runtime_error("a number out of range");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw std::runtime_error("expected a text");
        out = j.get<std::string>();
    } else {
        if (!j.is_object()) throw std::runtime_error("expected a record");
        from_json(j, out);
    }
}

template <class T>
void Put(Json& j, const char* key, const T& v) {
    j[key] = ToJ(v);
}

// A key the document lacks leaves the field as it was built.
template <class T>
void Take(const Json& j, const char* key, T& field) {
    if (auto it = j.find(key); it != j.end()) {
        try {
            // Each level puts its key in front of the message: a text stored as Gold inside Stats
            // is reported as "Stats: Gold: expected a number". List elements add no index.
            FromJ(*it, field);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(key) + ": " + e.what());
        }
    }
}
}  // namespace

// The member's name is also its JSON key. After a rename, older documents lack the new key and the
// field silently keeps its default. `j` and `v` are the parameters of the functions SAVE_RECORD
// defines.
#define SAVE_FIELD(f) Put(j, #f, v.f);
#define LOAD_FIELD(f) Take(j, #f, v.f);
// FIELDS is one of the lists below, which applies the macro it is given to every name. With
// LOCATION_FIELDS, to_json starts with Put(j, "PosX", v.PosX); and from_json with Take(j, "PosX",
// v.PosX);
#define SAVE_RECORD(T, FIELDS)                           \
    void to_json(Json& j, const T& v) {                  \
        j = Json::object();                              \
        FIELDS(SAVE_FIELD)                               \
    }                                                    \
    void from_json(const Json& j, T& v) { FIELDS(LOAD_FIELD) }

// A member added to a struct must be added to its list here as well; otherwise it is neither saved
// nor loaded, and the compiler says nothing.
#define INVENTORY_SLOT_FIELDS(X) X(itemName) X(stackCount)
#define STATS_FIELDS(X)                                                                                     \
    X(CurrentHealth) X(CurrentMana) X(CurrentLevel) X(CurrentExperience) X(Gold) X(DistanceTraveled)       \
    X(HealthPotions) X(ManaPotions) X(HealthLevel) X(ManaLevel) X(StaminaLevel) X(HealthRegenLevel)        \
    X(ManaRegenLevel) X(StaminaRegenLevel) X(DamageLevel) X(DefenseLevel)
#define LOCATION_FIELDS(X) X(PosX) X(PosY) X(PosZ) X(CheckPointIndex)
#define INVENTORY_FIELDS(X) X(Items) X(EquippedItems)
#define TALENT_NODE_FIELDS(X) X(TalentID) X(Level) X(Unlocked)
#define TALENT_FIELDS(X) X(AvailablePoints) X(Nodes)
#define SKILL_FIELDS(X)                                                                                     \
    X(HealingLevel) X(ThunderStormLevel) X(FireFissureLevel) X(IceArrowLevel) X(MeteorLevel)                \
    X(FirePhoenixLevel) X(FireSwordLevel) X(MagicShieldLevel) X(FlameSprintLevel) X(MagicWingLevel)
#define QUEST_STATUS_FIELDS(X) X(QuestID) X(Status)
#define QUEST_PROGRESS_FIELDS(X)                                                                            \
    X(TrackedQuestID_Realm1) X(TrackedQuestID_Realm2) X(MainQuestCompleted_Realm1)                          \
    X(MainQuestCompleted_Realm2) X(AllQuestsCompleted_Realm1) X(AllQuestsCompleted_Realm2)                  \
    X(CompletedQuestCount) X(DoubleRewardActive)
#define ACHIEVEMENT_FIELDS(X) X(QuestAchievementLevel)
#define SETTINGS_FIELDS(X) X(Language)
#define PLAYER_SAVE_FIELDS(X)                                                                               \
    X(SaveVersion) X(PlayerName) X(HicOynamisMi) X(Stats) X(LocationRealm1) X(LocationRealm2) X(Inventory) \
    X(Talents) X(Skills) X(QuestStatuses) X(QuestProgress) X(Achievements) X(Settings)

SAVE_RECORD(InventorySlotData, INVENTORY_SLOT_FIELDS)
SAVE_RECORD(PlayerStatsData, STATS_FIELDS)
SAVE_RECORD(PlayerLocationData, LOCATION_FIELDS)
SAVE_RECORD(InventorySaveData, INVENTORY_FIELDS)
SAVE_RECORD(TalentNodeData, TALENT_NODE_FIELDS)
SAVE_RECORD(TalentSaveData, TALENT_FIELDS)
SAVE_RECORD(SkillSaveData, SKILL_FIELDS)
SAVE_RECORD(QuestStatusData, QUEST_STATUS_FIELDS)
SAVE_RECORD(QuestProgressData, QUEST_PROGRESS_FIELDS)
SAVE_RECORD(AchievementData, ACHIEVEMENT_FIELDS)
SAVE_RECORD(SettingsData, SETTINGS_FIELDS)
SAVE_RECORD(PlayerSaveData, PLAYER_SAVE_FIELDS)

std::string PlayerSaveData::ToJsonText() const {
    Json j;
    to_json(j, *this);
    // Every text in the record must be valid UTF-8, since dump throws on other bytes.
    return j.dump();
}

bool PlayerSaveData::TryParse(const std::string& text, PlayerSaveData& out) {
    try {
        Json j = Json::parse(text);
        // Read into a local record first, because a failure halfway may already have filled some
        // fields; `out` is touched only after everything was read.
        PlayerSaveData record;
        // Called through FromJ for its object check. Given a top-level [] or 5, from_json alone
        // would find no keys and pass off the defaults as a loaded save.
        FromJ(j, record);
        out = std::move(record);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[PlayerSaveData] Not a readable save record: ") + e.what());
        return false;
    }
}
