#pragma once
// The portal-keeper room of the first realm, from which the endless dungeon is played. What is
// here is the entry into the room that the scene change asks for; the room's panel, shop, camera
// and world settings belong to the rest of the endless mode.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PortalKeeperManager : public engine::Component {
    ENGINE_COMPONENT(PortalKeeperManager)
public:
    static inline engine::Ref<PortalKeeperManager> Instance;

    bool isInPortalRoom = false;

    // Places the player at the object "PortalKeeperRoomSpawnPoint".
    void TeleportToPortalKeeperRoom();

    void Awake() override;
    void OnDestroy() override;
};
