#pragma once
// The newer quests' definitions: string-keyed quests with a list of objectives and a reward, authored
// as definition assets under Resources/Quests/ (kind "QuestDefinition") or made at run time by the
// quest generator. A definition names its prerequisites by asset path; they load with it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Register.h"
#include "engine/core/Math.h"

enum class ObjectiveType { KillEnemy = 0, GatherItem = 1, ReachLocation = 2, TalkToNPC = 3 };
ENGINE_ENUM_NAMES(ObjectiveType, "KillEnemy", "GatherItem", "ReachLocation", "TalkToNPC");

struct QuestObjective {
    ObjectiveType Type = ObjectiveType::KillEnemy;
    // Compared exactly (case included) with the id a progress notice carries.
    std::string TargetID;
    int RequiredAmount = 1;
    std::string Description;  // localization key of the objective's progress line
    std::string TargetScene = "Realm1";
    engine::Vector3 TargetPosition{0.f};
};

struct QuestReward {
    int GoldAmount = 0;
    int XPAmount = 0;
};

struct QuestDefinition {
    static constexpr const char* kKind = "QuestDefinition";

    std::string QuestID;  // non-empty and unique
    std::string Title;    // localization key of the quest's name
    std::string Description;
    std::vector<std::shared_ptr<const QuestDefinition>> PrerequisiteQuests;  // an entry may be missing
    std::string GorevVerenNPC;
    std::string TeslimEdilecekNPC;
    std::string TurnInScene = "Realm1";
    engine::Vector3 TurnInPosition{0.f};
    std::string GorevVerenAciklama;
    std::string GorevTamamlandiMesaj;
    std::vector<QuestObjective> Objectives;
    QuestReward Reward;
};

using QuestDefinitionPtr = std::shared_ptr<const QuestDefinition>;

void from_json(const nlohmann::ordered_json& j, QuestObjective& o);
void to_json(nlohmann::ordered_json& j, const QuestObjective& o);
void from_json(const nlohmann::ordered_json& j, QuestReward& r);
void to_json(nlohmann::ordered_json& j, const QuestReward& r);
// Prerequisites are asset paths (or whole records); one that names no asset is kept as a missing
// entry, and a chain of prerequisites that loops back is refused.
void from_json(const nlohmann::ordered_json& j, QuestDefinition& d);
void to_json(nlohmann::ordered_json& j, const QuestDefinition& d);

// A definition field of a component: an asset path ("Quests/...") or a record written in place.
template <>
struct engine::FieldCodec<QuestDefinitionPtr> {
    static void Read(const Json& j, QuestDefinitionPtr& v, LoadContext& ctx);
    static Json Write(const QuestDefinitionPtr& v);
};
