#include "game/Inventory/Inventory.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(Inventory) {}
