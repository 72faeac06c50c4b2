/*
 * Carries quests from offer to reward: game events raise objective counters, a quest whose
 * counters are all full becomes ready to turn in, and CompleteQuest then pays it. Definitions are
 * held in a map for lookup by id and in a list that keeps their order. The player's progress lives
 * in a working list of active entries, which SaveData copies into the save wrapper before writing;
 * completed ids are kept in the wrapper itself. Event handlers all funnel into one routine that
 * updates counters, saves, notifies listeners and tests for completion, in that order.
 */
#include "game/QuestSystem/Quest/NewQuestManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/QuestSystem/Quest/SecureSaveManager.h"
#include "game/combat/CombatHooks.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

ENGINE_REGISTER(NewQuestManager) {
    t.Field("allQuests", &NewQuestManager::allQuests)
        .Field("autoLoadDataOnAwake", &NewQuestManager::autoLoadDataOnAwake)
        .Method("SaveData", &NewQuestManager::SaveData)
        .Method("LoadData", &NewQuestManager::LoadData)
        .Method("AcceptQuest", &NewQuestManager::AcceptQuest)
        .Method("CompleteQuest", &NewQuestManager::CompleteQuest)
        .Method("ResetAllQuestData", &NewQuestManager::ResetAllQuestData);
}

