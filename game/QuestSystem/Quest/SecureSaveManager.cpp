/*
 * Moves the quest record between memory and its file. Saving goes from record to JSON to encrypted
 * text to an atomic write, and stops at the first step that fails; loading runs the same steps
 * backwards. Whatever goes wrong while loading ends in a default record, so callers cannot tell a
 * failed load from a new game by the result alone.
 */
#include "game/QuestSystem/Quest/SecureSaveManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "game/QuestSystem/Quest/CryptoHelper.h"

namespace {
// The file is moved, not copied, so its old path is free afterwards. An empty name back from
// MoveAside logs nothing.
void KeepAside(const std::string& path) {
    std::string kept = engine::Files::MoveAside(path);
    if (!kept.empty()) engine::Log::Warning("[SecureSaveManager] The unreadable quest save was kept as " + kept);
}
}  // namespace

std::string SecureSaveManager::GetSavePath() { return engine::Paths::PersistentData() + "/" + SAVE_FILE_NAME; }

bool SecureSaveManager::SaveQuestData(const PlayerQuestDataWrapper& data) {
    std::string json = nlohmann::ordered_json(data).dump();
    std::string text = CryptoHelper::Encrypt(json);
    // Empty text counts as a failed encryption; returning before the write keeps the previous
    // save.
    if (text.empty()) {
        engine::Log::Error("[SecureSaveManager] Quest data could not be encrypted; the save file was left as it was.");
        return false;
    }
    std::string path = GetSavePath();
    std::string why;
    const bool saved = engine::Files::WriteAtomic(path, text, &why);
    // A save that cannot be written is told to the player with the stores' (see KayitManager).
    engine::DataFolder::ReportSave(SAVE_FILE_NAME, saved, why);
    // The outcome was reported just above for success as well as failure, so only the return value
    // is left to settle.
    if (!saved) return false;
    engine::Log::Info("[SecureSaveManager] Quest data saved securely to: " + path);
    return true;
}

PlayerQuestDataWrapper SecureSaveManager::LoadQuestData() {
    std::string path = GetSavePath();
    if (!engine::Files::Exists(path)) return {};
    try {
        std::string text;
        if (!engine::Files::ReadAll(path, text)) throw std::runtime_error("the file cannot be read");
        std::string json = CryptoHelper::Decrypt(text);
        // Parsing an empty string would throw, so this case is caught first and logged as a
        // warning rather than an error.
        if (json.empty()) {
            engine::Log::Warning("[SecureSaveManager] Decrypted JSON is empty. Returning fresh data.");
            KeepAside(path);
            return {};
        }
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(json);
        if (j.is_null()) {  // a text that holds no record
            KeepAside(path);
            return {};
        }
        // Needed because contains() is false on anything but an object: an array such as [1, 2]
        // would otherwise read as an empty record without an error, and would not be kept aside.
        if (!j.is_object()) throw std::runtime_error("the record is not a JSON object");
        return j.get<PlayerQuestDataWrapper>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SecureSaveManager] Error loading quest data: ") + e.what());
        KeepAside(path);
        return {};
    }
}
