#pragma once
// Whole-file reads and crash-safe writes. Every file the game keeps (the stores, the quest save,
// the copied databases) goes through WriteAtomic, so a crash, a kill or a full disk leaves either
// the old file or the new one, never a torn mix.
#include <string>
#include <string_view>

namespace engine::Files {

// Writes `bytes` to a temporary file next to `path`, flushes it to the device, renames it over
// `path` and flushes the folder. On any failure the temporary file is removed, the old file is
// left as it was, the reason is logged (and put in *error) and the result is false.
bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The whole content of a regular file; false (and `out` empty) when it is missing, unreadable or
// not a regular file (a FIFO or a device is never opened, so the call cannot hang on one).
bool ReadAll(const std::string& path, std::string& out);

bool Exists(const std::string& path);
// A regular file, or a link to one.
bool IsRegularFile(const std::string& path);

// True when nothing is left at `path` afterwards (deleted, or it was never there); false, with a
// logged error, when the delete fails.
bool Remove(const std::string& path);

// Keeps a file that could not be used: renames it to "<name>.corrupt-<yyyyMMdd-HHmmss>" (UTC, from
// engine::Clock) next to itself, adding "-1", "-2"... when that name is taken, so an earlier kept
// file is never replaced. Returns the new path, or an empty text (logged) when it failed.
std::string MoveAside(const std::string& path);
// Keeps a copy of `bytes` (what was read from `path`) under the same kind of name, leaving `path`
// itself in place. Returns the copy's path, or an empty text (logged) when it could not be written.
std::string CopyAside(const std::string& path, std::string_view bytes);

}  // namespace engine::Files
