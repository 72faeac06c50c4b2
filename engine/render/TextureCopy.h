#pragma once
// A readable copy of a texture's pixels, for code that must read a texture made no longer
// readable: a new RGBA32 texture without mipmaps with the same pixels, name, filter and wrap.
#include "engine/render/Texture2D.h"

namespace engine {

Texture2DPtr ReadableCopy(const Texture2D& source);

}  // namespace engine
