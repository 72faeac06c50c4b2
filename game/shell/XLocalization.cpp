/*
 * Looks keys up in a table of its own, falling back to the key, and remembers the objects that
 * asked.
 */
#include "game/shell/XLocalization.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {
struct State {
    std::unordered_map<std::string, std::string> table;
    bool loaded = false;
    std::vector<engine::Ref<engine::Object>> owners;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void XLocalization::EnsureResetHook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::Runtime::onBeforeReset.Add([] {
        // Replaces the table, flag and owners together; the language is a separate static member
        // and needs its own line.
        S() = State{};
        language = "Example";
    });
}

std::string XLocalization::Get(engine::Object* owner, const std::string& key) {
    EnsureResetHook();
    State& s = S();
    // Runs before the loaded check, so an owner is listed even when its lookup only gives the key
    // back. A null owner is skipped and a repeated one is kept once.
    if (owner && std::none_of(s.owners.begin(), s.owners.end(), [owner](auto& r) { return r.Get() == owner; }))
        s.owners.emplace_back(owner);
    if (!s.loaded) {
        engine::Log::Warning("[Localization] Localization hasn't been loaded yet.");
        return key;
    }
    if (auto it = s.table.find(key); it != s.table.end()) return it->second;
    engine::Log::Warning("[Localization] Could not find the key " + key);
    return key;
}

bool XLocalization::IsLoaded() { return S().loaded; }

const std::vector<engine::Ref<engine::Object>>& XLocalization::Owners() { return S().owners; }
