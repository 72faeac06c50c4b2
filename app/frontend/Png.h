#pragma once
// PNG files of RGBA pixels, top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace ashgrove::frontend {

// False (logged) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace ashgrove::frontend
