// The "quests" section of --dump: what the quest journal and the givers would tell the player, read
// from the realm's quest table and from the newer quest manager, and where the guidance points him.
#include <algorithm>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/Object.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/world/MapMarker2.h"

namespace ashgrove {
namespace {

// The object the guidance leads to and the beacon over the target (parked below -500 m: none).
void DumpGuidance(std::ostream& out) {
    const GameManager* hub = GameManager::Instance.Get();
    const engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    const OyuncuGorevKontrol* quests = player ? player->GetComponent<OyuncuGorevKontrol>() : nullptr;
    // Without a hero, or a quest component on him, the whole line is left out; "none" is kept for
    // a hero who has no target. From here on hub is non-null as well, since quests was reached
    // through it.
    if (!quests) return;
    const engine::Object* target = quests->DynamicTargetTransform.Get();
    out << "quest target: " << (target ? target->name : std::string("none"));
    const engine::Object* beacon = hub->HolyShine.Get();
    // A height of exactly -500 still counts as parked.
    if (beacon && beacon->transform().position().y > -500.f) {
        const engine::Vector3 b = beacon->transform().position();
        const MapMarker2* marker = quests->holyShineMapMarker2.Get();
        out << fmt::format(", beacon at ({:.1f}, {:.1f}, {:.1f}){}", b.x, b.y, b.z,
                           marker && !marker->markerGizlensinMi ? " on the minimap" : "");
    }
    out << "\n";
}

// Reports the guidance first, then the realm's quest table, then the newer manager. The two quest
// sources are independent, so one being absent does not silence the other.
void DumpQuests(std::ostream& out) {
    DumpGuidance(out);
    // Until the database is ready the table is passed over without a message.
    if (VeritabaniOnyukleyici::isDatabaseReady) {
        // A read that throws becomes one line of output, and the newer quests still follow.
        try {
            // The status is text, not a number. Rows with a status other than "1", "3" or "4"
            // print nothing.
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
        // One count per objective, in the order saved: counts of 2 and 0 print as "(2, 0)".
        std::string progress;
        for (int n : q.ObjectiveProgresses) progress += (progress.empty() ? "" : ", ") + std::to_string(n);
        out << fmt::format("newer quest {} {} ({})\n", q.QuestID,
                           q.State == QuestState::ReadyToTurnIn ? "ready to turn in" : "active", progress);
    }
    // What is on offer is asked per giver, yet the lines should follow the database order. So each
    // quest is looked up among those its own giver offers now, and is printed only if found there.
    for (const QuestDefinitionPtr& q : m->questDatabaseOrder) {
        std::vector<QuestDefinitionPtr> offered = m->GetAvailableQuestsForNPC(q->GorevVerenNPC);
        if (std::find(offered.begin(), offered.end(), q) != offered.end())
            out << fmt::format("newer quest {} offered by {}\n", q->QuestID, q->GorevVerenNPC);
    }
    // Completed quests are listed from the save data by id, so no definition is needed to show
    // them.
    for (const std::string& id : m->currentSaveData.CompletedQuestIDs) out << "newer quest " << id << " completed\n";
}

}  // namespace

void RegisterQuestDump() { engine::Diagnostics::AddDumpSection("quests", DumpQuests); }
}  // namespace ashgrove
