#include "game/EndlessDungeon/PortalKeeperManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(PortalKeeperManager) {
    t.Field("isInPortalRoom", &PortalKeeperManager::isInPortalRoom)
        .Method("TeleportToPortalKeeperRoom", &PortalKeeperManager::TeleportToPortalKeeperRoom);
}

// One room per realm scene: the latest one is the one in use.
void PortalKeeperManager::Awake() { Instance = this; }

void PortalKeeperManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void PortalKeeperManager::TeleportToPortalKeeperRoom() {
    isInPortalRoom = true;
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    engine::Object* spawn = engine::Runtime::Get().Find("PortalKeeperRoomSpawnPoint");
    if (!player || !spawn) {
        engine::Log::Warning("[PortalKeeperManager] No player or no PortalKeeperRoomSpawnPoint to enter the room.");
        return;
    }
    hub->TeleportPlayer(&spawn->transform());
}
