/*
 * Keeps a texture's pixels in memory as one row-major array. Writes pass through Store, which
 * reduces a colour to what the format can hold, and single-pixel access passes through Wrap, which
 * maps any coordinate to a texel. Edits do not change version() until Apply raises it, and Apply
 * can also end further writes for good.
 */
#include "engine/render/Texture2D.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The result is at least 1, which Wrap needs because it divides by the size.
int ClampSize(int v, const char* what) {
    if (v >= 1 && v <= Texture2D::kMaxSize) return v;
    Log::Error(std::string("[Texture2D] ") + what + " " + std::to_string(v) + " is out of range");
    return v < 1 ? 1 : Texture2D::kMaxSize;
}
}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat f, bool mips) : format_(f), mipChain_(mips) {
    width_ = ClampSize(w, "width");
    height_ = ClampSize(h, "height");
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color(0.f, 0.f, 0.f, 1.f));
}

// The old pixels are lost to opaque black, and Apply is still needed to announce the change.
bool Texture2D::Reinitialize(int w, int h) {
    if (!readable_) return false;
    width_ = ClampSize(w, "width");
    height_ = ClampSize(h, "height");
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color(0.f, 0.f, 0.f, 1.f));
    return true;
}

Color Texture2D::Store(const Color& c) const {
    if (format_ == TextureFormat::RGBAFloat) return c;
    // Rounds to the nearest 1/255 step: 0.5 becomes 128/255, about 0.502, so reading back may not
    // give the exact value set.
    auto q = [](float v) { return std::round(Mathf::Clamp01(v) * 255.f) / 255.f; };
    Color s{q(c.r), q(c.g), q(c.b), q(c.a)};
    // RGB24 keeps no alpha and reads as opaque; Alpha8 keeps only alpha and reads as white.
    if (format_ == TextureFormat::RGB24) s.a = 1.f;
    if (format_ == TextureFormat::Alpha8) s = {1.f, 1.f, 1.f, s.a};
    return s;
}

int Texture2D::Wrap(int v, int size) const {
    switch (wrapMode) {
        case TextureWrapMode::Clamp:
            return v < 0 ? 0 : (v >= size ? size - 1 : v);
        case TextureWrapMode::Mirror: {
            int period = size * 2;
            // The remainder of a negative number is negative in C++, hence the added period. For
            // size 4, 4 maps to 3, and -1 becomes 7 and then 0, so edge texels repeat.
            int m = ((v % period) + period) % period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
            break;
    }
    return ((v % size) + size) % size;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (!readable_) return;
    pixels_[static_cast<size_t>(Wrap(y, height_)) * static_cast<size_t>(width_) +
            static_cast<size_t>(Wrap(x, width_))] = Store(c);
}

Color Texture2D::GetPixel(int x, int y) const {
    return pixels_[static_cast<size_t>(Wrap(y, height_)) * static_cast<size_t>(width_) +
                   static_cast<size_t>(Wrap(x, width_))];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // NaN and infinity have no integer value to convert to, so they read the first texel.
    if (!std::isfinite(u) || !std::isfinite(v)) return GetPixel(0, 0);
    // Texel centres lie at half steps: at width 4, u = 0.125 gives x = 0, exactly texel 0, and u =
    // 0.25 blends texels 0 and 1 equally.
    float x = u * static_cast<float>(width_) - 0.5f, y = v * static_cast<float>(height_) - 0.5f;
    // Far outside 0..1 the wrap does the work; keep the integers in range first.
    x = Mathf::Clamp(x, -1e6f, 1e6f);
    y = Mathf::Clamp(y, -1e6f, 1e6f);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (!readable_) return;
    if (colors.size() != pixels_.size()) {
        Log::Error("[Texture2D] SetPixels with " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(pixels_.size()) + " pixels");
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Store(colors[i]);
}

void Texture2D::Apply(bool, bool makeNoLongerReadable) {
    ++version_;
    // Nothing in the class sets this back; SetPixel, SetPixels and Reinitialize then do nothing.
    if (makeNoLongerReadable) readable_ = false;
}

}  // namespace engine
