#include "game/Professions/ProfessionManager.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(ProfessionManager) {}
