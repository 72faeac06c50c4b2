#include "game/QuestSystem/Quest/QuestSaveData.h"

using Json = nlohmann::ordered_json;

void to_json(Json& j, const QuestSaveData& d) {
    j = Json{
        {"QuestID", d.QuestID}, {"State", static_cast<int>(d.State)}, {"ObjectiveProgresses", d.ObjectiveProgresses}};
}

void from_json(const Json& j, QuestSaveData& d) {
    d = QuestSaveData{};
    j.at("QuestID").get_to(d.QuestID);
    d.State = static_cast<QuestState>(j.value("State", static_cast<int>(QuestState::Active)));
    if (j.contains("ObjectiveProgresses")) j.at("ObjectiveProgresses").get_to(d.ObjectiveProgresses);
}

void to_json(Json& j, const PlayerQuestDataWrapper& d) {
    j = Json{{"ActiveQuests", d.ActiveQuests}, {"CompletedQuestIDs", d.CompletedQuestIDs}};
}

void from_json(const Json& j, PlayerQuestDataWrapper& d) {
    d = PlayerQuestDataWrapper{};
    if (j.contains("ActiveQuests")) j.at("ActiveQuests").get_to(d.ActiveQuests);
    if (j.contains("CompletedQuestIDs")) j.at("CompletedQuestIDs").get_to(d.CompletedQuestIDs);
}
