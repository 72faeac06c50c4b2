#pragma once
// The world through the main camera: every renderer's shape in its material colour, lit per pixel
// by the scene's lights, characters as figures (Figures.h), with the render settings' ambient light and fog; terrains
// and their trees; and, queued on the painter to be drawn over it, trails, lines, particles and world texts.
// Cameras with a target texture draw the same way into their texture (RenderTargets), before the
// screen's camera, for the interface to show.
//
// Drawing only reads the game's state: it never calls anything that could change it, so a run with
// a window plays exactly as the same run without one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/frontend/Figures.h"
#include "app/frontend/Font.h"
#include "app/frontend/Gl.h"
#include "app/frontend/Painter.h"
#include "app/frontend/Shapes.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Component;
class Renderer;
class Mesh;
class MeshRenderer;
class Object;
struct TerrainData;
class Terrain;
class Transform;
}  // namespace engine

namespace ashgrove::frontend {

class RenderTargets;

// What the camera sees, for the painter's world-space work.
struct View {
    bool valid = false;
    const engine::Camera* camera = nullptr;
    engine::Matrix4x4 viewProj{1.f};
    engine::Rect viewport;
    engine::Vector3 position{0.f};
    engine::Vector3 forward{0.f, 0.f, 1.f};
    engine::Vector3 right{1.f, 0.f, 0.f};
    engine::Vector3 up{0.f, 1.f, 0.f};
    float pixelsPerUnitAtOne = 1.f;  // screen pixels per world unit at distance 1 (ortho: anywhere)
    bool orthographic = false;
    // Screen pixels per world unit at a point.
    float PixelsPerUnit(const engine::Vector3& p) const;
};

struct SceneStats {
    int instances = 0;
    int drawCalls = 0;
    int culled = 0;
};

class SceneRenderer {
public:
    bool Init(std::string& error);
    void Shutdown();

    // Clears the screen (w x h pixels; `pixelScale` takes them to the window's) and draws the
    // world; returns the view it drew through (invalid without a camera). World-space extras go to
    // the painter.
    View Draw(int width, int height, engine::Vector2 pixelScale, Painter& painter, Fonts& fonts, TextCache& texts);
    // Every active camera that has a target texture draws into it, lowest depth first, with its
    // world-space extras; the painter's queue is flushed into each (call it before Draw's frame).
    void DrawTargets(RenderTargets& targets, Painter& painter, Fonts& fonts, TextCache& texts);
    const SceneStats& stats() const { return stats_; }
    const SceneStats& targetStats() const { return targetStats_; }  // all targets of the last frame

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float unlit;
    };
    struct Pending {
        int mesh;
        bool mirrored;
        bool transparent;
        float distance;
        uint32_t index;  // into instances_
    };
    // What a view may draw: an enabled renderer (with its world bounds), particle system or world
    // text on an active object.
    struct Drawable {
        engine::Object* object;
        engine::Component* component;
        engine::Renderer* renderer;  // null for particles and texts
        engine::Bounds bounds;
        int layer;
    };
    struct CustomMesh {
        std::weak_ptr<const void> source;
        uint64_t signature = 0;
        int mesh = -1;
        uint64_t lastFrame = 0;
    };

    int Upload(const std::vector<ShapeVertex>& vertices, const std::vector<uint32_t>& indices, int reuse = -1);
    int MeshFor(const std::shared_ptr<engine::Mesh>& mesh);
    int TerrainMeshFor(const std::shared_ptr<engine::TerrainData>& data);
    void Queue(int mesh, const engine::Matrix4x4& model, const engine::Color& color, bool unlit, const View& view);
    void Gather();
    void CollectObjects(const View& view, Painter& painter, Fonts& fonts, TextCache& texts);
    void CollectTerrain(engine::Terrain& t, const View& view);
    static engine::Object* CharacterOf(engine::Object& o);
    void QueueFigure(engine::Object& who, const engine::MeshRenderer& mr, const engine::Matrix4x4& world,
                     const engine::Color& color, const int* meshes, const View& view);
    void DrawInstances(const View& view);
    bool SetFrameUniforms(const View& view);
    // The view through a camera, with the culling planes; false for an empty pixel rect.
    bool BeginView(const engine::Camera& cam, View& view);
    // The camera's clear and the world, into the bound framebuffer (`pixelScale` to its pixels).
    void DrawWorld(const View& view, engine::Vector2 pixelScale, bool toTexture, Painter& painter, Fonts& fonts,
                   TextCache& texts);
    bool Visible(const engine::Bounds& b) const;

    // One scene program per fog mode and number of point and spot lights (0 to 8).
    struct Program {
        GLuint id = 0;
        GLint viewProj = -1, cameraPos = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1, trilight = -1,
              dirCount = -1, dirTo = -1, dirColor = -1, lightPos = -1, lightColor = -1, lightSpot = -1, fogParams = -1,
              fogColor = -1;
    };
    const Program* Variant(int fogMode, int lights, std::string& error);
    std::array<Program, 4 * 9> programs_{};
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<GpuMesh> meshes_;
    std::vector<int> freeMeshes_;
    int primitive_[7] = {-1, -1, -1, -1, -1, -1, -1};
    int coarse_[7] = {-1, -1, -1, -1, -1, -1, -1};  // the round shapes for what covers few pixels
    std::unordered_map<const void*, CustomMesh> custom_;
    std::vector<Instance> instances_;
    std::vector<Pending> pending_;
    std::vector<Instance> packed_;
    std::vector<FigurePart> figure_;
    std::vector<ShapeVertex> scratchVertices_;
    std::vector<uint32_t> scratchIndices_;
    engine::Vector4 planes_[6];
    uint64_t frame_ = 0;
    SceneStats stats_, targetStats_;
    std::vector<const engine::Camera*> targetCameras_;
    std::vector<Drawable> drawables_;
    bool gathered_ = false;  // by DrawTargets, for this frame's Draw
};

}  // namespace ashgrove::frontend
