#include "game/QuestSystem/Quest/QuestSaveData.h"

#include <stdexcept>
#include <string>

#include "engine/core/JsonNumbers.h"

using Json = nlohmann::ordered_json;

namespace {
// A whole number of the record; one past an int's range (which a plain conversion would turn
// into anything) makes the record unreadable, as a value of the wrong kind does.
int WholeNumber(const Json& j, const char* what) {
    int v = 0;
    if (!engine::JsonToInt(j, v)) throw std::runtime_error(std::string(what) + " is not a whole number in range");
    return v;
}
}  // namespace

void to_json(Json& j, const QuestSaveData& d) {
    j = Json{
        {"QuestID", d.QuestID}, {"State", static_cast<int>(d.State)}, {"ObjectiveProgresses", d.ObjectiveProgresses}};
}

void from_json(const Json& j, QuestSaveData& d) {
    d = QuestSaveData{};
    j.at("QuestID").get_to(d.QuestID);
    if (j.contains("State")) d.State = static_cast<QuestState>(WholeNumber(j.at("State"), "State"));
    if (j.contains("ObjectiveProgresses")) {
        const Json& list = j.at("ObjectiveProgresses");
        if (!list.is_array()) throw std::runtime_error("ObjectiveProgresses is not a list");
        for (const Json& p : list) d.ObjectiveProgresses.push_back(WholeNumber(p, "an objective's progress"));
    }
}

void to_json(Json& j, const PlayerQuestDataWrapper& d) {
    j = Json{{"ActiveQuests", d.ActiveQuests}, {"CompletedQuestIDs", d.CompletedQuestIDs}};
}

void from_json(const Json& j, PlayerQuestDataWrapper& d) {
    d = PlayerQuestDataWrapper{};
    if (j.contains("ActiveQuests")) j.at("ActiveQuests").get_to(d.ActiveQuests);
    if (j.contains("CompletedQuestIDs")) j.at("CompletedQuestIDs").get_to(d.CompletedQuestIDs);
}
