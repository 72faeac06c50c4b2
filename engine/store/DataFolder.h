#pragma once
// The persistent data folder as a whole: which of its files are the game's, who may write there,
// and how the last save went.
//
// Only the game's own files are the game's: a folder the player points the game at may hold
// anything else, and nothing here deletes a file the game did not write. Each writer of a file in
// the folder registers its name once (at static initialisation); the names derived from it (the
// kept-aside copies "<name>.corrupt-...", the temporary files "<name>.tmp-..." and SQLite's
// "<name>-journal", "-wal", "-shm") count as the game's too.
//
// One process owns a folder at a time: Lock takes an advisory lock on "ashgrove.lock" in it, held
// until the process ends, so a lock left by a process that died never blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine::DataFolder {

inline constexpr const char* kLockFileName = "ashgrove.lock";

// Registers a file name the game writes in the data folder. Returns true, so a writer can do it
// from a static initialiser.
bool RegisterOwnFile(const std::string& name);
const std::vector<std::string>& OwnFiles();
// Whether a file name (no folder) is one of the game's: a registered name or one derived from it.
bool IsOwnFileName(const std::string& fileName);

// Deletes the game's files in `dir` (their kept-aside, temporary and journal files included) and
// leaves everything else, the lock file too. Returns how many were deleted; failures are logged.
int RemoveOwnFiles(const std::string& dir);

// Deletes the temporary files of the game's files that another process left behind (a save cut
// short by a kill or a crash): every "<own name>.tmp-..." that is not this process's own and was
// last written before `notAfterUnixSeconds`. Returns how many were deleted.
int RemoveStaleTemporaries(const std::string& dir, double notAfterUnixSeconds);

enum class LockResult {
    Held,         // this process owns the folder now (or already did)
    InUse,        // another live process holds it
    Unavailable,  // the lock file cannot be made (a read-only or missing folder): nobody can write there
};
// Takes the folder's lock for the rest of the process's life. `error` says why when not Held.
LockResult Lock(const std::string& dir, std::string& error);
// Gives the lock up (tests; the runner keeps it until it exits).
void Unlock();

// How the saves of the game's files went: each writer reports every attempt under its own name.
// `onSaveHealthChanged(true)` is raised when the first writer starts failing, `(false)` when every
// writer has recovered; repeated failures raise nothing more.
void ReportSave(const std::string& writer, bool succeeded, const std::string& why = {});
bool LastSaveFailed();
// The writers whose last attempt failed, with the reason of each.
std::vector<std::string> FailingSaves();
void ResetSaveHealth();
inline Event<bool> onSaveHealthChanged;

}  // namespace engine::DataFolder
