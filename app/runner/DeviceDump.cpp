// The "notifications" part of --dump: the reminders waiting on the device, soonest first, as its
// notification shade would show them when they come due.
#include <algorithm>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "engine/services/Device.h"

namespace ashgrove {
namespace {

void DumpNotifications(std::ostream& out) {
    std::vector<engine::LocalNotification> waiting = engine::Device::ScheduledNotifications();
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    for (const auto& n : waiting)
        out << fmt::format("notification at {}: \"{}\" \"{}\"\n", n.fireTime.ToString(), n.title, n.text);
    // Once the game has its reminder channel, an empty shade is worth saying too.
    if (waiting.empty() && !engine::Device::Channels().empty()) out << "notifications: none waiting\n";
}

}  // namespace

void RegisterDeviceDump() { engine::Diagnostics::AddDumpSection("notifications", DumpNotifications); }

}  // namespace ashgrove
