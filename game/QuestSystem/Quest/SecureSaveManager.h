#pragma once
// The newer quests' private save file "quest_data.sav" in the persistent data folder: Base64 of the
// AES cipher text of the record's compact JSON. Reading never fails: a missing, empty, undecryptable
// or malformed file gives a fresh record (logged, except for a missing file), and a file that could
// not be read is kept aside first, so the next save never overwrites the only copy of that progress.
// Writing replaces the whole file atomically: a crash leaves the old file or the new one.
#include <string>

#include "game/QuestSystem/Quest/QuestSaveData.h"

class SecureSaveManager {
public:
    static constexpr const char* SAVE_FILE_NAME = "quest_data.sav";

    static std::string GetSavePath();
    // True when the file now holds the record; false (logged, the old file untouched) otherwise.
    static bool SaveQuestData(const PlayerQuestDataWrapper& data);
    static PlayerQuestDataWrapper LoadQuestData();
};
