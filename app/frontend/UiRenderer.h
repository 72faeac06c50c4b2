#pragma once
// The interface canvases, in the interface's own drawing order: camera and world canvases through
// the camera (hidden where the world stands in front of them), then the screen overlays by sorting
// order, each tree in hierarchy order (later siblings on top). Images are rectangles in their
// colour, cut by their fill; texts use the TrueType faces; canvas groups fade what lies below them
// and masks clip it; a raw image of a render texture shows what its camera drew. Only reads the
// interface's state.
#include <vector>

#include "app/frontend/Font.h"
#include "app/frontend/Painter.h"
#include "app/frontend/RenderTargets.h"
#include "app/frontend/SceneRenderer.h"

namespace engine {
class Canvas;
class Image;
class Object;
class RawImage;
class Text;
}  // namespace engine

namespace ashgrove::frontend {

class UiRenderer {
public:
    // Queues the canvases on the painter for a screen of width x height pixels; `targets` holds
    // the pictures of render textures (none: such images are left out).
    void Draw(int width, int height, const View& view, Painter& painter, Fonts& fonts, TextCache& texts,
              const RenderTargets* targets = nullptr);
    // What developer aids drew through the immediate-mode layer, over the canvases.
    void DrawDebugGui(int width, int height, Painter& painter, Fonts& fonts, TextCache& texts);
    // The panel of a rewarded ad that is on screen, over everything.
    void DrawAdPanel(int width, int height, Painter& painter, Fonts& fonts, TextCache& texts);
    int elementsDrawn() const { return drawn_; }

private:
    struct State {
        engine::Matrix4x4 world{1.f};
        engine::Rect parentRect;
        bool hasParentRect = false;
        float alpha = 1.f;
        engine::Rect clip;
        bool clipped = false;
    };
    void DrawCanvas(engine::Canvas* canvas, const View* view);
    void Walk(engine::Object* o, engine::Object* start, const State& in);
    engine::Rect ScreenRectOf(const engine::Rect& local, const engine::Matrix4x4& world) const;
    float PixelsPerUnit(const engine::Matrix4x4& world) const;
    void DrawImage(const engine::Image& image, const engine::Matrix4x4& world, const engine::Rect& r,
                   const engine::Color& color);
    template <class At>
    void DrawMasked(const engine::RawImage& image, const At& at, const engine::Rect& r, const engine::Color& color);
    void DrawRawImage(const engine::RawImage& image, const engine::Matrix4x4& world, const engine::Rect& r,
                      const engine::Color& color);
    void DrawText(const engine::Text& text, const engine::Matrix4x4& world, const engine::Rect& r,
                  const engine::Color& color);

    std::vector<engine::Canvas*> canvases_;
    Painter* painter_ = nullptr;
    Fonts* fonts_ = nullptr;
    TextCache* texts_ = nullptr;
    const View* view_ = nullptr;  // null: a screen overlay
    const RenderTargets* targets_ = nullptr;
    engine::Vector4 white_{0.f};
    int drawn_ = 0;
};

// The polygon of a radially filled rectangle: the pivot, then points along the rectangle's edge
// from the start angle through `sweep` radians (negative: clockwise). For a fill of 0 it is empty.
void RadialFill(const engine::Rect& r, engine::Vector2 pivot, float startAngle, float sweep,
                std::vector<engine::Vector2>& out);

}  // namespace ashgrove::frontend
