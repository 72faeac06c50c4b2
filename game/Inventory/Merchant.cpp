#include "game/Inventory/Merchant.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(Merchant) {}
