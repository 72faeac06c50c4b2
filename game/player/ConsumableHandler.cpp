#include "game/player/ConsumableHandler.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(ConsumableHandler) {}
