/*
 * Decodes a PNG into four bytes per pixel and measures its colours for comparison. ReadPng fills
 * the Picture through libpng; At turns a screen point into a pixel, and Mean averages through At,
 * so both share its flip and clamping.
 */
#include "app/frontend/tests/Picture.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace ashgrove::frontend_test {

engine::Color Picture::At(float x, float y) const {
    int px = std::clamp(static_cast<int>(x), 0, width - 1);
    // Rows are stored top first: at height 100, y 0 reads row 99. Points outside take the nearest
    // edge pixel.
    int row = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
    const uint8_t* p =
        rgba.data() + (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

engine::Color Picture::Mean(const engine::Rect& r) const {
    engine::Color sum(0.f);
    int n = 0;
    // Bounds are truncated and the upper one excluded: 2.5 to 5.2 covers 2, 3 and 4. No pixels
    // gives zero.
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
            sum += At(static_cast<float>(x), static_cast<float>(y));
            ++n;
        }
    return n ? sum / static_cast<float>(n) : sum;
}

int Picture::DistinctColors(int cap) const {
    std::unordered_set<uint32_t> seen;
    // Alpha is left out of the key, so pixels differing only in alpha count once.
    for (size_t i = 0; i + 3 < rgba.size() && static_cast<int>(seen.size()) < cap; i += 4)
        seen.insert(rgba[i] | (rgba[i + 1] << 8) | (rgba[i + 2] << 16));
    return static_cast<int>(seen.size());
}

float Difference(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

bool ReadPng(const std::string& path, Picture& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    if (ok) {
        // libpng reports errors by jumping back here, so a damaged file still reaches the cleanup
        // below; out may already be changed by then.
        if (setjmp(png_jmpbuf(png))) {
            ok = false;
        } else {
            png_init_io(png, f);
            png_read_info(png, info);
            // These conversions bring every PNG format to 8-bit RGBA, opaque where alpha is
            // absent, matching the width * 4 row size below.
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
            png_read_update_info(png, info);
            out.width = static_cast<int>(png_get_image_width(png, info));
            out.height = static_cast<int>(png_get_image_height(png, info));
            out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
            std::vector<png_bytep> rows(static_cast<size_t>(out.height));
            for (int y = 0; y < out.height; ++y)
                rows[static_cast<size_t>(y)] =
                    out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4;
            png_read_image(png, rows.data());
        }
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return ok;
}

}  // namespace ashgrove::frontend_test
