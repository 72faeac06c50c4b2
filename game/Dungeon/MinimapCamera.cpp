/*
 * Places and zooms the map camera over the floor. While isPanning is false, LateUpdate keeps it
 * above the target; FitCameraToDungeonBounds and Pan set the flag to hold the view, and ResetPan
 * hands it back to following. Fitting and clamping both take the floor's box from Bounds, which
 * asks a generator first and otherwise estimates from the scene. The orthographic size is half the
 * view's height in world units, and the fitting, panning and clamping sums rest on that.
 */
#include "game/Dungeon/MinimapCamera.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Instance.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonPiece.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(MinimapCamera) {
    t.Field("targetToFollow", &MinimapCamera::targetToFollow)
        .Field("heightOffset", &MinimapCamera::heightOffset)
        .Field("smoothSpeed", &MinimapCamera::smoothSpeed)
        .Field("zoomStep", &MinimapCamera::zoomStep)
        .Field("minZoom", &MinimapCamera::minZoom)
        .Field("maxZoom", &MinimapCamera::maxZoom)
        .Method("FitCameraToDungeonBounds", &MinimapCamera::FitCameraToDungeonBounds)
        .Method("ZoomIn", &MinimapCamera::ZoomIn)
        .Method("ZoomOut", &MinimapCamera::ZoomOut)
        .Method("ResetZoom", &MinimapCamera::ResetZoom)
        .Method("ResetPan", &MinimapCamera::ResetPan);
}

namespace {
// A box without size means there is no floor to measure, and the callers then leave the camera
// where it is.
bool ZeroSize(const engine::Bounds& b) { return engine::Vec3::SqrMagnitude(b.size()) == 0.f; }
}  // namespace

void MinimapCamera::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    engine::Camera* cam = GetComponent<engine::Camera>();
    _cam = cam;
    if (cam) {
        cam->orthographic = true;
        // Taken before any zooming, since ResetZoom returns to this value.
        _defaultZoom = cam->orthographicSize;
    }
    // The half turn puts world -x on the right of the view, so a positive delta.x in Pan moves the
    // view left and the map right.
    transform().SetEulerAngles({90.f, 180.f, 0.f});
}

void MinimapCamera::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void MinimapCamera::LateUpdate() {
    // Looked up again in each frame until a target turns up, and before the panning test, because
    // CalculateSceneDungeonBounds may need the target too.
    if (!targetToFollow) {
        GameManager* hub = GameManager::Instance.Get();
        if (hub && hub->oyuncu)
            targetToFollow = hub->oyuncu;
        else if (engine::Object* p = engine::Runtime::Get().FindWithTag("Player"))
            targetToFollow = p;
        if (!targetToFollow) return;
    }
    if (isPanning) return;
    engine::Vector3 t = targetToFollow->transform().position();
    engine::Vector3 goal{t.x, heightOffset, t.z};
    // Zero or less snaps to the target. Otherwise a share of the remaining way is covered per
    // frame: speed 5 at 0.02 seconds moves a tenth of it. The clamp keeps a long frame from
    // overshooting.
    if (smoothSpeed <= 0.f)
        transform().SetPosition(goal);
    else
        transform().SetPosition(engine::Vec3::Lerp(transform().position(), goal,
                                                   engine::Mathf::Clamp01(smoothSpeed * engine::Time::deltaTime)));
}

bool MinimapCamera::Bounds(engine::Bounds& out) const {
    // A scene may hold a grid and a socket generator: the one that built the floor speaks for it.
    std::vector<DungeonGenerator*> generators = engine::Runtime::Get().FindObjectsOfType<DungeonGenerator>();
    if (!generators.empty()) {
        DungeonGenerator* g = generators.front();
        for (DungeonGenerator* c : generators)
            if (c->transform().childCount() > 0) {
                g = c;
                break;
            }
        out = g->GetDungeonBounds();
        return true;
    }
    bool found = false;
    out = CalculateSceneDungeonBounds(found);
    return found;
}

