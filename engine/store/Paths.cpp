/*
 * Resolves the game's three folders afresh on each call: a folder set from code wins, then a
 * non-empty environment variable, then a built-in default. Only the data folder is created here;
 * the other two paths are returned unchecked.
 */
#include "engine/store/Paths.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

#ifndef ASHGROVE_SOURCE_DIR
#define ASHGROVE_SOURCE_DIR "."
#endif
#ifndef ASHGROVE_BUILD_ASSETS_DIR
// Adjacent literals are joined at compile time, so ASHGROVE_SOURCE_DIR must be a string literal;
// its "." default gives "./build/assets".
#define ASHGROVE_BUILD_ASSETS_DIR ASHGROVE_SOURCE_DIR "/build/assets"
#endif

namespace engine::Paths {
namespace {
std::string g_data, g_assets, g_content;
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset, so the next rule applies.
    return v && *v ? std::string(v) : std::string();
}
}  // namespace

std::string PersistentData() {
    std::string dir = g_data;
    if (dir.empty()) dir = Env("ASHGROVE_DATA_DIR");
    if (dir.empty() && !Env("XDG_DATA_HOME").empty()) dir = Env("XDG_DATA_HOME") + "/ashgrove";
    if (dir.empty() && !Env("HOME").empty()) dir = Env("HOME") + "/.local/share/ashgrove";
    if (dir.empty()) dir = "./ashgrove-data";
    std::error_code ec;
    // An existing folder is no error; on failure the path is still returned, and later writes
    // there report their own errors.
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("[Paths] Cannot create the data folder " + dir + ": " + ec.message());
    return dir;
}
// A store already loaded keeps its old path until its Reload.
void SetPersistentData(const std::string& dir) { g_data = dir; }

std::string PackagedAssets() {
    if (!g_assets.empty()) return g_assets;
    std::string e = Env("ASHGROVE_ASSETS_DIR");
    return e.empty() ? std::string(ASHGROVE_BUILD_ASSETS_DIR) : e;
}
void SetPackagedAssets(const std::string& dir) { g_assets = dir; }

std::string Content() {
    if (!g_content.empty()) return g_content;
    std::string e = Env("ASHGROVE_CONTENT_DIR");
    return e.empty() ? std::string(ASHGROVE_SOURCE_DIR) + "/content" : e;
}
void SetContent(const std::string& dir) { g_content = dir; }
}  // namespace engine::Paths
