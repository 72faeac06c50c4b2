#include "game/Professions/GatheringController.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(GatheringController) {}
