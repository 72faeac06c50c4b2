#pragma once
// Cameras as the front end will use them, and the projections game code computes headless.
// The view looks along the camera's +Z; screen points are pixels from the bottom-left corner of
// the screen (engine::Application::screenWidth x screenHeight) and their z is the distance in
// front of the camera; viewport points are the same in 0..1 of the camera's rect. A camera with a
// target texture has the texture's pixels for its screen.
#include <array>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Flags of Camera::depthTextureMode.
struct DepthTextureMode {
    enum : int { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view's height
    float depth = 0.f;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.f};
    int depthTextureMode = DepthTextureMode::None;
    std::array<float, 32> layerCullDistances{};  // 0: the far clip plane
    bool layerCullSpherical = false;
    bool useOcclusionCulling = true;
    Rect rect{0.f, 0.f, 1.f, 1.f};  // normalized viewport on the screen (or on the target)
    // Where the camera draws instead of the screen; its pixel rect and aspect are then the
    // texture's. A camera with a target is never the screen's.
    RenderTexturePtr targetTexture;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    static std::vector<Camera*> allCameras();  // enabled, in the order they were enabled
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    // Width over height of the pixel rect, unless set.
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0.f; }

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;  // the view matrix (camera space looks down -Z)
    Matrix4x4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point (parallel rays for an orthographic camera).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Whether a world box lies (partly) within the view, up to the far clip plane.
    bool CanSee(const Bounds& b) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // World to clip space, kept while the pose and the lens stay the same: health bars and texts
    // project many points a frame through one camera.
    const Matrix4x4& ViewProjection(Vector3 position, Quaternion rotation) const;
    // The same for the camera's own pose, which is only worked out again when a transform from
    // the camera up to the root has changed since the kept one was taken.
    const Matrix4x4& OwnViewProjection() const;
    struct ProjectionCache {
        bool valid = false;
        Vector3 position{0.f};
        Quaternion rotation{1.f, 0.f, 0.f, 0.f};
        float fieldOfView = 0.f, aspect = 0.f, nearClip = 0.f, farClip = 0.f, size = 0.f;
        bool orthographic = false;
        Matrix4x4 view{1.f}, viewProjection{1.f};
        // Transform::globalChangeStamp when position and rotation were taken as the camera's own
        // pose (0: they were not, or the kept projection was made again since).
        uint64_t poseStamp = 0;
    };
    mutable ProjectionCache cache_;
    float aspectOverride_ = 0.f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
