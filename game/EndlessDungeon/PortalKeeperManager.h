#pragma once
// The portal-keeper room of the first realm, from which the endless dungeon is
// played. What is here is the entry into the room that the scene change asks
// for: what the room changes of the world (camera rig, fog, far clip) is
// remembered first, the first entry remembers where the player came from as the
// dungeon return point, then player and camera are put at the room's points.
// The room's panel, shop and portals belong to the rest of the endless mode.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class PortalKeeperManager : public engine::Component {
    ENGINE_COMPONENT(PortalKeeperManager)
public:
    static inline engine::Ref<PortalKeeperManager> Instance;

    bool isInPortalRoom = false;

    // What the room changed, to be given back when the player leaves it.
    engine::Ref<engine::Object> savedCameraParent;
    engine::Vector3 savedCameraLocalPosition{0.f};
    engine::Quaternion savedCameraLocalRotation{1.f, 0.f, 0.f, 0.f};
    bool savedFog = false;
    float savedFarClip = 1000.f;
    bool hasSavedReturnPoint = false;
    engine::Vector3 savedPlayerPosition{0.f};
    engine::Quaternion savedPlayerRotation{1.f, 0.f, 0.f, 0.f};

    // Places the player at the object "PortalKeeperRoomSpawnPoint" and the camera
    // rig at "PortalKeeperRoomCameraPoint".
    void TeleportToPortalKeeperRoom();

    void Awake() override;
    void OnDestroy() override;
};
