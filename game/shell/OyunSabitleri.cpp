/*
 * Registers an empty component with no fields or methods to expose.
 */
#include "game/shell/OyunSabitleri.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(OyunSabitleri) {}