namespace {
// Null when there is no GameManager or it holds no player; callers test for that and skip whatever
// needs the player.
engine::Object* PlayerObject() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->oyuncu.Get() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

void NewQuestManager::Awake() {
    // An object that fails to claim the instance stops here, with an empty database and no save
    // loaded.
    if (!engine::ClaimInstance(Instance, this)) return;
    InitializeDatabase();
    if (autoLoadDataOnAwake) LoadData();
}

void NewQuestManager::OnEnable() {
    // Each subscription is tied to this object, and OnDisable removes all four by the same
    // pointer. An event added here needs its Remove there as well.
    QuestEvents::OnEnemyKilled.Add(this, &NewQuestManager::HandleEnemyKilled);
    QuestEvents::OnItemGathered.Add(this, &NewQuestManager::HandleItemGathered);
    QuestEvents::OnNPCTalked.Add(this, &NewQuestManager::HandleNPCTalked);
    QuestEvents::OnLocationReached.Add(this, &NewQuestManager::HandleLocationReached);
}

void NewQuestManager::OnDisable() {
    QuestEvents::OnEnemyKilled.Remove(this);
    QuestEvents::OnItemGathered.Remove(this);
    QuestEvents::OnNPCTalked.Remove(this);
    QuestEvents::OnLocationReached.Remove(this);
}

void NewQuestManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// ---------------------------------------------------------------- definitions and the save file

void NewQuestManager::InitializeDatabase() {
    for (const QuestDefinitionPtr& quest : allQuests) {
        // The first definition with a given id wins; null entries, empty ids and repeats are
        // passed over. Map and ordered list are filled together, so both hold the same quests and
        // the list contains no null.
        if (!quest || quest->QuestID.empty() || questDatabase.count(quest->QuestID)) continue;
        questDatabase[quest->QuestID] = quest;
        questDatabaseOrder.push_back(quest);
    }
}

// Adds a definition at run time under the same rules as InitializeDatabase: an id already known
// keeps its existing definition and the new one is dropped.
void NewQuestManager::InjectDynamicQuest(QuestDefinitionPtr quest) {
    if (!quest || quest->QuestID.empty() || questDatabase.count(quest->QuestID)) return;
    questDatabase[quest->QuestID] = quest;
    questDatabaseOrder.push_back(quest);
    // GetNextAvailableQuest walks allQuests, not the database, so a quest left out here would be
    // offered by its NPC yet never come up as the next one.
    if (std::find(allQuests.begin(), allQuests.end(), quest) == allQuests.end()) allQuests.push_back(quest);
}

// Replaces the state in memory with the stored one, so progress not yet saved is lost.
void NewQuestManager::LoadData() {
    currentSaveData = SecureSaveManager::LoadQuestData();
    activeQuestsProgress.clear();
    for (const QuestSaveData& entry : currentSaveData.ActiveQuests) {
        // Entries in other states stay out of the working list, and the next SaveData drops them
        // from the file too, because it overwrites the stored list with the working one.
        if (entry.State != QuestState::Active && entry.State != QuestState::ReadyToTurnIn) continue;
        // A repeated id never comes from the writer; the first entry wins.
        if (FindActive(entry.QuestID)) continue;
        activeQuestsProgress.push_back(entry);
    }
    engine::Log::Info(
        fmt::format("[NewQuestManager] Loaded {} active quests from encrypted save.", activeQuestsProgress.size()));
}

void NewQuestManager::SaveData() {
    // The working list is the authority: a change made only to the wrapper's ActiveQuests would be
    // overwritten here.
    currentSaveData.ActiveQuests = activeQuestsProgress;
    WriteSave(currentSaveData);
}

// A failed write is reported to the player but not to the caller, which carries on with its state
// in memory. The next successful save then writes that state in full.
void NewQuestManager::WriteSave(const PlayerQuestDataWrapper& data) {
    if (SecureSaveManager::SaveQuestData(data)) return;
    if (WarningUI* toast = WarningUI::Instance.Get()) {
        std::string text = VyLocalization::Get("UI_Warn_SaveFailed");
        // The mark is three characters long, hence the 3 in the replacement; a translation without
        // it is shown as it stands.
        if (size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, SecureSaveManager::SAVE_FILE_NAME);
        toast->ShowError(text);
    }
}

// ---------------------------------------------------------------- queries

const QuestSaveData* NewQuestManager::FindActive(const std::string& questID) const {
    // The returned pointer aims into the vector, so it's valid only until an entry is added or
    // erased. Look the id up again after anything that may do so.
    for (const QuestSaveData& q : activeQuestsProgress)
        if (q.QuestID == questID) return &q;
    return nullptr;
}

QuestSaveData* NewQuestManager::FindActive(const std::string& questID) {
    // Casting const away is legitimate because this overload runs only on a non-const manager,
    // whose entries are themselves non-const.
    return const_cast<QuestSaveData*>(static_cast<const NewQuestManager*>(this)->FindActive(questID));
}

bool NewQuestManager::IsCompleted(const std::string& questID) const {
    const auto& done = currentSaveData.CompletedQuestIDs;
    return std::find(done.begin(), done.end(), questID) != done.end();
}

// A prerequisite counts once it has been turned in; being ready to turn in is not enough. Null
// prerequisites are ignored, and a quest with none passes.
bool NewQuestManager::PrerequisitesMet(const QuestDefinition& quest) const {
    for (const QuestDefinitionPtr& p : quest.PrerequisiteQuests)
        if (p && !IsCompleted(p->QuestID)) return false;
    return true;
}

bool NewQuestManager::Offerable(const QuestDefinition& quest) const {
    return !FindActive(quest.QuestID) && !IsCompleted(quest.QuestID) && PrerequisitesMet(quest);
}

QuestDefinitionPtr NewQuestManager::GetQuestByID(const std::string& questID) const {
    auto it = questDatabase.find(questID);
    return it == questDatabase.end() ? nullptr : it->second;
}

std::vector<QuestDefinitionPtr> NewQuestManager::GetAvailableQuestsForNPC(const std::string& npcName) const {
    std::vector<QuestDefinitionPtr> out;
    // Results keep the order in which definitions were registered. The list holds no null, so the
    // pointer is used without a test.
    for (const QuestDefinitionPtr& quest : questDatabaseOrder)
        if (quest->GorevVerenNPC == npcName && Offerable(*quest)) out.push_back(quest);
    return out;
}

std::vector<QuestDefinitionPtr> NewQuestManager::GetReturnToQuestsForNPC(const std::string& npcName) const {
    std::vector<QuestDefinitionPtr> out;
    for (const QuestSaveData& entry : activeQuestsProgress) {
        if (entry.State != QuestState::ReadyToTurnIn) continue;
        // A saved entry may name a quest that has no definition now; it is skipped here but stays
        // in the working list.
        QuestDefinitionPtr quest = GetQuestByID(entry.QuestID);
        if (quest && quest->TeslimEdilecekNPC == npcName) out.push_back(quest);
    }
    return out;
}

QuestDefinitionPtr NewQuestManager::GetNextAvailableQuest() const {
    // This list comes straight from the configured field, so null entries and empty ids have to be
    // filtered again.
    for (const QuestDefinitionPtr& quest : allQuests)
        if (quest && !quest->QuestID.empty() && Offerable(*quest)) return quest;
    return nullptr;
}

// Yields one line per objective, such as "Wolves: 2/5" followed by "Pelts: 0/3", or a single
// talk-to line once the quest is ready. An inactive or undefined quest gives an empty string.
std::string NewQuestManager::GetQuestProgressString(const std::string& questID) const {
    const QuestSaveData* entry = FindActive(questID);
    QuestDefinitionPtr quest = GetQuestByID(questID);
    if (!entry || !quest) return "";
    if (entry->State == QuestState::ReadyToTurnIn) return VyLocalization::GetTalkTo(quest->TeslimEdilecekNPC);
    std::string text;
    for (size_t i = 0; i < quest->Objectives.size(); ++i) {
        const QuestObjective& o = quest->Objectives[i];
        // A saved entry may have fewer counters than the definition has objectives; the missing
        // ones read as zero.
        int progress = i < entry->ObjectiveProgresses.size() ? entry->ObjectiveProgresses[i] : 0;
        text += fmt::format("{}: {}/{}\n", VyLocalization::Get(o.Description), progress, o.RequiredAmount);
    }
    // Cuts the line feed left after the last objective. With no objectives there is nothing to
    // find, and the result is empty.
    size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// ---------------------------------------------------------------- accepting and progress

void NewQuestManager::AcceptQuest(const std::string& questID) {
    QuestDefinitionPtr quest = GetQuestByID(questID);
    if (!quest) {
        engine::Log::Error("[NewQuestManager] Cannot accept quest '" + questID +
                           "'. It doesn't exist in the static database.");
        return;
    }
    if (IsCompleted(questID) || FindActive(questID)) {
        engine::Log::Warning("[NewQuestManager] Quest '" + questID + "' is already active or completed.");
        return;
    }
    QuestSaveData entry(questID);
    // Counters match objectives by index, so reordering the objectives of a definition would
    // attach saved counts to the wrong ones.
    entry.ObjectiveProgresses.assign(quest->Objectives.size(), 0);
    activeQuestsProgress.push_back(std::move(entry));
    // Saving comes before the event, so listeners run when the new entry is already in the list
    // and the write has been attempted.
    SaveData();
    QuestEvents::OnQuestAccepted.Invoke(*quest);
}

void NewQuestManager::HandleEnemyKilled(const std::string& targetID, int amount, const std::string&) {
    ProcessObjectiveProgress(ObjectiveType::KillEnemy, targetID, amount);
}

void NewQuestManager::HandleItemGathered(const std::string& targetID, int amount) {
    ProcessObjectiveProgress(ObjectiveType::GatherItem, targetID, amount);
}

void NewQuestManager::HandleNPCTalked(const std::string& targetID) {
    ProcessObjectiveProgress(ObjectiveType::TalkToNPC, targetID, 1);
}

void NewQuestManager::HandleLocationReached(const std::string& targetID) {
    ProcessObjectiveProgress(ObjectiveType::ReachLocation, targetID, 1);
}

// Applies one game event to every active quest, and to each objective in it with the same type and
// target. One kill can therefore advance several quests at once.
void NewQuestManager::ProcessObjectiveProgress(ObjectiveType type, const std::string& targetID, int amount) {
    // A copy of the ids: a listener or a completion may change the active list during the walk.
    std::vector<std::string> ids;
    for (const QuestSaveData& q : activeQuestsProgress) ids.push_back(q.QuestID);
    for (const std::string& id : ids) {
        QuestDefinitionPtr quest = GetQuestByID(id);
        if (!quest) continue;
        bool changed = false;
        for (size_t i = 0; i < quest->Objectives.size(); ++i) {
            const QuestObjective& o = quest->Objectives[i];
            // Fetched anew for each objective, since a pointer kept from an earlier pass would
            // dangle if the list had changed; a quest that has left the list ends its walk.
            QuestSaveData* entry = FindActive(id);
            if (!entry) break;
            // A saved entry shorter than its definition (never written so) counts from zero.
            if (entry->ObjectiveProgresses.size() < quest->Objectives.size())
                entry->ObjectiveProgresses.resize(quest->Objectives.size(), 0);
            int& progress = entry->ObjectiveProgresses[i];
            // A full objective is skipped, so further kills or pickups cause no feedback, save or
            // event for it.
            if (o.Type != type || o.TargetID != targetID || progress >= o.RequiredAmount) continue;
            // Capped at the requirement: with 4 of 5 done and an amount of 3, min(7, 5) stores 5.
            progress = std::min(progress + amount, o.RequiredAmount);
            changed = true;
            if (type == ObjectiveType::KillEnemy)
                KillFeedback(progress, o.RequiredAmount);
            else if (type == ObjectiveType::GatherItem)
                GatherFeedback(progress, o.RequiredAmount);
        }
        // Save and event happen once per changed quest, however many of its objectives moved.
        if (!changed) continue;
        SaveData();
        QuestEvents::OnQuestProgressUpdated.Invoke(*quest);
        // Passed by id because the listeners just called may have removed the entry; the check
        // looks it up again and returns if it's gone.
        CheckQuestCompletion(id);
    }
}

void NewQuestManager::KillFeedback(int progress, int required) {
    engine::Object* player = PlayerObject();
    OyuncuGorevKontrol* quests = player ? player->GetComponent<OyuncuGorevKontrol>() : nullptr;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Text* banner = hud ? hud->DusmanKesildiText.Get() : nullptr;
    // The banner text is fetched only to confirm that it exists; the message itself goes through
    // the combat hook. If either piece is missing, no kill feedback appears.
    if (!quests || !banner) return;
    quests->dusmanKesildiGosterilsinMi = true;
    quests->sayacDusmanKesildi = 0.f;
    // With 3 of 5 kills the count is appended directly to the translated text, as in "Enemy
    // defeated(3/5)".
    combat_hooks::ShowKillBanner(fmt::format("{}({}/{})", VyLocalization::Get("Enemy defeated"), progress, required));
}

void NewQuestManager::GatherFeedback(int progress, int required) {
    engine::Object* player = PlayerObject();
    if (!player) return;
    if (OyuncuUI* stats = player->GetComponent<OyuncuUI>()) {
        // Nothing is drawn here: the flag and both amounts are left on the player's component.
        stats->gorevItemiToplandiYazisiGosterilsinMi = true;
        stats->gorevItemiToplananMiktar = progress;
        stats->gorevItemiGerekliMiktar = required;
        stats->keyToplananGorevItemi = "HideItemName";
    }
    // The pickup sound is the scene's sound holder's first clip; the holder comes with the pickups.
    if (!engine::Runtime::Get().FindWithTag("TiklamaDenetleyici"))
        engine::Log::Warning(
            "[NewQuestManager] HATA: Sahnede 'TiklamaDenetleyici' tagine sahip obje bulunamadığı için toplama sesi "
            "çalınamadı!");
}

void NewQuestManager::CheckQuestCompletion(const std::string& questID) {
    QuestDefinitionPtr quest = GetQuestByID(questID);
    QuestSaveData* entry = FindActive(questID);
    // An entry that is already ready returns here, so the state change, its save and its sound
    // happen once per quest.
    if (!quest || !entry || entry->State == QuestState::ReadyToTurnIn) return;
    for (size_t i = 0; i < quest->Objectives.size(); ++i) {
        int progress = i < entry->ObjectiveProgresses.size() ? entry->ObjectiveProgresses[i] : 0;
        // A single unfinished objective is enough to leave the quest active.
        if (progress < quest->Objectives[i].RequiredAmount) return;
    }
    // Set before saving, so the ready state is part of what gets written and survives a reload.
    entry->State = QuestState::ReadyToTurnIn;
    SaveData();
    engine::Log::Info("[NewQuestManager] Quest '" + quest->Title + "' is ready to turn in!");
    PlayQuestSound(true);
}

// The quest sound: clip 0 of the player's quest component on the audio source of its second child.
void NewQuestManager::PlayQuestSound(bool flat) {
    engine::Object* player = PlayerObject();
    OyuncuGorevKontrol* quests = player ? player->GetComponent<OyuncuGorevKontrol>() : nullptr;
    // These tests protect the accesses below: clip 0 needs a non-empty list, and GetChild(1) needs
    // at least two children. If one fails, the quest continues without sound.
    if (!quests || quests->sfxButonlar.empty() || !quests->sfxButonlar[0] || quests->transform().childCount() < 2)
        return;
    auto* source = quests->transform().GetChild(1)->gameObject()->GetComponent<engine::AudioSource>();
    if (!source) return;
    // Only a flat call touches the blend; otherwise the source keeps the value it has.
    if (flat) source->spatialBlend = 0.f;
    source->clip = nullptr;
    source->clip = quests->sfxButonlar[0];
    source->Play();
}

// ---------------------------------------------------------------- turning in

void NewQuestManager::CompleteQuest(const std::string& questID) {
    QuestDefinitionPtr quest = GetQuestByID(questID);
    if (!quest) return;
    const QuestSaveData* entry = FindActive(questID);
    // Paying a quest that is not ready (or twice) would hand out rewards nobody earned.
    if (!entry || entry->State != QuestState::ReadyToTurnIn) {
        engine::Log::Warning("[NewQuestManager] Quest '" + questID + "' is not ready to turn in.");
        return;
    }
    // Subtracting the start of the array turns the pointer into an index: an entry at data() + 2
    // erases begin() + 2. The pointer must not be used after this line.
    activeQuestsProgress.erase(activeQuestsProgress.begin() + (entry - activeQuestsProgress.data()));
    // Recorded before rewards and event, so a listener that asks already sees the quest as
    // completed, and quests depending on it can be offered. A nested call for the same id finds no
    // active entry and pays nothing.
    currentSaveData.CompletedQuestIDs.push_back(questID);
    GrantRewards(*quest);
    QuestEvents::OnQuestCompleted.Invoke(*quest);
    // Removal and completion are written together, after the listeners have run, so quest changes
    // they make in memory are included.
    SaveData();
    engine::Log::Info(
        fmt::format("[NewQuestManager] Quest Completed: {}. Granted {} Gold.", quest->Title, quest->Reward.GoldAmount));
}

// Pays gold and experience into the player's totals, then shows the result on screen and through
// the combat hook. It doesn't test the quest's state; CompleteQuest does that before calling.
void NewQuestManager::GrantRewards(const QuestDefinition& definition) {
    int gold = definition.Reward.GoldAmount;
    int experience = definition.Reward.XPAmount;
    GameManager* hub = GameManager::Instance.Get();
    if (hub && hub->GorevOduluIkiKatinaCikarildiMi) {
        // The doubling is spent on this quest: 100 gold and 50 experience become 200 and 100, and
        // every later step uses the raised amounts.
        hub->SpendDoubledQuestReward();
        gold *= 2;
        experience *= 2;
    }
    if (engine::Object* player = PlayerObject()) {
        if (OyuncuUI* stats = player->GetComponent<OyuncuUI>()) {
            stats->SkorInt += gold;
            stats->TecrubeInt += experience;
            // The new totals are stored, not the amounts added. They go to the progress store,
            // apart from the quest save file.
            engine::ProgressStore::SetInt("OyuncuTecrubesi", stats->TecrubeInt);
            engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
        }
        if (OyuncuGorevKontrol* quests = player->GetComponent<OyuncuGorevKontrol>()) {
            quests->gorevTamamlandiYazCrCalissinMi = true;
            PlayQuestSound(false);
        }
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Text* done = hud->gorevTamamlandiYazisi.Get())
            done->text = VyLocalization::Get("GorevTamamlandi") + "\n" + VyLocalization::Get(definition.Title);
    combat_hooks::OnQuestComplete(VyLocalization::Get(definition.Title), gold, experience);
    engine::Log::Info(fmt::format("[NewQuestManager] Rewards granted: {} gold, {} experience.", gold, experience));
}

// Forgets active and completed quests but keeps the definitions, so quests can be offered again
// from the start. Gold and experience already paid are left alone.
void NewQuestManager::ResetAllQuestData() {
    currentSaveData.ActiveQuests.clear();
    currentSaveData.CompletedQuestIDs.clear();
    // The working list has to be emptied along with the wrapper's, or the next SaveData would
    // write the old quests back.
    activeQuestsProgress.clear();
    WriteSave(currentSaveData);
    // The tracked quest's id is kept in another store, so clearing the quest file alone would
    // leave it behind.
    engine::PlainStore::SetString("TrackedNewQuestID", "");
    engine::Log::Info("<color=green>[NewQuestManager]</color> All quest data has been completely reset!");
}
