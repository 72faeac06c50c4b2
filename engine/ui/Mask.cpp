/*
 * Registers both mask components; only Mask has a field to describe.
 */
#include "engine/ui/Mask.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(Mask) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }
ENGINE_REGISTER(RectMask2D) {}

}  // namespace engine
