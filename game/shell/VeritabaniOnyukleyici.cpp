#include "game/shell/VeritabaniOnyukleyici.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/services/Http.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "game/QuestSystem/QuestCompletion.h"

ENGINE_REGISTER(VeritabaniOnyukleyici) {}

namespace {
// The copies are the game's files in the data folder, and so is the newer quest manager's save.
[[maybe_unused]] const bool kFilesRegistered = engine::DataFolder::RegisterOwnFile("AshgroveGame.db") &&
                                               engine::DataFolder::RegisterOwnFile("AshgroveGame2.db") &&
                                               engine::DataFolder::RegisterOwnFile("quest_data.sav");
}  // namespace

void VeritabaniOnyukleyici::Awake() {
    isDatabaseReady = false;
    persistentDataPathAndFile = engine::Paths::PersistentData() + "/AshgroveGame.db";
    persistentDataPathAndFile2 = engine::Paths::PersistentData() + "/AshgroveGame2.db";
    streamingAssetsPathAndFile = engine::Paths::PackagedAssets() + "/AshgroveGame.db";
    streamingAssetsPathAndFile2 = engine::Paths::PackagedAssets() + "/AshgroveGame2.db";
    StartCoroutine(SetUpDatabases());
}

engine::Routine VeritabaniOnyukleyici::SetUpDatabases() {
    // Only a missing copy is made: the one in the data folder holds the player's quest states.
    if (!engine::Files::Exists(persistentDataPathAndFile))
        co_await AktarVeritabaniByteOlarak(streamingAssetsPathAndFile, persistentDataPathAndFile);
    if (!engine::Files::Exists(persistentDataPathAndFile2))
        co_await AktarVeritabaniByteOlarak(streamingAssetsPathAndFile2, persistentDataPathAndFile2);
    isDatabaseReady = true;
    engine::Log::Info("<color=green>Database initialization complete!</color>");
    // A quest completion that a killed run left half-done is finished before any quest is read.
    QuestCompletion::RecoverPending();
}

engine::Routine VeritabaniOnyukleyici::AktarVeritabaniByteOlarak(std::string fromPath, std::string toPath) {
    engine::Log::Info("Copying database from " + fromPath + " to " + toPath);
    auto request = engine::Http::ReadLocalFile(fromPath);
    co_await engine::WaitFor(request);
    if (request->Succeeded()) {
        // Written whole or not at all: a copy cut short must not pass for a database at the next start.
        std::string error;
        if (engine::Files::WriteAtomic(toPath, request->text, &error))
            engine::Log::Info("Veritabanı başarıyla kopyalandı: " + toPath);
        else
            engine::Log::Error("Veritabanı yazma hatası: " + error);
    } else {
        engine::Log::Error("Veritabanı kopyalama hatası (" + fromPath + "): " + request->error);
    }
}
