#pragma once
// Pictures the front end drew, as the tests read them: RGBA, top row first, looked up in screen
// coordinates (origin bottom-left).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ashgrove::frontend_test {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // The colour at a screen point (x right, y up from the bottom row), 0..1.
    engine::Color At(float x, float y) const;
    // The mean colour over a screen rectangle.
    engine::Color Mean(const engine::Rect& r) const;
    // How many distinct colours the picture holds (at most `cap` counted).
    int DistinctColors(int cap = 4096) const;
};

// Reads a PNG file; false when it cannot be read.
bool ReadPng(const std::string& path, Picture& out);

float Difference(const engine::Color& a, const engine::Color& b);

}  // namespace ashgrove::frontend_test
