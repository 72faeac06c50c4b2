#include "game/combat/dolan.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(dolan) {}
