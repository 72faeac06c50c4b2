#include "game/world/MountSystem/MountCollectionUI.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(MountCollectionUI) {}
