/*
 * Collects coloured, textured triangles for a frame and draws them in the order they were queued.
 * Begin empties the queue, the setters change the pending state, and Quad, Triangle and Text
 * append vertices to the current segment, a run of vertices sharing one target, clip and picture.
 * Flush then uploads the atlas rows that changed and all vertices in one buffer, and draws segment
 * by segment. Text rasterises glyphs into the atlas while it queues them, which is why the atlas
 * is uploaded in Flush and not earlier.
 */
#include "app/frontend/Painter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace ashgrove::frontend {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Both programs link this shader, and its attribute locations 0 to 2 must match the pointers set
// up in Init.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uToClip;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uToClip * vec4(aPos, 1.0);
}
)";

// The atlas reads as white with its coverage for alpha, so glyphs, solid shapes and pictures are all
// the vertex colour times the texture.
const char* kFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uAtlas, vUV); }
)";

// Large solid shapes (panels, the dimming over the screen) skip the texture: filtering a texel at
// every pixel is most of what the software rasteriser spends on them, and white gives the same colour.
const char* kSolidFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Solid triangles smaller than this (in pixels) stay in the textured run around them.
constexpr float kSolidArea = 4096.f;

}  // namespace

// Red goes in the lowest byte, so on a little-endian machine memory holds r, g, b, a as the colour
// attribute reads them. (1, 0.5, 0, 1) packs to 0xFF0080FF; values outside 0 to 1 are clamped
// first, so no channel spills into the next.
uint32_t PackColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(engine::Mathf::Clamp01(v) * 255.f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

bool Painter::Init(std::string& error) {
    program_ = gl::BuildProgram(kVertex, kFragment, error);
    if (!program_) return false;
    solidProgram_ = gl::BuildProgram(kVertex, kSolidFragment, error);
    if (!solidProgram_) return false;
    uToClip_ = gl::GetUniformLocation(program_, "uToClip");
    uSolidToClip_ = gl::GetUniformLocation(solidProgram_, "uToClip");
    uAtlas_ = gl::GetUniformLocation(program_, "uAtlas");
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(0);
    // The offsets 0, 12 and 20 assume Vertex holds three floats, two floats and the packed colour,
    // in that order. The vertex array records the buffer bound now, so vbo_ has to be bound before
    // these calls.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(20));
    gl::BindVertexArray(0);
    gl::GenTextures(1, &texture_);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, Atlas::kSize, Atlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Red, green and blue read as one and alpha reads the stored channel. The setting belongs to
    // this texture alone, so pictures keep their own colours under the same shader.
    const GLint coverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    gl::TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
    vertices_.reserve(1 << 14);
    segments_.reserve(64);
    return true;
}

// Needs the context still current. The handles are zeroed, so a second call finds nothing to
// delete.
void Painter::Shutdown() {
    if (texture_) gl::DeleteTextures(1, &texture_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
    if (solidProgram_) gl::DeleteProgram(solidProgram_);
    texture_ = vbo_ = vao_ = program_ = solidProgram_ = 0;
}

void Painter::Begin(Fonts& fonts, Vector2 pixelScale) {
    pixelScale_ = pixelScale;
    vertices_.clear();
    segments_.clear();
    // Only the picture goes back to the atlas; target and clip stay as last set.
    state_.picture = 0;
    stateChanged_ = true;
    // The reset has to happen while nothing is queued: queued quads already carry atlas
    // coordinates, which would point at other glyphs once the space is reused.
    if (fonts.atlas().full()) fonts.atlas().Reset();
    white_ = fonts.atlas().whiteUV();
}

void Painter::SetTarget(const Matrix4x4& toClip, const engine::Rect& viewport, bool depthTest) {
    state_.toClip = toClip;
    state_.viewport = viewport;
    state_.depth = depthTest;
    stateChanged_ = true;
}

// Null turns clipping off. Setting the same clip again changes nothing, which keeps neighbouring
// draws in one segment.
void Painter::SetClip(const engine::Rect* clip) {
    bool had = state_.hasClip;
    if (!clip && !had) return;
    if (clip && had && clip->x == state_.clip.x && clip->y == state_.clip.y && clip->width == state_.clip.width &&
        clip->height == state_.clip.height)
        return;
    state_.hasClip = clip != nullptr;
    if (clip) state_.clip = *clip;
    stateChanged_ = true;
}

void Painter::SetPicture(GLuint texture) {
    if (state_.picture == texture) return;
    state_.picture = texture;
    stateChanged_ = true;
}

// Opens a segment only when something is drawn, so several setter calls in a row cost one segment.
// It records the current vertex count as the start, so it must be called before the first Emit.
Painter::Segment& Painter::Current() {
    if (stateChanged_ || segments_.empty()) {
        if (!segments_.empty() && segments_.back().count == 0) segments_.pop_back();
        segments_.push_back(state_);
        segments_.back().first = vertices_.size();
        segments_.back().count = 0;
        stateChanged_ = false;
    }
    return segments_.back();
}

// `uv` is u0, v0, u1, v1 with v growing downwards, so the top corners take v0 and the bottom ones
// v1. The two triangles share the diagonal from bl to tr.
void Painter::Quad(const Vector3& bl, const Vector3& tl, const Vector3& tr, const Vector3& br, const Vector4& uv,
                   const Color& c) {
    if (c.a <= 0.f) return;
    Segment& s = Current();
    uint32_t rgba = PackColor(c);
    Emit(bl, uv.x, uv.w, rgba);
    Emit(tl, uv.x, uv.y, rgba);
    Emit(tr, uv.z, uv.y, rgba);
    Emit(bl, uv.x, uv.w, rgba);
    Emit(tr, uv.z, uv.y, rgba);
    Emit(br, uv.z, uv.w, rgba);
    s.count += 6;
}

void Painter::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& uv, const Color& ca,
                       const Color& cb, const Color& cc) {
    // A fade may have one or two transparent corners, so the triangle is dropped only when all
    // three are.
    if (ca.a <= 0.f && cb.a <= 0.f && cc.a <= 0.f) return;
    Segment& s = Current();
    Emit(a, uv.x, uv.y, PackColor(ca));
    Emit(b, uv.x, uv.y, PackColor(cb));
    Emit(c, uv.x, uv.y, PackColor(cc));
    s.count += 3;
}

void Painter::Text(Fonts& fonts, const TextBlock& block, const Matrix4x4& world, Vector2 topLeft, float pixelsPerUnit,
                   const Color& tint, const Color* solid) {
    if (!fonts.loaded() || tint.a <= 0.f) return;
    // A `solid` colour replaces the run's colour but still multiplies by its alpha, so faded runs
    // stay faded.
    auto colorOf = [&](const Color& c) { return solid ? Color(Vector3(*solid), solid->a * c.a) * tint : c * tint; };
    // Layout y grows downwards from the block's top while the world's y grows upwards, hence the
    // minus.
    auto at = [&](float x, float y) { return Vector3(world * Vector4(topLeft.x + x, topLeft.y - y, 0.f, 1.f)); };
    Vector4 whiteUV(white_.x, white_.y, white_.x, white_.y);
    for (const LaidBar& b : block.bars)
        Quad(at(b.x0, b.y1), at(b.x0, b.y0), at(b.x1, b.y0), at(b.x1, b.y1), whiteUV, colorOf(b.color));
    for (const LaidGlyph& g : block.glyphs) {
        int px = Fonts::Bucket(g.size * pixelsPerUnit);
        const Raster& r = fonts.Get(g.face, g.glyph, px);
        // The layout has already fixed every pen position, so skipping a glyph does not shift its
        // neighbours.
        if (!r.valid) continue;
        // Brings raster pixels back to layout units: size 20 drawn from a 32 pixel raster gives
        // 0.625, so a box 16 pixels wide covers 10 units.
        float k = g.size / static_cast<float>(px);
        float x0 = g.x + r.x0 * k, x1 = g.x + r.x1 * k;
        float y0 = g.y + r.y0 * k, y1 = g.y + r.y1 * k;
        Quad(at(x0, y1), at(x0, y0), at(x1, y0), at(x1, y1), r.uv, colorOf(g.color));
    }
}

// Tells whether the triangle starting at vertex `first` can use the untextured program. A false
// answer costs only speed, since the textured one gives the same colour.
bool Painter::LargeSolid(const Segment& s, size_t first) const {
    const Vertex* v = vertices_.data() + first;
    for (int k = 0; k < 3; ++k)
        if (v[k].u != white_.x || v[k].v != white_.y) return false;
    Vector2 p[3];
    for (int k = 0; k < 3; ++k) {
        Vector4 c = s.toClip * Vector4(v[k].x, v[k].y, v[k].z, 1.f);
        // A corner at or behind the eye has no usable projection, so no area can be measured.
        if (c.w <= 1e-6f) return false;
        // Clip space spans 2 units across the viewport, hence the half. The viewport's origin is
        // left out because it does not affect an area.
        p[k] = Vector2(c.x / c.w * s.viewport.width, c.y / c.w * s.viewport.height) * 0.5f;
    }
    // Half the cross product of two edges. Each half of a 128 x 64 rectangle measures 4096 and
    // just qualifies; each half of a 64 x 64 one, at 2048, does not.
    const float area = std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) * 0.5f;
    return area >= kSolidArea;
}

