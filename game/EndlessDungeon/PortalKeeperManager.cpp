#include "game/EndlessDungeon/PortalKeeperManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Stores.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(PortalKeeperManager) {
  t.Field("isInPortalRoom", &PortalKeeperManager::isInPortalRoom)
      .Method("TeleportToPortalKeeperRoom",
              &PortalKeeperManager::TeleportToPortalKeeperRoom);
}

// One room per realm scene: the latest one is the one in use.
void PortalKeeperManager::Awake() { Instance = this; }

void PortalKeeperManager::OnDestroy() {
  engine::ReleaseInstance(Instance, this);
}

void PortalKeeperManager::TeleportToPortalKeeperRoom() {
  isInPortalRoom = true;
  GameManager *hub = GameManager::Instance.Get();
  engine::Object *rig = hub ? hub->KameraCark.Get() : nullptr;
  if (rig) {
    engine::Transform *parent = rig->transform().parent();
    savedCameraParent = parent ? parent->gameObject() : nullptr;
    savedCameraLocalPosition = rig->transform().localPosition();
    savedCameraLocalRotation = rig->transform().localRotation();
  }
  // No day and night cycle runs in this build; the fog and the far clip are
  // what the room changes.
  savedFog = engine::RenderSettings::fog;
  engine::RenderSettings::fog = false;
  if (engine::Camera *cam = engine::Camera::main()) {
    savedFarClip = cam->farClipPlane;
    cam->farClipPlane = 1000.f;
  }

  engine::Object *player = hub ? hub->oyuncu.Get() : nullptr;
  engine::Object *spawn =
      engine::Runtime::Get().Find("PortalKeeperRoomSpawnPoint");
  if (!player || !spawn) {
    engine::Log::Warning("[PortalKeeperManager] No player or no "
                         "PortalKeeperRoomSpawnPoint to enter the room.");
    return;
  }
  if (!hasSavedReturnPoint) {
    hasSavedReturnPoint = true;
    savedPlayerPosition = player->transform().position();
    savedPlayerRotation = player->transform().rotation();
    engine::PlainStore::SetFloat("DungeonReturnX", savedPlayerPosition.x);
    engine::PlainStore::SetFloat("DungeonReturnY", savedPlayerPosition.y);
    engine::PlainStore::SetFloat("DungeonReturnZ", savedPlayerPosition.z);
    engine::PlainStore::SetString("DungeonReturnScene",
                                  engine::SceneManager::GetActiveScene().name);
    engine::PlainStore::Save();
  }
  hub->TeleportPlayer(&spawn->transform());
  if (engine::Object *camPoint =
          engine::Runtime::Get().Find("PortalKeeperRoomCameraPoint");
      camPoint && rig)
    rig->transform().SetPositionAndRotation(camPoint->transform().position(),
                                            camPoint->transform().rotation());
}
