#pragma once
// Textures made at run time (minimaps, icons, generated masks): pixels set and read by code,
// sent to the front end on Apply. 8-bit formats keep colours at 1/255 steps, as stored.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8, RGBAFloat };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture2D {
public:
    static constexpr int kMaxSize = 16384;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Sizes outside 1..kMaxSize are logged and clamped.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    bool isReadable() const { return readable_; }

    // Out-of-range coordinates follow the wrap mode.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Bilinear sample at normalized coordinates (0..1 across the texture).
    Color GetPixelBilinear(float u, float v) const;
    // Row by row from the bottom; a list of the wrong size is logged and ignored.
    void SetPixels(const std::vector<Color>& colors);
    std::vector<Color> GetPixels() const { return pixels_; }
    bool Reinitialize(int width, int height);
    // Hands the pixels to the front end (version() changes).
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    uint64_t version() const { return version_; }
    const std::vector<Color>& pixels() const { return pixels_; }

private:
    Color Store(const Color& c) const;
    int Wrap(int v, int size) const;
    int width_ = 1, height_ = 1;
    TextureFormat format_;
    bool mipChain_;
    bool readable_ = true;
    uint64_t version_ = 0;
    std::vector<Color> pixels_;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace engine
