/*
 * Two separate wipes: one empties both key stores, the other removes a database file from the
 * persistent data folder. Neither calls the other, so clearing keys and database takes both calls.
 */
#include "game/shell/PlayerDataManager.h"

#include "engine/core/Application.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"

void PlayerDataManager::SilTumPlayerPreferences() {
    engine::PlainStore::DeleteAll();
    engine::ProgressStore::DeleteAll();
}

bool PlayerDataManager::SilTumVeriTabaniVerileri() {
    std::string path = engine::Paths::PersistentData() + "/AshgroveGame.db";
    if (!engine::Files::Exists(path)) return true;
    // Inside the editor the copy is left alone.
    if (engine::Application::isEditor) return true;
    return engine::Files::Remove(path);
}
