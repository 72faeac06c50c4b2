#pragma once
// Flat coloured and textured triangles in batches: the interface, world-space texts and bars,
// particles and trails. Vertices are given in the space of the current target's matrix; a batch
// changes when the matrix, the viewport, depth testing, the clip rectangle or the texture changes.
// Triangles take their coverage from the font atlas, or their colour from a picture (a render
// target) while one is set.
#include <cstdint>
#include <string>
#include <vector>

#include "app/frontend/Font.h"
#include "app/frontend/Gl.h"
#include "engine/core/Math.h"

namespace ashgrove::frontend {

class Painter {
public:
    bool Init(std::string& error);
    void Shutdown();

    // Starts a frame: drops what was queued and renews a full atlas. Viewports and clips are in
    // screen pixels; `pixelScale` takes them to the window's pixels.
    void Begin(Fonts& fonts, engine::Vector2 pixelScale = engine::Vector2(1.f));
    // What the next vertices are drawn through: the matrix to clip space, the viewport in pixels
    // (origin bottom-left) and whether they are hidden by what the 3D pass drew.
    void SetTarget(const engine::Matrix4x4& toClip, const engine::Rect& viewport, bool depthTest);
    // A clip rectangle in screen pixels, or none.
    void SetClip(const engine::Rect* clip);
    // The picture the next triangles show (its colours times theirs; uv 0..1 with v up), or 0 for
    // the font atlas again.
    void SetPicture(GLuint texture);

    // Corners bottom-left, top-left, top-right, bottom-right; uv = (u0, v0, u1, v1) with v0 at the
    // top.
    void Quad(const engine::Vector3& bl, const engine::Vector3& tl, const engine::Vector3& tr,
              const engine::Vector3& br, const engine::Vector4& uv, const engine::Color& c);
    void Triangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                  const engine::Vector2& uv, const engine::Color& color) {
        Triangle(a, b, c, uv, color, color, color);
    }
    // With a colour at each corner.
    void Triangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                  const engine::Vector2& uv, const engine::Color& ca, const engine::Color& cb, const engine::Color& cc);
    // A laid-out text whose top-left corner is at `topLeft` in the local space of `world` (y up);
    // pixelsPerUnit picks the raster size. Colours are multiplied by `tint`, or all replaced by
    // `solid` (an outline).
    void Text(Fonts& fonts, const TextBlock& block, const engine::Matrix4x4& world, engine::Vector2 topLeft,
              float pixelsPerUnit, const engine::Color& tint, const engine::Color* solid = nullptr);

    // Draws everything queued so far, in order.
    void Flush(Fonts& fonts);

    size_t vertexCount() const { return vertices_.size(); }

private:
    struct Vertex {
        float x, y, z, u, v;
        uint32_t rgba;
    };
    struct Segment {
        size_t first = 0, count = 0;
        engine::Matrix4x4 toClip{1.f};
        engine::Rect viewport;
        engine::Rect clip;
        bool hasClip = false;
        bool depth = false;
        GLuint picture = 0;
    };
    Segment& Current();
    // Whether the triangle from that vertex on is solid (the atlas's white) and covers many pixels.
    bool LargeSolid(const Segment& s, size_t first) const;
    void Emit(const engine::Vector3& p, float u, float v, uint32_t rgba) {
        vertices_.push_back({p.x, p.y, p.z, u, v, rgba});
    }

    std::vector<Vertex> vertices_;
    std::vector<Segment> segments_;
    Segment state_;
    bool stateChanged_ = true;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, texture_ = 0;
    GLuint solidProgram_ = 0;
    GLint uToClip_ = -1, uSolidToClip_ = -1, uAtlas_ = -1;
    size_t vboCapacity_ = 0;
    uint64_t uploadedGeneration_ = 0;
    engine::Vector2 white_{0.f};
    engine::Vector2 pixelScale_{1.f};
};

uint32_t PackColor(const engine::Color& c);

}  // namespace ashgrove::frontend
