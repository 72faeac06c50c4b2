// The quest save file decoder: any file, and any record inside the real cipher, loads as a record
// (a fresh one when it cannot be read) without throwing; a record that loaded saves and loads
// back the same.
#include <string>

#include "engine/core/Log.h"
#include "game/QuestSystem/Quest/CryptoHelper.h"
#include "game/QuestSystem/Quest/SecureSaveManager.h"
#include "tests/fuzz/FuzzTarget.h"

ASHGROVE_FUZZ_TARGET(quest_save) {
    fuzzing::Scratch();
    engine::Log::SetEcho(false);
    const std::string rest = fuzzing::Rest(data, size);
    // Mode 0: the file's bytes as they are; otherwise the bytes are the record, put through the cipher.
    const std::string file = fuzzing::Mode(data, size) % 2 == 0 ? rest : CryptoHelper::Encrypt(rest);
    fuzzing::WriteScratchFile(SecureSaveManager::SAVE_FILE_NAME, file);
    const PlayerQuestDataWrapper first = SecureSaveManager::LoadQuestData();
    fuzzing::Check(SecureSaveManager::SaveQuestData(first), "a loaded record can be saved");
    fuzzing::Check(SecureSaveManager::LoadQuestData() == first, "a saved record loads back the same");
    fuzzing::RemoveKeptAside();
    engine::Log::Clear();
    return 0;
}
