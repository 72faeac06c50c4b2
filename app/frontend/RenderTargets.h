#pragma once
// The video memory behind the engine's render textures: for each, a colour texture and a depth
// buffer in a framebuffer of the texture's size, made the first time a camera draws into it and
// given back when the asset is gone. Interface images look the colour texture up to show it.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/frontend/Gl.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace ashgrove::frontend {

class RenderTargets {
public:
    void Shutdown();

    // Makes the texture's framebuffer current (creating it on first use, cleared to transparent);
    // false, with nothing bound, when the driver cannot make one.
    bool Bind(const engine::RenderTexturePtr& texture);
    // Back to the window.
    static void Unbind();
    // The colour texture a camera drew into, or 0 when none has yet.
    GLuint ColorOf(const engine::RenderTexture* texture) const;
    // What a camera last drew into the texture, rows from the bottom; none before one has drawn
    // or after the texture was resized. Leaves the window's framebuffer bound.
    std::optional<std::vector<engine::Color>> Read(const engine::RenderTexture& texture) const;
    // Forgets the targets of textures that no longer exist.
    void Collect();
    size_t size() const { return targets_.size(); }

private:
    struct Target {
        std::weak_ptr<const engine::RenderTexture> source;
        GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool refused = false;  // the driver could not make it: not tried again for this texture
    };
    static void Release(Target& t);
    std::unordered_map<const engine::RenderTexture*, Target> targets_;
};

}  // namespace ashgrove::frontend
