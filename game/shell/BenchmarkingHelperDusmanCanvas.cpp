/*
 * Registers the marker component with the engine, without fields or methods.
 */
#include "game/shell/BenchmarkingHelperDusmanCanvas.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(BenchmarkingHelperDusmanCanvas) {}
