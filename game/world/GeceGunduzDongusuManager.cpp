#include "game/world/GeceGunduzDongusuManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"

ENGINE_REGISTER(GeceGunduzDongusuManager) {}

void GeceGunduzDongusuManager::Awake() { engine::ClaimInstance(Instance, this); }

void GeceGunduzDongusuManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }
