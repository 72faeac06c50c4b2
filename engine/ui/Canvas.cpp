/*
 * Places root screen-space canvases over the screen or in front of their camera, and works out
 * which root, camera, sorting order and scale apply to a canvas. Canvases enter a shared registry
 * on construction, which All exposes and ForceUpdateCanvases walks. Awake makes sure a
 * RectTransform exists before EnsureLayout, which reapplies the transform when the screen, the
 * scale factor or the wanted placement differs.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/ComponentCast.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UI.h"

namespace engine {

ENGINE_REGISTER(Canvas) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("worldCamera", &Canvas::worldCamera);
}

namespace {
// Built on first use, so the list exists before the first canvas registers itself.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }
Canvas::~Canvas() { std::erase(Registry(), this); }

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (FindComponent<Canvas>(*t->gameObject())) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = FindComponent<Canvas>(*t->gameObject())) root = c;
    return root;
}

Camera* Canvas::eventCamera() const {
    Camera* cam = worldCamera.Get();
    // A disabled or inactive camera counts as none: a camera canvas then gets null, while a
    // world-space canvas falls back to the main camera.
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return cam;
        default: return cam ? cam : Camera::main();
    }
}

// Starts at the object itself and keeps overwriting root on the way up, so the outermost canvas
// wins.
Camera* Canvas::EventCameraOf(const Object* o) {
    const Canvas* root = nullptr;
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root ? root->eventCamera() : nullptr;
}

int Canvas::effectiveSortingOrder() { return sortsOnItsOwn() ? sortingOrder : rootCanvas()->sortingOrder; }

float Canvas::scaleFactor() const {
    // Recurses one step at most, because the canvas rootCanvas returns has none above it.
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    auto* s = FindComponent<CanvasScaler>(*gameObject());
    if (!s || !s->enabled()) return 1.f;
    return s->ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Vector2 Canvas::CanvasSize() const {
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // On a 1920 x 1080 screen with scale factor 2 this gives 960 x 540 units.
    return screen / scaleFactor();
}

void Canvas::EnsureLayout() {
    if (!gameObject() || !isScreenSpace() || !isRootCanvas()) return;
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    float sf = scaleFactor();
    Vector3 want(screen.x * 0.5f, screen.y * 0.5f, 0.f);
    Quaternion wantRot = Quat::identity;
    float wantScale = sf;
    if (Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr) {
        // planeDistance in front of the camera, one canvas height filling the view's height.
        float d = planeDistance;
        // The perspective height at distance d is 2 d tan(fov / 2): at d = 100 and 60 degrees,
        // about 115.5 world units.
        float viewHeight =
            cam->orthographic ? 2.f * cam->orthographicSize : 2.f * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        wantRot = cam->transform().rotation();
        want = cam->transform().position() + wantRot * Vector3(0.f, 0.f, d);
        // The canvas is screen.y / sf units high, so this scale makes it exactly viewHeight high
        // in the world. The lower bound of 1 avoids dividing by a zero screen height.
        wantScale = viewHeight * sf / std::max(1.f, screen.y);
    }
    Transform& t = transform();
    // Comparing the transform too means that a moved camera, or a canvas moved by other code, is
    // caught even when the screen and scale are unchanged.
    bool placed = t.position() == want && t.localScale() == Vector3(wantScale) && t.rotation() == wantRot;
    if (placed && screen == laidOutScreen_ && sf == laidOutScale_) return;
    laidOutScreen_ = screen;
    laidOutScale_ = sf;
    t.SetLocalScale(Vector3(wantScale));
    t.SetRotation(wantRot);
    t.SetPosition(want);
    // The position set above is the centre of the screen or view, so the pivot has to be the
    // middle for the rectangle to cover it evenly.
    if (rt->pivot() != Vector2(0.5f)) rt->SetPivot(Vector2(0.5f));
    rt->Refresh(true);
}

void Canvas::ForceUpdateCanvases() {
    // Iterates over a copy, since a canvas created during layout would grow the registry and
    // invalidate the loop's iterators.
    auto all = Registry();
    for (Canvas* c : all)
        if (c->alive()) c->EnsureLayout();
    LayoutRebuilder::RebuildAll();
}

void Canvas::Awake() {
    UI::EnsureSystem();
    // EnsureLayout returns early without a RectTransform, so it has to be added first.
    if (!GetComponent<RectTransform>()) AddComponent<RectTransform>();
    EnsureLayout();
}

void Canvas::OnEnable() { EnsureLayout(); }

}  // namespace engine
