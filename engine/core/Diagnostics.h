#pragma once
// Sections of the runner's --dump: what a player would see. Facilities and game systems add their
// own (the interface lists panels and texts; the player adds his position and stats).
#include <functional>
#include <ostream>
#include <string>

namespace engine::Diagnostics {
using DumpFn = std::function<void(std::ostream&)>;
void AddDumpSection(const std::string& name, DumpFn fn);
void RemoveDumpSection(const std::string& name);
void Dump(std::ostream& out);
}  // namespace engine::Diagnostics
