/*
 * Keeps one framebuffer per render texture in a map keyed by the texture's address, with a weak
 * pointer that tells a live texture from a dead one at the same address. Bind creates or remakes
 * the entry, ColorOf and Read look it up without creating one, and Collect and Shutdown free the
 * GL objects. The calls that touch GL need its context current.
 */
#include "app/frontend/RenderTargets.h"

#include "engine/core/Log.h"

namespace ashgrove::frontend {

// Zeroing the names makes a second call harmless. Source and size stay as they are, which Bind
// relies on when it marks a target as refused.
void RenderTargets::Release(Target& t) {
    if (t.framebuffer) gl::DeleteFramebuffers(1, &t.framebuffer);
    if (t.color) gl::DeleteTextures(1, &t.color);
    if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
    t.framebuffer = t.color = t.depth = 0;
}

void RenderTargets::Shutdown() {
    for (auto& [key, t] : targets_) Release(t);
    targets_.clear();
}

void RenderTargets::Unbind() { gl::BindFramebuffer(GL_FRAMEBUFFER, 0); }

bool RenderTargets::Bind(const engine::RenderTexturePtr& texture) {
    if (!texture) return false;
    // A texture seen for the first time gets an empty entry here; its empty weak pointer counts as
    // expired, so it passes through the reset below and is then built.
    Target& t = targets_[texture.get()];
    // Another texture now at the same address, or this one resized: made again.
    if (t.source.expired() || t.width != texture->width || t.height != texture->height) {
        Release(t);
        t = Target{};
    }
    if (t.refused) return false;
    if (!t.framebuffer) {
        t.source = texture;
        t.width = texture->width;
        t.height = texture->height;
        gl::GenTextures(1, &t.color);
        gl::BindTexture(GL_TEXTURE_2D, t.color);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::GenRenderbuffers(1, &t.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        gl::GenFramebuffers(1, &t.framebuffer);
        gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Log::Error("[RenderTargets] the driver cannot draw into '" + texture->name + "' (" +
                               std::to_string(t.width) + "x" + std::to_string(t.height) + ")");
            Unbind();
            Release(t);
            // Source and size were stored before the attempt, so later calls stop at the refused
            // test until the texture is resized or replaced.
            t.refused = true;
            return false;
        }
        // A scissor rectangle left on would limit the clear to part of the texture. Depth is not
        // cleared here; the code that draws has to do that.
        gl::Disable(GL_SCISSOR_TEST);
        gl::ClearColor(0.f, 0.f, 0.f, 0.f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    return true;
}

GLuint RenderTargets::ColorOf(const engine::RenderTexture* texture) const {
    auto it = texture ? targets_.find(texture) : targets_.end();
    return it != targets_.end() && !it->second.source.expired() && it->second.framebuffer ? it->second.color : 0;
}

std::optional<std::vector<engine::Color>> RenderTargets::Read(const engine::RenderTexture& texture) const {
    auto it = targets_.find(&texture);
    if (it == targets_.end() || it->second.source.expired() || !it->second.framebuffer) return std::nullopt;
    const Target& t = it->second;
    // After a resize the old pixels no longer fit the texture's size, so there is no answer until
    // Bind has remade the target.
    if (t.width != texture.width || t.height != texture.height) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    gl::ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    Unbind();
    std::vector<engine::Color> pixels(bytes.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = engine::Color(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]) / 255.f;
    return pixels;
}

void RenderTargets::Collect() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        // The GL names must be deleted before the entry goes, because Target has no destructor
        // that would do it.
        Release(it->second);
        it = targets_.erase(it);
    }
}

}  // namespace ashgrove::frontend
