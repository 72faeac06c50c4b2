/*
 * Registers the drawing fields under their content names and finds the canvas through the
 * element's rectangle, giving null when there is no rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(Graphic) {
    t.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Field("materialFloats", &Graphic::materialFloats);
}

Canvas* Graphic::canvas() const {
    auto* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

}  // namespace engine
