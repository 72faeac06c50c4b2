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
        engine::Vector3 lo{0.f}, hi{0.f};  // its vertices' box
    };
    struct Instance {
        float model[16];
        float color[4];
        float unlit;
    };
    struct Pending {
        int mesh;
        bool mirrored;
        bool transparent;
        float distance;
        uint32_t index;   // into instances_
        uint32_t lights;  // the view's point and spot lights that reach it, a bit each
    };
    // A point or spot light that the view may show, for the instances it reaches.
    struct LocalLight {
        engine::Vector3 position;
        float range;
        engine::Vector3 color;  // times intensity
        bool spot;
        engine::Vector4 direction;  // xyz the way it shines, w cosine of half the cone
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
    // Part lo..hi (in the mesh's own space) of an instance, cut `splits` times so far: a box or a
    // plane starts at 0 and may be cut in pieces for its lights; anything else starts at kMaxSplits.
    void QueuePart(int mesh, const engine::Matrix4x4& model, const engine::Vector3& lo, const engine::Vector3& hi,
                   int splits, const engine::Color& color, const View& view);
    void Push(int mesh, const engine::Matrix4x4& model, const engine::Color& color, bool unlit, uint32_t lights,
              const View& view);
    static constexpr int kMaxSplits = 6;
    static constexpr float kPiece = 16.f;  // metres: pieces are cut no shorter than about this
    // The bits of the view's point and spot lights that reach a world box, at most kMaxLights.
    uint32_t LightsReaching(const engine::Vector3& lo, const engine::Vector3& hi) const;
    void Gather();
    void CollectObjects(const View& view, Painter& painter, Fonts& fonts, TextCache& texts);
    void CollectTerrain(engine::Terrain& t, const View& view);
    static engine::Object* CharacterOf(engine::Object& o);
    void QueueFigure(engine::Object& who, const engine::MeshRenderer& mr, const engine::Matrix4x4& world,
                     const engine::Color& color, const int* meshes, const View& view);
    void DrawInstances(const View& view);
    // The view's lights: directional ones for every instance, point and spot ones for those they reach.
    void CollectLights(const View& view);
    // Binds the program for a batch of instances reached by `lights` and sets its uniforms; false
    // when not even the plainest program exists.
    bool UseProgramFor(uint32_t lights, const View& view);
    // The view through a camera, with the culling planes; false for an empty pixel rect.
    bool BeginView(const engine::Camera& cam, View& view);
    // The camera's clear and the world, into the bound framebuffer (`pixelScale` to its pixels).
    void DrawWorld(const View& view, engine::Vector2 pixelScale, bool toTexture, Painter& painter, Fonts& fonts,
                   TextCache& texts);
    bool Visible(const engine::Bounds& b) const;

    // One scene program per fog mode, ambient mode and number of directional, point and spot lights.
    struct ProgramKey {
        int fog = 0, dirs = 0, trilight = 0, points = 0, spots = 0;
    };
    struct Program {
        GLuint id = 0;
        bool failed = false;
        GLint viewProj = -1, cameraPos = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1, dirTo = -1,
              dirColor = -1, pointPos = -1, pointColor = -1, spotPos = -1, spotColor = -1, spotDir = -1, fogParams = -1,
              fogColor = -1;
        uint64_t view = 0;  // the view its per-view uniforms were last set for
    };
    static constexpr int kMaxLights = 8;  // point and spot lights on one instance; directional ones too
    Program* Variant(const ProgramKey& key, std::string& error);
    std::unordered_map<uint32_t, Program> programs_;
    const Program* current_ = nullptr;
    uint32_t currentLights_ = 0;
    uint64_t viewSerial_ = 0;
    int fogMode_ = 0;
    bool trilight_ = false;
    int dirs_ = 0;
    engine::Vector3 dirTo_[kMaxLights], dirColor_[kMaxLights];
    std::vector<LocalLight> lights_;
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<GpuMesh> meshes_;
    std::vector<int> freeMeshes_;
    int primitive_[7] = {-1, -1, -1, -1, -1, -1, -1};
    int coarse_[7] = {-1, -1, -1, -1, -1, -1, -1};  // the round shapes for what covers few pixels
    std::array<int, 64> boxPieces_;                 // boxes with some faces, made when first needed
    int planePiece_ = -1;                           // a plane of one square, made when first needed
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
