/*
 * Registers the component with the engine, exposing no fields or methods.
 */
#include "game/shell/BenchmarkingHelper.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(BenchmarkingHelper) {}
