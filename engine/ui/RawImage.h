#pragma once
// A texture (by name, or a render target a camera draws into) shown in an interface rectangle.
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
    ENGINE_COMPONENT(RawImage)
public:
    std::string texture;
    RenderTexturePtr renderTexture;  // shown instead of `texture` when set
    Rect uvRect{0.f, 0.f, 1.f, 1.f};
};

}  // namespace engine
