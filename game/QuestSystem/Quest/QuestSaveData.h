#pragma once
// The newer quests' progress as it is saved: the accepted quests with one count per objective, and
// the ids of the quests turned in, in order. The root record of "quest_data.sav".
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Stored as integers. Only Active (on acceptance) and ReadyToTurnIn (every objective full) are
// ever given; a completed quest is known by its id in CompletedQuestIDs.
enum class QuestState { NotStarted = 0, Active = 1, ReadyToTurnIn = 2, Completed = 3, Failed = 4 };

struct QuestSaveData {
    QuestSaveData() = default;
    explicit QuestSaveData(std::string questID) : QuestID(std::move(questID)) {}

    std::string QuestID;
    QuestState State = QuestState::Active;
    std::vector<int> ObjectiveProgresses;  // one per objective, in the definition's order

    bool operator==(const QuestSaveData&) const = default;
};

struct PlayerQuestDataWrapper {
    std::vector<QuestSaveData> ActiveQuests;
    std::vector<std::string> CompletedQuestIDs;

    bool operator==(const PlayerQuestDataWrapper&) const = default;
};

// Field names and order are the file's format. A record that lacks a list reads it as empty.
void to_json(nlohmann::ordered_json& j, const QuestSaveData& d);
void from_json(const nlohmann::ordered_json& j, QuestSaveData& d);
void to_json(nlohmann::ordered_json& j, const PlayerQuestDataWrapper& d);
void from_json(const nlohmann::ordered_json& j, PlayerQuestDataWrapper& d);
