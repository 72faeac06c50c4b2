// The "talents" section of --dump: the balance, whether the window holds the game paused, and
// every bought talent with its level, as the talents window would tell it.
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/Time.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"

namespace ashgrove {
namespace {

void DumpTalents(std::ostream& out) {
    const TalentManager* manager = TalentManager::Instance.Get();
    if (!manager) return;
    const TalentPanelUI* window = TalentPanelUI::Instance.Get();
    out << fmt::format("talents: {} points, window {}, time scale {}", manager->GetAvailableTalentPoints(),
                       window && window->isPanelOpen ? "open" : "closed", engine::Time::timeScale);
    for (const TalentNode& node : manager->PlayerTalents())
        if (node.isUnlocked && node.talentData)
            out << fmt::format(", {} {}/{}", node.talentID, node.currentLevel, node.talentData->maxLevel);
    out << "\n";
}

}  // namespace

void RegisterTalentDump() { engine::Diagnostics::AddDumpSection("talents", DumpTalents); }

}  // namespace ashgrove
