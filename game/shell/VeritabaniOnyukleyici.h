#pragma once
// Copies the two quest databases from the packaged read-only assets to the persistent data folder
// when they are not there yet, then raises the ready flag the quest code waits for. A copy that
// exists is never overwritten, so the player's quest states in it survive updates.
//
// Each copy is written to a temporary file and renamed when whole, so a failed write leaves no
// file and the copy is tried again at the next start.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class VeritabaniOnyukleyici : public engine::Component {
    ENGINE_COMPONENT(VeritabaniOnyukleyici)
public:
    static inline bool isDatabaseReady = false;

    std::string persistentDataPathAndFile;
    std::string persistentDataPathAndFile2;
    std::string streamingAssetsPathAndFile;
    std::string streamingAssetsPathAndFile2;

    void Awake() override;

private:
    engine::Routine SetUpDatabases();
    engine::Routine AktarVeritabaniByteOlarak(std::string fromPath, std::string toPath);
};