// Tries the sources from most to least exact: placed pieces, then the renderers under a dungeon
// root, then a fixed area around the target or player. With none of them, found stays false and
// the box means nothing.
engine::Bounds MinimapCamera::CalculateSceneDungeonBounds(bool& found) const {
    auto& rt = engine::Runtime::Get();
    found = false;
    std::vector<DungeonPiece*> pieces = rt.FindObjectsOfType<DungeonPiece>();
    if (!pieces.empty()) {
        // Starts at the first piece and not at the origin, which would otherwise be drawn into the
        // box. Each piece counts as a square of 24 by 24 around its position.
        engine::Bounds b{pieces.front()->transform().position(), engine::Vector3(0.f)};
        for (DungeonPiece* p : pieces) {
            engine::Vector3 at = p->transform().position();
            b.Encapsulate(at + engine::Vector3(-12.f, 0.f, -12.f));
            b.Encapsulate(at + engine::Vector3(12.f, 0.f, 12.f));
        }
        found = true;
        return b;
    }
    engine::Object* root = rt.Find("GeneratedDungeon");
    if (!root) root = rt.Find("Dungeon");
    if (!root) root = rt.FindWithTag("Dungeon");
    if (root) {
        bool any = false;
        engine::Bounds b;
        for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>())
            if (any)
                b.Encapsulate(r->bounds());
            else {
                b = r->bounds();
                any = true;
            }
        if (any) {
            found = true;
            return b;
        }
    }
    engine::Object* centre = targetToFollow ? targetToFollow.Get() : rt.FindWithTag("Player");
    if (centre) {
        found = true;
        // The second value is a half size, so this covers 120 by 120 units on the ground.
        return {centre->transform().position(), engine::Vector3(60.f, 10.f, 60.f)};
    }
    return {};
}

float MinimapCamera::Aspect() const {
    engine::Camera* cam = _cam.Get();
    if (cam && cam->aspect() > 0.f) return cam->aspect();
    return static_cast<float>(engine::Application::screenWidth) / static_cast<float>(engine::Application::screenHeight);
}

void MinimapCamera::FitCameraToDungeonBounds() {
    if (!_cam) _cam = GetComponent<engine::Camera>();
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    engine::Bounds b;
    if (!Bounds(b) || ZeroSize(b)) return;
    transform().SetPosition({b.center.x, heightOffset, b.center.z});
    // The size must cover half the depth, and half the width once divided by the aspect. With
    // extents of 80 in x and 30 in z at aspect 2, the larger is 40, and the 15 percent margin
    // makes it 46.
    float size = std::max(b.extents.z, b.extents.x / Aspect()) * 1.15f;
    cam->orthographicSize = engine::Mathf::Clamp(size, minZoom, maxZoom);
    // Without this the next LateUpdate would pull the view back to the target.
    isPanning = true;
}

void MinimapCamera::AdjustZoom(float amount) {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    cam->orthographicSize = engine::Mathf::Clamp(cam->orthographicSize + amount, minZoom, maxZoom);
    // Zooming out widens the view, so a held position that was within range may no longer be. A
    // following camera needs no clamp, as LateUpdate places it.
    if (isPanning) transform().SetPosition(ClampPositionToBounds(transform().position()));
}

void MinimapCamera::ZoomIn() { AdjustZoom(-zoomStep); }
void MinimapCamera::ZoomOut() { AdjustZoom(zoomStep); }

void MinimapCamera::ResetZoom() {
    if (engine::Camera* cam = _cam.Get()) cam->orthographicSize = _defaultZoom;
}

void MinimapCamera::Pan(const engine::Vector2& delta) {
    isPanning = true;
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    // World units per screen pixel: at size 50 on a screen 1000 pixels high it is 0.1, so a drag
    // of 30 pixels moves the camera by 3.
    float perPixel = 2.f * cam->orthographicSize / static_cast<float>(engine::Application::screenHeight);
    engine::Vector3 p = transform().position() + engine::Vector3(delta.x, 0.f, delta.y) * perPixel;
    transform().SetPosition(ClampPositionToBounds(p));
}

void MinimapCamera::ResetPan() { isPanning = false; }

engine::Vector3 MinimapCamera::ClampPositionToBounds(const engine::Vector3& p) const {
    engine::Bounds b;
    if (!Bounds(b) || ZeroSize(b)) return p;
    engine::Camera* cam = _cam.Get();
    float h = cam ? cam->orthographicSize : 20.f;
    float w = h * Aspect();
    // Works on one axis, where half is half the view. On a floor from 0 to 100 with half 20, the
    // centre may go from 20 to 80. A floor from 0 to 30 is smaller than that view, so the camera
    // may stray only 0.35 of half from the middle, from 8 to 22.
    auto range = [](float lo, float hi, float centre, float half, float v) {
        if (hi - lo >= 2.f * half) return engine::Mathf::Clamp(v, lo + half, hi - half);
        return engine::Mathf::Clamp(v, centre - 0.35f * half, centre + 0.35f * half);
    };
    engine::Vector3 out = p;
    out.x = range(b.min().x, b.max().x, b.center.x, w, p.x);
    out.z = range(b.min().z, b.max().z, b.center.z, h, p.z);
    return out;
}
