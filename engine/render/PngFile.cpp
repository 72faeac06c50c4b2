/*
 * Encodes a texture as a PNG in memory and writes it to disk. EncodePng lays out the rows, packs
 * them with zlib and wraps the result in chunks; an empty string is its only sign of failure,
 * which WritePng turns into an error text.
 */
#include "engine/render/PngFile.h"

#include <algorithm>
#include <cstdint>

#include <zlib.h>

#include "engine/store/Files.h"

namespace engine {
namespace {

// PNG integers are stored high byte first: 300 becomes 00 00 01 2C.
void Put32(std::string& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data. The type must
// have four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out,
          static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Clamping keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

std::string EncodePng(const Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    const bool alpha = texture.format() != TextureFormat::RGB24;
    const int channels = alpha ? 4 : 3;
    std::string raw;
    // Each row takes one extra byte for its filter type, so an RGB row 2 pixels wide is 7 bytes.
    raw.reserve(static_cast<size_t>(h) * (static_cast<size_t>(w) * channels + 1));
    const auto& pixels = texture.pixels();
    // Texture rows start at the bottom and PNG rows at the top, so they are walked backwards.
    for (int y = h - 1; y >= 0; --y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const Color& c = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            raw.push_back(static_cast<char>(Byte(c.r)));
            raw.push_back(static_cast<char>(Byte(c.g)));
            raw.push_back(static_cast<char>(Byte(c.b)));
            if (alpha) raw.push_back(static_cast<char>(Byte(c.a)));
        }
    }
    // Goes in as the buffer's capacity and comes back as the bytes used, hence the resize after
    // compressing.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return "";
    packed.resize(packedSize);
    std::string header;
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then the standard compression and filter
    // methods and no interlacing.
    header += std::string{8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
    std::string out = "\x89PNG\r\n\x1a\n";
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

bool WritePng(const std::string& path, const Texture2D& texture, std::string* error) {
    const std::string bytes = EncodePng(texture);
    if (bytes.empty()) {
        if (error) *error = "the picture could not be compressed";
        return false;
    }
    return Files::WriteAtomic(path, bytes, error);
}

}  // namespace engine
