// The "tutorial" section of --dump: the step shown (or the wait before the next one), the time scale
// it runs at, and the tutorial's analytics events so far, in order.
#include <ostream>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "game/Tutorial/TutorialManager.h"

namespace ashgrove {
namespace {

void DumpTutorial(std::ostream& out) {
    const TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager) return;
    std::string state = manager->IsTutorialActive() ? "step " + manager->CurrentStepID() : "no step";
    if (manager->isTransitioning()) state += ", waiting for the next";
    out << fmt::format("tutorial: {}, time scale {}\n", state, engine::Time::timeScale);
    std::string events;
    for (const engine::AnalyticsRecord& r : engine::Analytics::Records()) {
        if (r.kind != "event" || r.name.rfind("tutorial_", 0) != 0) continue;
        events += events.empty() ? "" : ", ";
        events += r.name;
        for (const engine::AnalyticsParameter& p : r.parameters)
            if (const auto* text = std::get_if<std::string>(&p.value)) events += " " + *text;
    }
    if (!events.empty()) out << "tutorial events: " << events << "\n";
}

}  // namespace

void RegisterTutorialDump() { engine::Diagnostics::AddDumpSection("tutorial", DumpTutorial); }

}  // namespace ashgrove
