/*
 * Sets the depth flag from both OnEnable and Start; the OR makes the repeat harmless, and without
 * a camera nothing happens.
 */
#include "game/shell/CameraDepthEnabler.h"

#include "engine/content/Register.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER(CameraDepthEnabler) {}

void CameraDepthEnabler::Enable() {
    if (!_cam) _cam = GetComponent<engine::Camera>();
    if (engine::Camera* cam = _cam.Get()) cam->depthTextureMode |= engine::DepthTextureMode::Depth;
}

void CameraDepthEnabler::OnEnable() { Enable(); }
void CameraDepthEnabler::Start() { Enable(); }
