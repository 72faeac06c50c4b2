/*
 * Keeps dump callbacks by name and runs them in name order. Adding a name again replaces its
 * callback, and one that throws a standard exception leaves a note while the others still run.
 */
#include "engine/core/Diagnostics.h"

#include <map>

#include "engine/core/Log.h"

namespace engine::Diagnostics {
namespace {
std::map<std::string, DumpFn>& Sections() {
    static std::map<std::string, DumpFn> s;
    return s;
}
}  // namespace

void AddDumpSection(const std::string& name, DumpFn fn) { Sections()[name] = std::move(fn); }
void RemoveDumpSection(const std::string& name) { Sections().erase(name); }

void Dump(std::ostream& out) {
    for (auto& [name, fn] : Sections()) {
        try {
            fn(out);
        } catch (const std::exception& e) {
            out << "(" << name << " failed: " << e.what() << ")\n";
        }
    }
}
}  // namespace engine::Diagnostics
