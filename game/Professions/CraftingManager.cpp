#include "game/Professions/CraftingManager.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(CraftingManager) {}
