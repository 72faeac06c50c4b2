#pragma once
// The text table of the interface kit bundled with the game. It keeps its own table and language
// ("Example"), which the game never sets, so it stays unloaded for the whole run and every lookup
// gives back its key. Main thread only; reset with the runtime.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class XLocalization {
public:
    static constexpr const char* kFolder = "Localization/";
    static inline std::string language = "Example";

    // Records `owner` and returns the value of `key`, or `key` itself (with a warning) when the table
    // is not loaded or lacks it.
    static std::string Get(engine::Object* owner, const std::string& key);
    static bool IsLoaded();
    static const std::vector<engine::Ref<engine::Object>>& Owners();

private:
    static void EnsureResetHook();
};
