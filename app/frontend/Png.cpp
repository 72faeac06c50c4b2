/*
 * Encodes a block of RGBA bytes as an 8-bit PNG through libpng, into a temporary file that takes
 * the target's name once it is complete. A bad size, a file that does not open, an encoder error,
 * a failed close and a failed rename each end in a logged error and false.
 */
#include "app/frontend/Png.h"

#include <png.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace ashgrove::frontend {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The factors are widened before the product, so large sizes do not overflow int; a 2 by 3
    // picture needs 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        engine::Log::Error("[Screenshot] No picture to write to " + path);
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        engine::Log::Error("[Screenshot] Cannot write " + path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    if (ok) {
        // libpng reports an error by jumping back here with a non-zero result. Keep objects with
        // destructors out of the other branch, since the jump would skip them.
        if (setjmp(png_jmpbuf(png))) {
            ok = false;
        } else {
            png_init_io(png, f);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < height; ++y)
                png_write_row(png, rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
            png_write_end(png, nullptr);
        }
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The close comes first in the test so that it runs after an encoder error too; it can also
    // reveal buffered bytes that did not reach the disk.
    bool written = std::fclose(f) == 0 && ok;
    if (written) written = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!written) {
        std::remove(temp.c_str());
        engine::Log::Error("[Screenshot] Writing " + path + " failed");
    }
    return written;
}

}  // namespace ashgrove::frontend
