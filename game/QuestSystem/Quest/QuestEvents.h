#pragma once
// The quest notices of the newer quest manager, static and raised from anywhere. What is here is
// what the enemies and spawners raise and hear; the quest manager's listeners belong to the quest
// code.
#include <string>
#include <vector>

#include "engine/core/Event.h"

enum class ObjectiveType { KillEnemy = 0, GatherItem = 1, ReachLocation = 2, TalkToNPC = 3 };

struct QuestObjective {
    ObjectiveType Type = ObjectiveType::KillEnemy;
    std::string TargetID;
};

struct QuestDefinition {
    std::vector<QuestObjective> Objectives;
};

class QuestEvents {
public:
    // (target id, amount, enemy name): once per kill.
    static inline engine::Event<const std::string&, int, const std::string&> OnEnemyKilled;
    static inline engine::Event<const QuestDefinition&> OnQuestAccepted;
};
