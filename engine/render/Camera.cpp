/*
 * Turns a camera's pose and lens settings into matrices, then uses them to carry points between
 * world, viewport and screen space, build picking rays and test boxes against the view. Enabling a
 * camera adds it to the render system's list, which main() and allCameras() search. World to
 * viewport goes through a cached view-projection, while the way back works out the lens by hand
 * and inverts the view matrix. Screen conversions add only the pixel rectangle on top.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depthTextureMode", &Camera::depthTextureMode)
        .Field("layerCullSpherical", &Camera::layerCullSpherical)
        .Field("useOcclusionCulling", &Camera::useOcclusionCulling)
        .Field("targetTexture", &Camera::targetTexture);
}

void Camera::OnEnable() { RenderSystem::Get().Add(this); }
void Camera::OnDisable() { RenderSystem::Get().Remove(this); }
void Camera::OnDestroy() { RenderSystem::Get().Remove(this); }

Camera* Camera::main() {
    for (Camera* c : RenderSystem::Get().cameras())
        if (c->alive() && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// The result is a separate list, so callers may enable or disable cameras while walking it.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : RenderSystem::Get().cameras())
        if (c->alive() && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Application::screenWidth), h = static_cast<float>(Application::screenHeight);
    if (targetTexture) {
        w = static_cast<float>(targetTexture->width);
        h = static_cast<float>(targetTexture->height);
    }
    // Clamps the edges rather than the width, so a rect hanging off the screen keeps just the part
    // on it: x -0.5 with width 1 on an 800 pixel wide screen gives edges 0 and 0.5, hence 400
    // pixels.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::aspect() const {
    // Zero or less means no override, which is how ResetAspect clears it.
    if (aspectOverride_ > 0.f) return aspectOverride_;
    Rect r = pixelRect();
    return r.height > 0.f ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, since the projections divide by the gap between
    // them.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float hh = orthographicSize, hw = orthographicSize * aspect();
        return glm::ortho(-hw, hw, -hh, hh, n, f);
    }
    return glm::perspective(glm::radians(Mathf::Clamp(fieldOfView, 1e-3f, 179.f)), aspect(), n, f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is left out of the pose, so a scaled parent does not stretch the view.
    Matrix4x4 pose = glm::translate(Matrix4x4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // Camera space is right-handed and looks down -Z; the world looks along +Z.
    return glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

// The pose arguments serve only as cache keys. The view is built from the transform itself, so
// callers must pass the camera's current pose.
const Matrix4x4& Camera::ViewProjection(Vector3 position, Quaternion rotation) const {
    ProjectionCache& c = cache_;
    const float a = aspect();
    if (!c.valid || c.position != position || c.rotation != rotation || c.fieldOfView != fieldOfView || c.aspect != a ||
        c.nearClip != nearClipPlane || c.farClip != farClipPlane || c.size != orthographicSize ||
        c.orthographic != orthographic) {
        // poseStamp is left out and so returns to 0; OwnViewProjection sets it again afterwards.
        c = {true,          position,     rotation,         fieldOfView,  a,
             nearClipPlane, farClipPlane, orthographicSize, orthographic, worldToCameraMatrix(),
             Matrix4x4(1.f)};
        c.viewProjection = projectionMatrix() * c.view;
    }
    return c.viewProjection;
}

const Matrix4x4& Camera::OwnViewProjection() const {
    // An unmoved camera still goes through ViewProjection, which catches a changed lens or screen
    // size.
    if (cache_.valid && cache_.poseStamp != 0 && !transform().ChangedSince(cache_.poseStamp))
        return ViewProjection(cache_.position, cache_.rotation);
    // Read before the pose and stored after ViewProjection, whose rebuild would wipe it.
    const uint64_t stamp = Transform::globalChangeStamp;
    const Matrix4x4& vp = ViewProjection(transform().position(), transform().rotation());
    cache_.poseStamp = stamp;
    return vp;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    // Must run before cache_.view is read, because it refreshes that too.
    const Matrix4x4& vp = OwnViewProjection();
    Vector4 view = cache_.view * Vector4(p, 1.f);
    Vector4 clip = vp * Vector4(p, 1.f);
    // Under perspective, w is 0 in the camera's own plane and negative behind it, where x and y
    // come out mirrored; a negative z tells callers so.
    float w = clip.w != 0.f ? clip.w : 1e-7f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {r.width > 0.f ? (s.x - r.x) / r.width : 0.f, r.height > 0.f ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f, d = v.z;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, -d};
    } else {
        // Half the view's height at distance 1: about 0.577 for 60 degrees, so viewport y 1 at
        // distance 10 lies 5.77 above the axis.
        float th = std::tan(glm::radians(fieldOfView) * 0.5f);
        view = {nx * d * th * aspect(), ny * d * th, -d};
    }
    return Vector3(cameraToWorldMatrix() * Vector4(view, 1.f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform().forward());
    return Ray(origin, origin - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// Errs towards true: a box near a corner of the view may miss it without lying wholly beyond one
// plane.
bool Camera::CanSee(const Bounds& b) const {
    Matrix4x4 vp = projectionMatrix() * worldToCameraMatrix();
    // Outside when all eight corners lie beyond the same clip plane.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    Vector3 lo = b.min(), hi = b.max();
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 (binary 101) takes hi.x, lo.y, hi.z.
        Vector3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector4 p = vp * Vector4(c, 1.f);
        // Compared with w undivided, so corners behind the camera are not mirrored into view.
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int k : outside)
        if (k == 8) return false;
    return true;
}

}  // namespace engine
