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
    // A scene of the build list to start in instead of the loading screen (empty: the first).
    std::string startScene;
    // Desktop front end only.
    std::string record, screenshot;
};

// `desktop` accepts the front end's own options too (and starts with a window unless --headless).
bool ParseArgs(int argc, char** argv, Options& o, std::string& error, bool desktop = false);
const char* Usage(bool desktop = false);

// Data folder (its lock, --fresh, the temporary files of interrupted saves), seed, stores and
// language, then `beforeScenes` (a script's header), the content and the first scene. False when
// another copy of the game holds the data folder (said on stderr), or when the content or the
// first scene cannot be loaded.
bool Boot(const Options& o, const std::function<void()>& beforeScenes = {});

// The status a run ends with, given the one it would have: when the last save of any of the
// game's files failed, that is said on stderr and the status is kSaveFailedStatus (unless it was
// already non-zero). Call after the quit notice, which saves what is left.
inline constexpr int kSaveFailedStatus = 3;
int ExitStatus(int rc);

// The longest run a time may ask for: its frames must fit the frame count `wait` uses.
inline constexpr double kMaxSeconds = 2147483647.0 / 60.0 - 1.0;
// A number of seconds given on the command line or in a script: finite, 0 or more, at most
// kMaxSeconds. False with `error` saying what is wrong.
bool ParseSeconds(const std::string& text, double& seconds, std::string& error);

// What a player would see (--dump).
void Dump(std::ostream& out);
// Adds the hero's section to Dump (done by Boot; the section lives in PlayerDump.cpp).
void RegisterPlayerDump();
// Adds the quests' section (QuestDump.cpp).
void RegisterQuestDump();
// The "audio" section: what a player would hear.
void RegisterAudioDump();
// The "dungeon" section: the built floor, its doors and the map camera (DungeonDump.cpp).
void RegisterDungeonDump();
// The talents section (TalentDump.cpp).
void RegisterTalentDump();
// The cloud account section (CloudDump.cpp).
void RegisterCloudDump();
void RegisterDeviceDump();
// The tutorial section (TutorialDump.cpp).
void RegisterTutorialDump();

// The seconds to run after the script (or without one).
double SecondsToRun(const Options& o);

int RunnerMain(int argc, char** argv);
// The headless run of parsed options (the desktop front end hands --headless here).
int RunHeadless(const Options& o);

}  // namespace ashgrove