void Painter::Flush(Fonts& fonts) {
    if (!segments_.empty() && segments_.back().count == 0) segments_.pop_back();
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    Atlas& atlas = fonts.atlas();
    int y0 = 0, y1 = 0;
    if (uploadedGeneration_ != atlas.generation()) {
        // After a reset every row may differ, so the whole atlas is sent. The call is still needed
        // to clear the pending range, or those rows would be sent again next time.
        atlas.TakeDirty(y0, y1);
        y0 = 0;
        y1 = Atlas::kSize;
        uploadedGeneration_ = atlas.generation();
    } else {
        atlas.TakeDirty(y0, y1);
    }
    if (y0 < y1) {
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, Atlas::kSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                          atlas.data() + static_cast<size_t>(y0) * Atlas::kSize);
    }
    // Returns only after the atlas upload, because TakeDirty has already forgotten the rows it
    // reported.
    if (segments_.empty()) {
        vertices_.clear();
        return;
    }
    gl::UseProgram(program_);
    gl::Uniform1i(uAtlas_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    GLuint bound = 0;
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices_.size() * sizeof(Vertex);
    // At least doubles when it must grow, so a slowly rising vertex count does not resize the
    // buffer every frame.
    if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    // Passing null gives the buffer fresh storage, so the driver need not wait for draws still
    // reading the old contents.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_CULL_FACE);
    // Blended shapes are tested against the scene's depth but do not write their own, so they
    // cannot hide one another.
    gl::DepthMask(GL_FALSE);
    for (const Segment& s : segments_) {
        if (s.count == 0) continue;
        const Vector2 k = pixelScale_;
        gl::Viewport(static_cast<GLint>(std::lround(s.viewport.x * k.x)),
                     static_cast<GLint>(std::lround(s.viewport.y * k.y)),
                     static_cast<GLsizei>(std::lround(s.viewport.width * k.x)),
                     static_cast<GLsizei>(std::lround(s.viewport.height * k.y)));
        if (s.depth)
            gl::Enable(GL_DEPTH_TEST);
        else
            gl::Disable(GL_DEPTH_TEST);
        if (s.hasClip) {
            gl::Enable(GL_SCISSOR_TEST);
            // Rounds outwards so partly covered pixels stay: edges at 10.2 and 20.5 give 10 to 21.
            // An inverted clip becomes size 0, as OpenGL rejects a negative one.
            int x0c = static_cast<int>(std::floor(s.clip.x * k.x)), y0c = static_cast<int>(std::floor(s.clip.y * k.y));
            int x1c = static_cast<int>(std::ceil(s.clip.xMax() * k.x)),
                y1c = static_cast<int>(std::ceil(s.clip.yMax() * k.y));
            gl::Scissor(x0c, y0c, std::max(0, x1c - x0c), std::max(0, y1c - y0c));
        } else {
            gl::Disable(GL_SCISSOR_TEST);
        }
        // Zero stands for the atlas, both in `bound` and in a segment's picture.
        if (s.picture != bound) {
            gl::BindTexture(GL_TEXTURE_2D, s.picture ? s.picture : texture_);
            bound = s.picture;
        }
        // Runs of large solid triangles and runs of everything else, in their order.
        const size_t end = s.first + s.count;
        size_t at = s.first;
        // Uniforms belong to a program, so each one used needs this segment's matrix, but only
        // once however often the runs alternate.
        bool setTextured = false, setSolid = false;
        while (at < end) {
            // In a picture the white patch's coordinates mean nothing special, so such segments
            // always take the textured path.
            const bool solid = s.picture == 0 && LargeSolid(s, at);
            size_t run = at + 3;
            while (run < end && (s.picture == 0 && LargeSolid(s, run)) == solid) run += 3;
            gl::UseProgram(solid ? solidProgram_ : program_);
            bool& set = solid ? setSolid : setTextured;
            if (!set) gl::UniformMatrix4fv(solid ? uSolidToClip_ : uToClip_, 1, GL_FALSE, glm::value_ptr(s.toClip));
            set = true;
            gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(at), static_cast<GLsizei>(run - at));
            at = run;
        }
    }
    // Scissor and depth mask also limit glClear, so both are put back for whatever is drawn next.
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::BindVertexArray(0);
    if (bound) gl::BindTexture(GL_TEXTURE_2D, texture_);
    // With the queue empty and the state marked as changed, more can be queued and flushed without
    // another Begin.
    vertices_.clear();
    segments_.clear();
    state_.picture = 0;
    stateChanged_ = true;
}

}  // namespace ashgrove::frontend
