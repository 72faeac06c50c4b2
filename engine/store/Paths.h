#pragma once
// Where the game's files live: the persistent data folder (saves, copied databases), the packaged
// read-only assets (the built quest databases) and the content folder (scenes, templates, texts).
#include <string>

namespace engine::Paths {
// --data-dir (SetPersistentData), else ASHGROVE_DATA_DIR, else $XDG_DATA_HOME/ashgrove, else
// ~/.local/share/ashgrove. Created on first use.
std::string PersistentData();
void SetPersistentData(const std::string& dir);  // empty: back to the environment rule
// ASHGROVE_ASSETS_DIR, else the build's assets folder.
std::string PackagedAssets();
void SetPackagedAssets(const std::string& dir);
// ASHGROVE_CONTENT_DIR, else the source tree's content folder.
std::string Content();
void SetContent(const std::string& dir);
}  // namespace engine::Paths
