#pragma once
// The newer quests: string-keyed definitions, the progress of the accepted ones and the ids of those
// turned in. Progress comes from the QuestEvents notices while the manager is enabled; a quest whose
// objectives are all full is ready to turn in, and only such a quest can be completed and paid.
// Every change is written to the quest save file at once, so progress survives a restart.
//
// One manager runs per scene (Instance); a second copy destroys itself.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/QuestSystem/Quest/QuestDefinition.h"
#include "game/QuestSystem/Quest/QuestSaveData.h"

class NewQuestManager : public engine::Component {
    ENGINE_COMPONENT(NewQuestManager)
public:
    static inline engine::Ref<NewQuestManager> Instance;

    std::vector<QuestDefinitionPtr> allQuests;  // authored with the scene; injected quests join
    bool autoLoadDataOnAwake = true;
    PlayerQuestDataWrapper currentSaveData;
    // Every known definition once, by id; questDatabaseOrder keeps the order they were added in.
    std::unordered_map<std::string, QuestDefinitionPtr> questDatabase;
    std::vector<QuestDefinitionPtr> questDatabaseOrder;
    // The accepted quests not yet turned in (Active or ReadyToTurnIn), in the order accepted.
    std::vector<QuestSaveData> activeQuestsProgress;

    void InitializeDatabase();
    void LoadData();
    void SaveData();
    void InjectDynamicQuest(QuestDefinitionPtr quest);
    void AcceptQuest(const std::string& questID);
    std::vector<QuestDefinitionPtr> GetAvailableQuestsForNPC(const std::string& npcName) const;
    std::vector<QuestDefinitionPtr> GetReturnToQuestsForNPC(const std::string& npcName) const;
    QuestDefinitionPtr GetNextAvailableQuest() const;
    QuestDefinitionPtr GetQuestByID(const std::string& questID) const;
    std::vector<QuestSaveData> GetActiveQuests() const { return activeQuestsProgress; }
    bool IsQuestActive(const std::string& questID) const { return FindActive(questID) != nullptr; }
    std::string GetQuestProgressString(const std::string& questID) const;

    void HandleEnemyKilled(const std::string& targetID, int amount, const std::string& mobAdi);
    void HandleItemGathered(const std::string& targetID, int amount);
    void HandleNPCTalked(const std::string& targetID);
    void HandleLocationReached(const std::string& targetID);
    void ProcessObjectiveProgress(ObjectiveType type, const std::string& targetID, int amount);
    void CheckQuestCompletion(const std::string& questID);
    // Turns in a quest that is ready to turn in; any other id is refused (logged) and pays nothing.
    void CompleteQuest(const std::string& questID);
    void GrantRewards(const QuestDefinition& definition);
    void ResetAllQuestData();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const QuestSaveData* FindActive(const std::string& questID) const;
    QuestSaveData* FindActive(const std::string& questID);
    bool IsCompleted(const std::string& questID) const;
    bool PrerequisitesMet(const QuestDefinition& quest) const;
    bool Offerable(const QuestDefinition& quest) const;
    void KillFeedback(int progress, int required);
    void GatherFeedback(int progress, int required);
    void PlayQuestSound(bool flat);
    void WriteSave(const PlayerQuestDataWrapper& data);
};
