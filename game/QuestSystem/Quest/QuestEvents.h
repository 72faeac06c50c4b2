#pragma once
// The quest notices of the newer quest manager, static and raised from anywhere: the progress
// notices come from enemy deaths, gathered items, talks and reached places; the quest notices from
// the manager itself. Listeners join when their component is enabled and leave when it is
// disabled; raising an event without listeners does nothing.
#include <string>

#include "engine/core/Event.h"
#include "game/QuestSystem/Quest/QuestDefinition.h"

class QuestEvents {
public:
    // (target id, amount, enemy name): once per kill.
    static inline engine::Event<const std::string&, int, const std::string&> OnEnemyKilled;
    // (item id, amount)
    static inline engine::Event<const std::string&, int> OnItemGathered;
    // (target id); nothing in the game raises it yet.
    static inline engine::Event<const std::string&> OnNPCTalked;
    static inline engine::Event<const std::string&> OnLocationReached;
    static inline engine::Event<const QuestDefinition&> OnQuestCompleted;
    static inline engine::Event<const QuestDefinition&> OnQuestAccepted;
    static inline engine::Event<const QuestDefinition&> OnQuestProgressUpdated;
};
