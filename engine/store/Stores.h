#pragma once
// The game's two key-value stores, one for the whole process each: PlainStore (settings,
// positions, hand-over flags) and ProgressStore (everything the player earns).
//
// Keys are opaque texts. A key holds the type it was last set with; reading it as another type
// gives the default. Writes are seen by every reader at once; Save() puts them on disk. Unsaved
// writes also reach the disk when the application is paused, loses focus or quits, and at most
// every 5 s of real time while the frame loop runs, so a killed process loses little.
//
// Each store is one JSON file in the persistent data folder, loaded on first use. A file that
// cannot be read is kept aside under a new name (see Files::MoveAside) and the store starts empty.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PlainStore {
public:
    static constexpr const char* kFileName = "plain_store.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file when anything changed since the last save. False (logged) when it could not
    // be written; the changes then stay pending for the next try.
    static bool Save();
    // Drops what is in memory, saved or not, and reads the file of the current data folder.
    static void Reload();
    // The file this store reads and writes.
    static std::string FilePath();
};

class ProgressStore {
public:
    static constexpr const char* kFileName = "progress_store.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
    static void SetLong(std::string_view key, int64_t value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    static void Reload();
    static std::string FilePath();
};

}  // namespace engine
