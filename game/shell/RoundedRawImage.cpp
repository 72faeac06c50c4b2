/*
 * Builds on the base type's registration; Reset sets shape and radius before calling
 * UpdateMaterialProperties.
 */
#include "game/shell/RoundedRawImage.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(RoundedRawImage) { t.Base<CircularRawImage>(); }

void RoundedRawImage::Reset() {
    _shape = UIShapeType::RoundedCorners;
    _cornerRadius = 0.1f;
    UpdateMaterialProperties();
}
