#pragma once
// The runner: options, boot and the headless frame loop, shared with the desktop front end.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace ashgrove {

struct Options {
    bool headless = true;
    double seconds = -1;
    std::string dataDir, lang, script;
    bool dump = false, fresh = false;
    uint64_t seed = 1;
    // Desktop front end only.
    std::string record, screenshot;
};

// `desktop` accepts the front end's own options too (and starts with a window unless --headless).
bool ParseArgs(int argc, char** argv, Options& o, std::string& error, bool desktop = false);
const char* Usage(bool desktop = false);

// Data folder, seed, stores and language, then `beforeScenes` (a script's header), the content and
// the first scene. False when the content or the first scene cannot be loaded.
bool Boot(const Options& o, const std::function<void()>& beforeScenes = {});

// What a player would see (--dump).
void Dump(std::ostream& out);
// Adds the hero's section to Dump (done by Boot; the section lives in PlayerDump.cpp).
void RegisterPlayerDump();
// Adds the quests' section (QuestDump.cpp).
void RegisterQuestDump();

// The seconds to run after the script (or without one).
double SecondsToRun(const Options& o);

int RunnerMain(int argc, char** argv);
// The headless run of parsed options (the desktop front end hands --headless here).
int RunHeadless(const Options& o);

}  // namespace ashgrove
