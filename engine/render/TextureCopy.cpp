/*
 * Builds an independent texture from another's stored pixels, leaving the source as it was.
 */
#include "engine/render/TextureCopy.h"

namespace engine {

Texture2DPtr ReadableCopy(const Texture2D& source) {
    auto copy = std::make_shared<Texture2D>(source.width(), source.height(), TextureFormat::RGBA32, false);
    copy->name = source.name;
    copy->filterMode = source.filterMode;
    copy->wrapMode = source.wrapMode;
    // Values from a float texture are clamped and rounded here: 1.5 becomes 1.
    copy->SetPixels(source.pixels());
    copy->Apply(false);
    return copy;
}

}  // namespace engine
