#include "game/world/MountSystem/MountManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"

ENGINE_REGISTER(MountManager) {}

void MountManager::Awake() { engine::ClaimInstance(Instance, this); }

void MountManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void MountManager::SetSelectedMount(MountDataPtr mount) {
    _selected = std::move(mount);
    OnSelectedMountChanged.Invoke(_selected);
}
