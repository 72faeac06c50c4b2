#pragma once
// Reading back what a camera drew into a render texture (developer tools). Only a host that draws
// has the pixels: the desktop front end installs the reader; a run without a window has none.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Rows from the bottom, width × height colours; none when the host has not drawn the texture.
using RenderTextureReader = std::function<std::optional<std::vector<Color>>(const RenderTexture&)>;

void SetRenderTextureReader(RenderTextureReader reader);
std::optional<std::vector<Color>> ReadRenderTexture(const RenderTexture& texture);

}  // namespace engine
