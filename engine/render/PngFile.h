#pragma once
// A picture written as a PNG file (8-bit RGB or RGBA, rows from the top, no filtering). The file is
// replaced whole or not at all.
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

// The texture's pixels (rows from the bottom, as textures hold them); RGB for an RGB24 texture,
// RGBA otherwise. False, with the reason, when the file cannot be written.
bool WritePng(const std::string& path, const Texture2D& texture, std::string* error = nullptr);
// The encoded file for the same picture (empty when it cannot be compressed).
std::string EncodePng(const Texture2D& texture);

}  // namespace engine
