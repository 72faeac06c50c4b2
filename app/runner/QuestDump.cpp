// The "quests" section of --dump: what the quest journal and the givers would tell the player, read
// from the realm's quest table and from the newer quest manager.
#include <algorithm>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"

namespace ashgrove {
namespace {

void DumpQuests(std::ostream& out) {
    if (VeritabaniOnyukleyici::isDatabaseReady) {
        try {
            for (const DTOGorev& row : EntityGorev::OkuTumGorevler()) {
                if (row.GorevDurum == "1")
                    out << fmt::format("quest {} \"{}\" offered by {}\n", row.GorevID, row.GorevAdi, row.GorevVerenNPC);
                else if (row.GorevDurum == "3")
                    out << fmt::format("quest {} \"{}\" in progress ({})\n", row.GorevID, row.GorevAdi,
                                       row.GorevParametresi2);
                else if (row.GorevDurum == "4")
                    out << fmt::format("quest {} \"{}\" completed\n", row.GorevID, row.GorevAdi);
            }
        } catch (const std::exception& e) {
            out << "quests: unreadable (" << e.what() << ")\n";
        }
    }
    const NewQuestManager* m = NewQuestManager::Instance.Get();
    if (!m) return;
    for (const QuestSaveData& q : m->GetActiveQuests()) {
        std::string progress;
        for (int n : q.ObjectiveProgresses) progress += (progress.empty() ? "" : ", ") + std::to_string(n);
        out << fmt::format("newer quest {} {} ({})\n", q.QuestID,
                           q.State == QuestState::ReadyToTurnIn ? "ready to turn in" : "active", progress);
    }
    for (const QuestDefinitionPtr& q : m->questDatabaseOrder) {
        std::vector<QuestDefinitionPtr> offered = m->GetAvailableQuestsForNPC(q->GorevVerenNPC);
        if (std::find(offered.begin(), offered.end(), q) != offered.end())
            out << fmt::format("newer quest {} offered by {}\n", q->QuestID, q->GorevVerenNPC);
    }
    for (const std::string& id : m->currentSaveData.CompletedQuestIDs) out << "newer quest " << id << " completed\n";
}

}  // namespace

void RegisterQuestDump() { engine::Diagnostics::AddDumpSection("quests", DumpQuests); }
}  // namespace ashgrove
