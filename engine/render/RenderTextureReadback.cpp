/*
 * Holds one process-wide reader callback and checks the size of what it returns.
 */
#include "engine/render/RenderTextureReadback.h"

namespace engine {
namespace {
RenderTextureReader& Reader() {
    static RenderTextureReader r;
    return r;
}
}  // namespace

void SetRenderTextureReader(RenderTextureReader reader) { Reader() = std::move(reader); }

std::optional<std::vector<Color>> ReadRenderTexture(const RenderTexture& texture) {
    if (!Reader()) return std::nullopt;
    auto pixels = Reader()(texture);
    // A 256 by 128 texture needs 32768 colours; another count becomes no result, so callers can
    // index by width and height.
    if (pixels && pixels->size() != static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height))
        return std::nullopt;
    return pixels;
}

}  // namespace engine
