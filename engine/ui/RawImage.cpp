/*
 * Registers RawImage on top of Graphic, with its two texture sources.
 */
#include "engine/ui/RawImage.h"

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(RawImage) {
    t.Base<Graphic>().Field("texture", &RawImage::texture).Field("renderTexture", &RawImage::renderTexture);
}

}  // namespace engine
