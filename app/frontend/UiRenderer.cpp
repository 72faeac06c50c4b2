/*
 * Draws the interface canvases through the painter. Draw stores the frame's painter, fonts, text
 * cache and targets, sorts the canvases and sets a projection for each; DrawCanvas then works out
 * what the canvas inherits from the objects above it, and Walk goes down the tree, drawing an
 * object's graphics before its children. The image and text helpers read those stored members and
 * view_, so they work only beneath Draw. DrawDebugGui and DrawAdPanel stand apart: they take what
 * they need as arguments and lay their items out in screen pixels.
 */
#include "app/frontend/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/services/RewardedAds.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiShaders.h"

namespace ashgrove::frontend {

using namespace engine;

namespace {

constexpr float kPi = Mathf::PI;

// Rectangles that don't meet give a size of 0, never a negative one: spans 0..10 and 20..30 give x
// = 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Scale is applied first, then rotation, then translation, so the position is not affected by the
// object's own scale.
Matrix4x4 LocalMatrix(const Transform& t) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

// A canvas with no disabled canvas above it and, when it lies in the world, a camera to see it by.
bool Drawn(Canvas* c) {
    if (!c->alive() || !c->gameObject() || !c->isActiveAndEnabled() || !c->sortsOnItsOwn()) return false;
    Canvas* root = c->rootCanvas();
    if (!root->isScreenSpace() && !root->eventCamera()) return false;
    // The canvas's own flags were tested above; this climbs to the root because a disabled canvas
    // anywhere above hides this one too, even if it sorts on its own.
    for (Transform* t = c->transform().parent(); t; t = t->parent())
        for (auto& up : t->gameObject()->components())
            if (auto* above = dynamic_cast<Canvas*>(up.get()); above && above->alive() && !above->enabled())
                return false;
    return true;
}

// Drawn has already refused world canvases without a camera, so a canvas with no camera here is a
// screen-space one, and its units are pixels.
bool IsOverlay(Canvas* c) { return c->rootCanvas()->eventCamera() == nullptr; }

// The anchors are numbered in rows of three, left to right and top to bottom: 5 is column 2,
// right, and row 1, middle. DrawText takes the row from the same value.
HAlign HorizontalOf(TextAnchor a) {
    int col = static_cast<int>(a) % 3;
    return col == 0 ? HAlign::Left : col == 1 ? HAlign::Center : HAlign::Right;
}

// The text cache's key for a component: the handle's index in the upper half and its generation
// below, so a later component that takes over the index with a new generation gets another key.
uint64_t KeyOf(const Component& c) { return (static_cast<uint64_t>(c.handleIndex()) << 32) | c.handleGeneration(); }

// The tint a control lays on the graphic it targets (its own graphic when it names none).
Color SelectableTint(const Graphic& g) {
    // The first enabled control on the same object that matches decides. Without a named target an
    // Image counts as the control's own graphic, while other graphics keep white, which leaves a
    // colour unchanged when multiplied in.
    for (auto& up : g.gameObject()->components()) {
        auto* s = dynamic_cast<const Selectable*>(up.get());
        if (!s || !s->alive() || !s->enabled()) continue;
        const Graphic* target = s->targetGraphic.Get();
        if (target == &g || (!target && dynamic_cast<const Image*>(&g))) return s->currentTint();
    }
    return Colors::white;
}

}  // namespace

// Fills `out` with the part of the rectangle swept from angle `start`, as a fan: the pivot, the
// border point at the start, the corners passed, the border point at the end. Angles are in
// radians, counter-clockwise from +x, and a negative sweep runs clockwise. For a unit square,
// pivot in the centre, start 0 and sweep pi/2 give (0.5, 0.5), (1, 0.5), (1, 1), (0.5, 1), a
// quarter. A sweep near 0 leaves `out` empty, so the callers' triangle loops draw nothing.
void RadialFill(const Rect& r, Vector2 pivot, float start, float sweep, std::vector<Vector2>& out) {
    out.clear();
    if (std::fabs(sweep) < 1e-6f) return;
    auto edge = [&](float angle) {
        Vector2 d(std::cos(angle), std::sin(angle));
        // The nearest side ahead ends the ray. Components within 1e-7 of 0 count as parallel: the
        // sine of a float pi is about -8.7e-8, and without the tolerance a ray along the bottom
        // edge from a pivot on that edge would stop at length 0.
        float t = Mathf::Infinity;
        if (d.x > 1e-7f) t = std::min(t, (r.xMax() - pivot.x) / d.x);
        if (d.x < -1e-7f) t = std::min(t, (r.xMin() - pivot.x) / d.x);
        if (d.y > 1e-7f) t = std::min(t, (r.yMax() - pivot.y) / d.y);
        if (d.y < -1e-7f) t = std::min(t, (r.yMin() - pivot.y) / d.y);
        if (!std::isfinite(t) || t < 0.f) t = 0.f;
        return pivot + d * t;
    };
    // Corners met on the way, in the order the sweep meets them.
    struct Met {
        float along;
        Vector2 corner;
    } met[4];
    int count = 0;
    const Vector2 cs[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    float dir = sweep < 0.f ? -1.f : 1.f;
    for (const Vector2& c : cs) {
        Vector2 d = c - pivot;
        // A pivot lying on a corner, as in the quarter fills, has no direction to that corner, and
        // the corner is already the fan's first point.
        if (glm::dot(d, d) < 1e-8f) continue;
        // The angle from the start to the corner, measured the way the sweep turns and brought
        // into 0 to 2 pi. Starting at pi/2 and going clockwise, a corner at pi/4 lies pi/4 along.
        // Corners right at either end are left out, as the border points there already stand for
        // them.
        float along = std::fmod((std::atan2(d.y, d.x) - start) * dir, 2.f * kPi);
        if (along < 0.f) along += 2.f * kPi;
        if (along > 1e-5f && along < std::fabs(sweep) - 1e-5f) met[count++] = {along, c};
    }
    // The corners were tested in a fixed order, so they are sorted by when the sweep meets them;
    // out of order, the fan's triangles would overlap.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && met[j].along < met[j - 1].along; --j) std::swap(met[j], met[j - 1]);
    out.push_back(pivot);
    out.push_back(edge(start));
    for (int i = 0; i < count; ++i) out.push_back(met[i].corner);
    out.push_back(edge(start + sweep));
}

float UiRenderer::PixelsPerUnit(const Matrix4x4& world) const {
    // The length of the matrix's x axis, which is the scale along x. On an overlay a world unit is
    // a pixel, so that is the answer; through a camera it is multiplied by the pixels per unit at
    // the object's origin.
    float scale = std::sqrt(world[0][0] * world[0][0] + world[0][1] * world[0][1] + world[0][2] * world[0][2]);
    if (!view_) return scale;
    return scale * view_->PixelsPerUnit(Vector3(world[3]));
}

// The upright box round the four transformed corners, in pixels. A turned mask therefore clips to
// its bounding box and not to its slanted outline.
Rect UiRenderer::ScreenRectOf(const Rect& local, const Matrix4x4& world) const {
    Vector2 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    const Vector2 corners[4] = {{local.xMin(), local.yMin()},
                                {local.xMin(), local.yMax()},
                                {local.xMax(), local.yMax()},
                                {local.xMax(), local.yMin()}};
    for (const Vector2& c : corners) {
        Vector4 w = world * Vector4(c.x, c.y, 0.f, 1.f);
        Vector2 s(w.x, w.y);
        if (view_) {
            Vector4 clip = view_->viewProj * w;
            // A corner level with the camera or behind it can't be projected, so the whole
            // rectangle counts as empty.
            if (clip.w <= 1e-6f) return {0, 0, 0, 0};
            // Dividing by w gives -1 to 1 across the view, which is mapped to 0 to 1 and then to
            // the viewport: 0 in a viewport 800 wide starting at 0 lands at 400.
            s = {view_->viewport.x + (clip.x / clip.w * 0.5f + 0.5f) * view_->viewport.width,
                 view_->viewport.y + (clip.y / clip.w * 0.5f + 0.5f) * view_->viewport.height};
        }
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiRenderer::DrawImage(const Image& image, const Matrix4x4& world, const Rect& r, const Color& color) {
    auto at = [&](float x, float y) { return Vector3(world * Vector4(x, y, 0.f, 1.f)); };
    if (const VertexHelper* reshaped = GraphicMeshes::IsModified(image) ? GraphicMeshes::Mesh(image) : nullptr) {
        // A reshaped mesh carries the image's own colours per vertex; the tint and the groups'
        // alpha scale them as they scale the plain rectangle.
        const Color own = image.color;
        auto scaled = [&](const Color32& v) {
            Color c(v.r / 255.f, v.g / 255.f, v.b / 255.f, v.a / 255.f);
            // `color` already contains the image's own colour, and so do the vertices, so it is
            // divided out to leave the tint: own 0.5 and color 0.4 give a factor of 0.8. An own
            // channel of 0 gives 0 instead of a division by zero.
            for (int k = 0; k < 4; ++k) c[k] *= own[k] > 0.f ? color[k] / own[k] : 0.f;
            return c;
        };
        const auto& vs = reshaped->vertices();
        const auto& is = reshaped->indices();
        for (size_t i = 0; i + 2 < is.size(); i += 3) {
            const UIVertex &a = vs[is[i]], &b = vs[is[i + 1]], &c = vs[is[i + 2]];
            painter_->Triangle(at(a.position.x, a.position.y), at(b.position.x, b.position.y),
                               at(c.position.x, c.position.y), Vector2(white_), scaled(a.color), scaled(b.color),
                               scaled(c.color));
        }
        return;
    }
    Rect q = r;
    if (image.type == ImageType::Filled) {
        float f = image.fillAmount();
        if (f <= 0.f) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                // A fill of 0.25 on a width of 200 leaves 50 at the left; with origin 1 the strip
                // is moved to end at the right edge. The vertical case does the same from the
                // bottom or the top.
                q.width = r.width * f;
                if (image.fillOrigin == 1) q.x = r.xMax() - q.width;
                break;
            case FillMethod::Vertical:
                q.height = r.height * f;
                if (image.fillOrigin == 1) q.y = r.yMax() - q.height;
                break;
            default: {
                // A full radial fill leaves the switch with q still the whole rectangle and is
                // drawn as one plain quad below.
                if (f >= 1.f) break;
                Vector2 pivot;
                float inward, total;
                // Keeps the origin within 0 to 3, the range of the tables it indexes.
                int o = image.fillOrigin & 3;
                if (image.fillMethod == FillMethod::Radial360) {
                    // Bottom, right, top, left: where the sweep starts, seen from the centre.
                    const float starts[4] = {-0.5f * kPi, 0.f, 0.5f * kPi, kPi};
                    pivot = r.center();
                    total = 2.f * kPi;
                    float start = starts[o];
                    // Kept between calls to reuse its memory; RadialFill clears it first. With
                    // origin 0, clockwise and a fill of 0.25, the sweep runs from the bottom to
                    // the left and covers the lower left quarter.
                    static std::vector<Vector2> poly;
                    RadialFill(r, pivot, start, (image.fillClockwise ? -total : total) * f, poly);
                    for (size_t i = 1; i + 1 < poly.size(); ++i)
                        painter_->Triangle(at(poly[0].x, poly[0].y), at(poly[i].x, poly[i].y),
                                           at(poly[i + 1].x, poly[i + 1].y), Vector2(white_), color);
                    return;
                }
                if (image.fillMethod == FillMethod::Radial180) {
                    // Bottom, left, top, right edge: pivot at its middle, looking into the rectangle.
                    const Vector2 pivots[4] = {{r.center().x, r.yMin()},
                                               {r.xMin(), r.center().y},
                                               {r.center().x, r.yMax()},
                                               {r.xMax(), r.center().y}};
                    const float in[4] = {0.5f * kPi, 0.f, -0.5f * kPi, kPi};
                    pivot = pivots[o];
                    inward = in[o];
                    total = kPi;
                } else {
                    // Bottom-left, top-left, top-right, bottom-right corner.
                    const Vector2 pivots[4] = {
                        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
                    const float in[4] = {0.25f * kPi, -0.25f * kPi, -0.75f * kPi, 0.75f * kPi};
                    pivot = pivots[o];
                    inward = in[o];
                    total = 0.5f * kPi;
                }
                // The full sweep is centred on the inward direction, so it starts half of it to
                // one side. For the bottom-left corner inward is pi/4 and the total pi/2:
                // clockwise starts at pi/2, up the left edge, and a full fill would end at 0,
                // along the bottom.
                float start = image.fillClockwise ? inward + total * 0.5f : inward - total * 0.5f;
                static std::vector<Vector2> poly;
                RadialFill(r, pivot, start, (image.fillClockwise ? -total : total) * f, poly);
                for (size_t i = 1; i + 1 < poly.size(); ++i)
                    painter_->Triangle(at(poly[0].x, poly[0].y), at(poly[i].x, poly[i].y),
                                       at(poly[i + 1].x, poly[i + 1].y), Vector2(white_), color);
                return;
            }
        }
    }
    // Both ends of the texture rectangle are the atlas's white point, so the quad shows the plain
    // colour.
    painter_->Quad(at(q.xMin(), q.yMin()), at(q.xMin(), q.yMax()), at(q.xMax(), q.yMax()), at(q.xMax(), q.yMin()),
                   white_, color);
}

void UiRenderer::DrawRawImage(const RawImage& image, const Matrix4x4& world, const Rect& r, const Color& color) {
    auto at = [&](float x, float y) { return Vector3(world * Vector4(x, y, 0.f, 1.f)); };
    // Without a texture the graphic is a plain rectangle in its colour.
    if (!image.renderTexture) {
        painter_->Quad(at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin()),
                       white_, color);
        return;
    }
    // Nothing until a camera has drawn into it.
    GLuint picture = targets_ ? targets_->ColorOf(image.renderTexture.get()) : 0;
    if (!picture) return;
    const Rect& uv = image.uvRect;
    painter_->SetPicture(picture);
    if (image.material == UiShaders::kCircular) {
        DrawMasked(image, at, r, color);
    } else {
        // The texture rectangle is given with yMax second and yMin last, the same order as in
        // DrawMasked, so both ways of drawing show the picture the same way up.
        painter_->Quad(at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin()),
                       Vector4(uv.xMin(), uv.yMax(), uv.xMax(), uv.yMin()), color);
    }
    // The picture stays set on the painter until changed, so it is taken off before the next
    // graphic is drawn.
    painter_->SetPicture(0);
}

// The circular interface shader: the picture cut to a circle ("_ShapeMode" 0) or a rounded rectangle
// (1), drawn as thin horizontal strips, each as wide as the shape at its height (the soft edge is
// left hard).
template <class At>
void UiRenderer::DrawMasked(const RawImage& image, const At& at, const Rect& r, const Color& color) {
    const bool circle = image.GetMaterialFloat("_ShapeMode", 0.f) < 0.5f;
    // The lower bound keeps the divisions by it finite. Lengths here are in units of the height,
    // and dividing by the aspect turns them into fractions of the width: with aspect 2 and radius
    // 0.5 the middle half width is 0.25, so a 200 x 100 rectangle shows a circle 100 across.
    const float aspect = std::max(1e-4f, image.GetMaterialFloat("_AspectRatio", 1.f));
    const float radius = image.GetMaterialFloat("_Radius", 0.5f);
    const float corner = std::clamp(image.GetMaterialFloat("_CornerRadius", 0.1f), 0.f, 0.5f);
    const Rect& uv = image.uvRect;
    constexpr int kStrips = 48;
    for (int i = 0; i < kStrips; ++i) {
        const float v0 = static_cast<float>(i) / kStrips, v1 = static_cast<float>(i + 1) / kStrips;
        const float dy = (v0 + v1) * 0.5f - 0.5f;  // from the centre, in the height's units
        float half = 0.f;                          // half width, in normalized x
        if (circle) {
            // Strips beyond the radius have no width, and skipping them also keeps the square
            // root's argument positive.
            if (std::fabs(dy) >= radius) continue;
            half = std::sqrt(radius * radius - dy * dy) / aspect;
        } else {
            // Up to `inner` from the centre the strip has full width; past it the corner's arc
            // narrows it. With corner 0.1, aspect 1 and a height of 0.46, the arc gives sqrt(0.01
            // - 0.0036) = 0.08, so the half width is 0.5 - 0.1 + 0.08 = 0.48.
            const float inner = 0.5f - corner, ady = std::fabs(dy);
            const float cx = corner / aspect;  // the corner's width in normalized x
            half = ady <= inner
                       ? 0.5f
                       : 0.5f - cx + std::sqrt(std::max(0.f, corner * corner - (ady - inner) * (ady - inner))) / aspect;
        }
        // Cut to the rectangle, since a large radius or an aspect below 1 can make the shape wider
        // than it.
        const float u0 = std::max(0.f, 0.5f - half), u1 = std::min(1.f, 0.5f + half);
        if (u1 <= u0) continue;
        auto x = [&](float u) { return r.xMin() + r.width * u; };
        auto y = [&](float v) { return r.yMin() + r.height * v; };
        // The picture's coordinates use the same fractions as the position, so the shape cuts the
        // picture and doesn't squeeze it.
        auto tu = [&](float u) { return uv.xMin() + uv.width * u; };
        auto tv = [&](float v) { return uv.yMin() + uv.height * v; };
        painter_->Quad(at(x(u0), y(v0)), at(x(u0), y(v1)), at(x(u1), y(v1)), at(x(u1), y(v0)),
                       Vector4(tu(u0), tv(v1), tu(u1), tv(v0)), color);
    }
}

void UiRenderer::DrawText(const Text& text, const Matrix4x4& world, const Rect& r, const Color& tint) {
    if (text.text.empty() || !fonts_->loaded()) return;
    TextCache::Request req;
    req.text = &text.text;
    req.richText = text.richText;
    // The text's own colour goes in with the request, so `tint` must hold just the control's tint
    // and the group alpha.
    req.color = text.color;
    req.bold = text.bold();
    req.size = text.fontSize;
    req.lineSpacing = text.lineSpacing;
    req.maxWidth = r.width;
    req.align = HorizontalOf(text.alignment);
    const TextBlock& block = texts_->Get(*fonts_, KeyOf(text), req);
    int row = static_cast<int>(text.alignment) / 3;
    // The y of the block's top edge, for upper, middle and lower text. In a rectangle from 0 to
    // 100 a block 40 high starts at 100, 70 or 40.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block.height * 0.5f : r.yMin() + block.height;
    Vector2 topLeft(r.xMin(), top);
    float ppu = PixelsPerUnit(world);
    if (text.outlineWidth > 0.f && text.outlineColor.a > 0.f) {
        const float w = text.outlineWidth;
        // The outline is eight copies of the block in the outline colour, shifted by its width
        // sideways, up and down and diagonally. They go to the painter before the text itself so
        // that the text lies over them.
        const Vector2 offsets[8] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
        for (const Vector2& d : offsets)
            painter_->Text(*fonts_, block, world, topLeft + d, ppu, tint, &text.outlineColor);
    }
    painter_->Text(*fonts_, block, world, topLeft, ppu, tint);
}

// Draws one object and then its children, with what it inherits in `in`. The components are all
// looked at before anything is drawn, because a group or mask may come after the graphic it
// affects. An inactive object ends its whole branch.
void UiRenderer::Walk(Object* o, Object* start, const State& in) {
    if (!o->alive() || !o->activeSelf()) return;
    State s = in;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    bool mask = false, hideOwnGraphic = false;
    const Graphic* graphics[4] = {};
    int graphicCount = 0;
    CanvasGroup::State group{s.alpha, true, true};
    for (auto& up : o->components()) {
        Component* c = up.get();
        if (!c->alive()) continue;
        auto* ub = dynamic_cast<UIBehaviour*>(c);
        if (!ub) {
            if (!rect) rect = dynamic_cast<RectTransform*>(c);
            continue;
        }
        unsigned role = ub->uiRole();
        if (role & UIBehaviour::kCanvasGroup) {
            if (c->enabled()) group = static_cast<CanvasGroup*>(ub)->Apply(group);
        } else if (role & UIBehaviour::kCanvas) {
            canvas = static_cast<Canvas*>(ub);
        } else if (role & UIBehaviour::kMask) {
            if (c->enabled()) {
                mask = true;
                if (auto* m = dynamic_cast<Mask*>(ub); m && !m->showMaskGraphic) hideOwnGraphic = true;
            }
        } else if (role & UIBehaviour::kGraphic) {
            // The bound keeps the count within the array: an object draws its first four enabled
            // graphics.
            if (c->enabled() && graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(ub);
        }
    }
    s.alpha = group.alpha;
    // A nested canvas with its own sorting is not drawn as part of this one; Draw starts a
    // separate walk for it. The test on `start` lets that walk pass its own canvas.
    if (canvas && o != start && (!canvas->enabled() || canvas->overrideSorting)) return;
    Matrix4x4 world = in.world * LocalMatrix(o->transform());
    Rect r;
    if (rect) {
        r = rect->RectInParent(in.hasParentRect ? &in.parentRect : nullptr);
        // Zero alpha or a hidden mask graphic skips just this object's drawing; its mask still
        // clips and its children are still walked.
        if (s.alpha > 0.f && !hideOwnGraphic) {
            // Set anew for each object, since the branch walked before may have left another clip
            // on the painter.
            painter_->SetClip(s.clipped ? &s.clip : nullptr);
            for (int i = 0; i < graphicCount; ++i) {
                const Graphic* g = graphics[i];
                Color tint = SelectableTint(*g);
                if (auto* img = dynamic_cast<const Image*>(g)) {
                    Color c = img->color * tint;
                    c.a *= s.alpha;
                    DrawImage(*img, world, r, c);
                    ++drawn_;
                } else if (auto* raw = dynamic_cast<const RawImage*>(g)) {
                    Color c = raw->color * tint;
                    c.a *= s.alpha;
                    DrawRawImage(*raw, world, r, c);
                    ++drawn_;
                } else if (auto* text = dynamic_cast<const Text*>(g)) {
                    // Unlike the images' colours, this leaves out the text's own colour, which
                    // DrawText puts in its request.
                    Color t = tint;
                    t.a *= s.alpha;
                    DrawText(*text, world, r, t);
                    ++drawn_;
                }
            }
        }
        // Applied after the object's own graphics, so a mask clips its children and not itself. A
        // mask inside another can only shrink the area.
        if (mask) {
            Rect sr = ScreenRectOf(r, world);
            s.clip = s.clipped ? Intersect(s.clip, sr) : sr;
            s.clipped = true;
        }
    }
    // Children get a copy, so what one branch does to its alpha or clip doesn't reach its
    // siblings.
    State down = s;
    down.world = world;
    down.parentRect = r;
    down.hasParentRect = rect != nullptr;
    const auto& kids = o->transform().children();
    for (size_t i = 0; i < kids.size(); ++i) Walk(kids[i]->gameObject(), start, down);
}

void UiRenderer::DrawCanvas(Canvas* canvas, const View* view) {
    // Set first, because ScreenRectOf below needs it to place the masks; null means the units are
    // already pixels.
    view_ = view;
    Object* start = canvas->gameObject();
    State s;
    // A canvas may start deep in the tree, so its parent's matrix, group alpha and rectangle are
    // fetched here, where Walk would otherwise have carried them down.
    if (Transform* parent = start->transform().parent()) {
        s.world = parent->localToWorldMatrix();
        s.alpha = CanvasGroup::Effective(parent->gameObject()).alpha;
        if (auto* prt = parent->gameObject()->GetComponent<RectTransform>()) {
            s.parentRect = prt->rect();
            s.hasParentRect = true;
        }
        // The masks above the canvas are gathered up to the root; without this a canvas sorting on
        // its own would draw outside the masks it sits in.
        for (Transform* t = parent; t; t = t->parent()) {
            Object* o = t->gameObject();
            bool hasMask = false;
            for (auto& up : o->components())
                if (auto* ub = dynamic_cast<UIBehaviour*>(up.get());
                    ub && ub->alive() && ub->enabled() && (ub->uiRole() & UIBehaviour::kMask))
                    hasMask = true;
            auto* mrt = hasMask ? o->GetComponent<RectTransform>() : nullptr;
            if (!mrt) continue;
            Rect r = ScreenRectOf(mrt->rect(), t->localToWorldMatrix());
            s.clip = s.clipped ? Intersect(s.clip, r) : r;
            s.clipped = true;
        }
    }
    Walk(start, start, s);
}

void UiRenderer::Draw(int width, int height, const View& view, Painter& painter, Fonts& fonts, TextCache& texts,
                      const RenderTargets* targets) {
    painter_ = &painter;
    targets_ = targets;
    fonts_ = &fonts;
    texts_ = &texts;
    white_ = Vector4(fonts.atlas().whiteUV(), fonts.atlas().whiteUV());
    drawn_ = 0;
    canvases_.clear();
    for (Canvas* c : Canvas::All())
        if (Drawn(c)) canvases_.push_back(c);
    // Bottom first: camera and world canvases, then overlays; by sorting order, equal orders in
    // creation order.
    std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) {
        bool oa = IsOverlay(a), ob = IsOverlay(b);
        // When just one of the two is an overlay, `a` goes first exactly if `b` is that overlay.
        if (oa != ob) return ob;
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    Rect screen{0.f, 0.f, static_cast<float>(width), static_cast<float>(height)};
    // One unit is one pixel, with the origin at the bottom left. The wide depth range keeps
    // elements moved or turned out of the plane from being cut off.
    Matrix4x4 overlay = glm::ortho(0.f, screen.width, 0.f, screen.height, -100000.f, 100000.f);
    for (Canvas* c : canvases_) {
        if (IsOverlay(c)) {
            painter.SetTarget(overlay, screen, false);
            DrawCanvas(c, nullptr);
        } else if (view.valid) {
            painter.SetTarget(view.viewProj, view.viewport, true);
            DrawCanvas(c, &view);
        }
    }
    // The last mask's clip must not carry over to whatever is drawn with the painter next.
    painter.SetClip(nullptr);
}

void UiRenderer::DrawDebugGui(int width, int height, Painter& painter, Fonts& fonts, TextCache& texts) {
    const auto& items = DebugGui::Shown();
    if (items.empty()) return;
    float w = static_cast<float>(width), h = static_cast<float>(height);
    painter.SetTarget(glm::ortho(0.f, w, 0.f, h, -1.f, 1.f), Rect{0.f, 0.f, w, h}, false);
    painter.SetClip(nullptr);
    Vector4 white(fonts.atlas().whiteUV(), fonts.atlas().whiteUV());
    // Items have no handle, so their cache keys count up from a high base, apart from the ad
    // panel's small ones. The key follows the place in the list, so an unchanged list finds the
    // same entries again.
    uint64_t key = 0xDEB6000000000000ull;
    for (const DebugGui::Item& item : items) {
        // The item's rect has its origin at the top-left; the painter's at the bottom-left.
        float x0 = item.rect.x, x1 = item.rect.x + item.rect.width;
        // On a screen 600 high, an item at y = 10 and 30 high spans 560 to 590.
        float y1 = h - item.rect.y, y0 = y1 - item.rect.height;
        bool button = item.kind == DebugGui::Kind::Button;
        if (button)
            painter.Quad({x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, white, {0.12f, 0.12f, 0.14f, 0.85f});
        TextCache::Request req;
        req.text = &item.text;
        req.richText = false;
        req.size = static_cast<float>(item.style.fontSize);
        req.bold = item.style.bold;
        req.maxWidth = item.rect.width;
        req.align = button ? HAlign::Center : HAlign::Left;
        const TextBlock& block = texts.Get(fonts, key++, req);
        // A button's text is centred by its font size, as a single line: height 30 and size 14 put
        // its top 8 below the button's. Labels start at the top.
        float top = button ? y1 - (item.rect.height - req.size) * 0.5f : y1;
        painter.Text(fonts, block, Matrix4x4(1.f), {x0, top}, 1.f, Colors::white);
    }
}

void UiRenderer::DrawAdPanel(int width, int height, Painter& painter, Fonts& fonts, TextCache& texts) {
    if (!RewardedAds::adOnScreen()) return;
    static const std::string title = "Advertisement";
    // The request takes a pointer to its text, so the placement is copied into a string that
    // outlives the call; being static, it also reuses its storage.
    static std::string placement;
    placement = RewardedAds::placementOnScreen();
    float w = static_cast<float>(width), h = static_cast<float>(height);
    Rect screen{0.f, 0.f, w, h};
    painter.SetTarget(glm::ortho(0.f, w, 0.f, h, -1.f, 1.f), screen, false);
    painter.SetClip(nullptr);
    Vector4 white(fonts.atlas().whiteUV(), fonts.atlas().whiteUV());
    painter.Quad({0, 0, 0}, {0, h, 0}, {w, h, 0}, {w, 0, 0}, white, {0.05f, 0.05f, 0.08f, 0.94f});
    // Six hundredths of the height but at least 16: a height of 1000 gives 60, with the title's
    // top at 560 and the placement's at 488.
    float size = std::max(16.f, h * 0.06f);
    TextCache::Request req;
    req.text = &title;
    req.size = size;
    req.bold = true;
    req.maxWidth = w;
    req.align = HAlign::Center;
    // The title and the placement have a fixed key each, so neither replaces the other's cached
    // block. The title is passed to the painter before the cache is asked for the second block.
    const TextBlock& a = texts.Get(fonts, 1, req);
    painter.Text(fonts, a, Matrix4x4(1.f), {0.f, h * 0.5f + size}, 1.f, Colors::white);
    req.text = &placement;
    req.size = size * 0.5f;
    req.bold = false;
    const TextBlock& b = texts.Get(fonts, 2, req);
    painter.Text(fonts, b, Matrix4x4(1.f), {0.f, h * 0.5f - size * 0.2f}, 1.f, {0.8f, 0.8f, 0.8f, 1.f});
}

}  // namespace ashgrove::frontend
