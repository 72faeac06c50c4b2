/*
 * Registers the image fields on top of those of Graphic. The fill amount is bound to the private
 * field, past the clamp in SetFillAmount; OnValidate applies the same clamp.
 */
#include "engine/ui/Image.h"

#include "engine/content/Register.h"

namespace engine {

void Image::Describe(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("preserveAspect", &Image::preserveAspect);
}

ENGINE_REGISTER(Image) { Image::Describe(t); }

}  // namespace engine
